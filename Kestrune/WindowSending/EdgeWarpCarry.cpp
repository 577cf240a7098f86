/*
 * Keeps a title-bar drag going when the pointer crosses to another display. carry asks for the
 * setting, finds the managed record of the focused window and accepts it only if the manager's
 * noted title drag is of that window and fresh. It then moves the pointer and posts one drag
 * event, leaving the window's move to the application. The warp gate must hear of the jump before
 * it happens.
 */
#include "Kestrune/WindowSending/EdgeWarpCarry.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowMover/WindowMover.hpp"

#include <cmath>
#include <string>

namespace kestrune {

namespace {

// Truncates toward zero for the log; carry has already turned away non-finite points, which could
// not be cast.
std::string warpCoordinate(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

}  // namespace

void EdgeWarpCarry::carry(DisplayId display, Point point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    if (!manager_.settings().boolSetting("mouse.edge-warp.drag-carries-window", false)) return;
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    const auto unmanaged = [&] {
        logger.log(LogLevel::info, "edge-warp carry: no managed window for the drag \u2014 ignoring");
    };
    const auto focused = context.axClient().frontmostFocusedWindow();
    if (!focused) return unmanaged();
    const auto number = axWindowNumber(context.host().accessibility(), focused->window);
    if (!number) return unmanaged();
    const auto located = manager_.locateWindow(*number);
    if (!located) return unmanaged();
    if (manager_.refuseGroupLeavingDesktop({*number})) return;
    const std::string wid = std::to_string(*number);
    Host& host = context.host();
    const double now = host.processInfo().uptime();
    const auto& drag = manager_.drag.userTitleDrag;
    // A drag noted at uptime 10.0 passes at 10.5 and is refused at 10.7. An age of exactly the
    // limit is refused as well.
    if (!drag || drag->wid != *number || !(now - drag->at < recentDrag)) {
        logger.log(LogLevel::info, "edge-warp carry: " + wid + " is not a recent user title-bar drag \u2014 ignoring");
        return;
    }
    manager_.setFlowAnchorID(*number);
    const std::string from = located->canvas->key.displayUUID;
    logger.log(LogLevel::info, "edge-warp carry-through wid=" + wid + " '" + located->window->lastKnownTitle + "' " +
                                   shortUUID(from) + " \u2192 " + std::to_string(display) + " @" +
                                   warpCoordinate(point.x) + "," + warpCoordinate(point.y));
    // The edge warp takes the coming jump for the program's own.
    manager_.warpGate().noteWarp(warpQuiet);
    Graphics& graphics = host.graphics();
    graphics.warpCursor(point);
    graphics.associateMouseAndCursor(true);
    // No press is posted first, because the drag is the user's own and its button is already down.
    WindowMover::postMouseEvent(graphics, &logger, cgEventType::leftMouseDragged, 1, point);
    // Wakes the minimap for the display being left, not for the one the pointer jumps to.
    if (manager_.settings().boolSetting("minimap.wake-on-navigation", true) && manager_.collaborators.minimap)
        manager_.collaborators.minimap->wakeIfEnabled(from);
}

}  // namespace kestrune
