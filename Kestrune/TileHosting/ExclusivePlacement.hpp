#pragma once

// The other way of showing a hosted window: its host keeps a zero
// translation and shows the whole display, and the window itself is moved
// through Accessibility to its logical frame (or the host is hidden). Also
// the gate that stops or releases the placement of a stack column whose
// members were backed off after the layout was planned. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class ExclusivePlacement {
public:
    static constexpr double tolerance = 1;
    /// A shortfall larger than this along the strip is learned as a maximum.
    static constexpr double maxShortfall = 32;
    static constexpr const char* forgetReason = "placeExclusiveTile(_:logical:canvas:display:hidden:)";

    explicit ExclusivePlacement(WindowManager& manager) : manager_(manager) {}

    /// None: the placement goes on; true: held (handled); false: handed back
    /// to its native Desktop, the layout engine places it natively.
    std::optional<bool> gateBackedOffColumn(WindowNumber window, const Canvas& canvas,
                                            const std::set<WindowNumber>& plannedNative);
    /// Always true: tile hosting dealt with the window.
    bool placeExclusiveTile(ManagedWindow& window, const Rect& logical, const Canvas& canvas,
                            const DisplayInfo& display, bool hidden);

    /// "[5, 9]", or "nil" when nothing was read.
    static std::string spacesText(const std::optional<std::vector<SpaceId>>& spaces);

private:
    /// Resizes the window on its native Desktop; true when the placement goes on.
    bool resizeNatively(ManagedWindow& window, const Rect& logical, const DisplayInfo& display);
    void placeInHost(ManagedWindow& window, const Rect& logical, bool hidden);
    /// The window's fields after a placement that leaves it at `frame`.
    static void notePlaced(ManagedWindow& window, const Rect& frame);
    double uptime();

    WindowManager& manager_;
};

}  // namespace kestrune
