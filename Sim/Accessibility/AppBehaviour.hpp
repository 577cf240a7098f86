#pragma once

// How an application answers window writes: the keys of a scenario app's
// `behaviour` object that the window pipeline reads.
//
//   "sizeQuantum": [w, h]     sizes snap down to whole cells (terminals)
//   "shortfall": n | [w, h]   the app ends up to 32 pt short of what it was given
//   "ignoresSize": true       size writes do nothing
//   "originClamp": "menuBar"  the top stays below the menu bar (x is free); "none": no clamp
//   "euiLag": s               with "AXEnhancedUserInterface" on, writes land s seconds later (0.25)
//   "enhancedUserInterface": true   the attribute starts on
//   "writeDelay": s           position and size writes land s seconds after the app answers
//   "minimizeDelay": s        "AXMinimized" and "AXHidden" writes land s seconds later (0.25)
//   "unhideLag": s            once an "AXHidden" false write lands, the window server lists the
//                             app's windows among those that can show only s seconds later (0.05)
//   "snapBack": s             a size below the window's minimum is taken, then s seconds later
//                             the app grows the window back to its minimum by itself
//   "minimize": "ignores"     "AXMinimized" writes answer 0 and change nothing; "ignoresRestore":
//                             only writes of false do nothing
//   "tokenLatency": s         making an element of the app from a remote token takes s seconds

#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Support/Result.hpp"
#include "Sim/Scenario/JSONPath.hpp"
#include "Sim/World/WorldState.hpp"

#include <optional>
#include <string_view>

namespace kestrune::sim {

enum class OriginClamp { menuBar, none };

struct AppBehaviour {
    static constexpr double largestShortfall = 32;

    std::optional<Size> sizeQuantum;
    Size shortfall;
    bool ignoresSize = false;
    OriginClamp originClamp = OriginClamp::menuBar;
    double euiLag = 0.25;
    bool enhancedUserInterface = false;
    double writeDelay = 0;
    double minimizeDelay = 0.25;
    double unhideLag = 0.05;
    std::optional<double> snapBack;
    double tokenLatency = 0;
    enum class Minimize { obeys, ignores, ignoresRestore };
    Minimize minimize = Minimize::obeys;
    /// Whether a write of "AXMinimized" to `minimized` takes effect.
    bool takesMinimize(bool minimized) const {
        return minimize == Minimize::obeys || (minimize == Minimize::ignoresRestore && minimized);
    }
    /// A Desktop switch during its title drag takes the held window along.
    bool carriesThroughSwitch = true;

    /// The behaviour `json` (at `path`) describes; an unknown key or a bad value is refused.
    static Result<AppBehaviour, PathError> read(const JSONObject& json, std::string_view path);
    /// The application's behaviour; defaults where its object does not read.
    static AppBehaviour of(const AppState& app);

    friend bool operator==(const AppBehaviour&, const AppBehaviour&) = default;
};

/// The size a window takes when `asked` is written: quantum, then the window's
/// minimum and maximum, then the shortfall; its own size when it ignores sizes.
Size takenSize(const AppBehaviour& behaviour, const WindowState& window, Size asked);

/// Seconds after which a write of `name` lands once the app answered: the
/// frame's `writeDelay`, the minimise and hide `minimizeDelay`, else 0.
double landingDelay(const AppBehaviour& behaviour, std::string_view name, bool applicationElement);

/// The origin a window takes when `asked` is written: with the menu-bar clamp,
/// the top goes no higher than the bottom of the menu bar of the display
/// under the point (or the nearest display); x is never changed.
Point takenOrigin(const AppBehaviour& behaviour, const WorldState& state, Point asked);

}  // namespace kestrune::sim
