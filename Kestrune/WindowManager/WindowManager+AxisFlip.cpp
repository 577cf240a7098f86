/*
 * Puts a canvas's tiled windows back to default widths when its display's main axis differs from
 * the one stored at the previous call.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

namespace kestrune {

namespace {

std::string axisName(Axis axis) { return axis.isHorizontal() ? "horizontal" : "vertical"; }

}  // namespace

// Widths measured along one axis mean nothing along the other.
void WindowManager::retileOnAxisFlip(Canvas& canvas, const DisplayInfo& display) {
    const std::optional<Axis> old = canvas.lastAxis;
    const Axis now = display.mainAxis;
    // A first call has no earlier axis and an empty strip nothing to re-tile, yet the axis is
    // stored either way.
    if (old && *old != now && !canvas.tiledWindows().empty()) {
        context_.logger().log(LogLevel::info, "axis flip " + display.uuid.substr(0, 8) + ": " + axisName(*old) +
                                                  " → " + axisName(now) + " — re-tiling to default widths");
        retileToDefaultWidths(canvas, display, {});
    }
    canvas.lastAxis = now;
}

}  // namespace kestrune
