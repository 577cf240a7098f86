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

    /// The behaviour `json` (at `path`) describes; an unknown key or a bad value is refused.
    static Result<AppBehaviour, PathError> read(const JSONObject& json, std::string_view path);
    /// The application's behaviour; defaults where its object does not read.
    static AppBehaviour of(const AppState& app);

    friend bool operator==(const AppBehaviour&, const AppBehaviour&) = default;
};

/// The size a window takes when `asked` is written: quantum, then the window's
/// minimum and maximum, then the shortfall; its own size when it ignores sizes.
Size takenSize(const AppBehaviour& behaviour, const WindowState& window, Size asked);

/// The origin a window takes when `asked` is written: with the menu-bar clamp,
/// the top goes no higher than the bottom of the menu bar of the display
/// under the point (or the nearest display); x is never changed.
Point takenOrigin(const AppBehaviour& behaviour, const WorldState& state, Point asked);

}  // namespace kestrune::sim
