/*
 * Moves a managed window to another display by writing its position once. toAdjacent turns a step
 * left or right into a display id and passes it to toDisplay, which makes the refusals, takes the
 * window out of its tile host, reads its frame and centres that frame on the target. No canvas is
 * edited here and no arrival is recorded.
 */
#include "Kestrune/WindowSending/DisplaySend.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/TileHostBackOff.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

// Returns without a word when the offset is 0, the window is unmanaged or its display is not in
// the sorted list; only a step past either end is logged.
void DisplaySend::toAdjacent(WindowNumber window, std::int64_t offset) {
    if (offset == 0) return;
    const auto located = manager_.locateWindow(window);
    if (!located) return;
    const std::vector<DisplayInfo> order = manager_.sortedDisplays();
    const std::string& from = located->canvas->key.displayUUID;
    const auto at = std::find_if(order.begin(), order.end(), [&](const DisplayInfo& d) { return d.uuid == from; });
    if (at == order.end()) return;
    // With three displays and the window on the last, index 2, an offset of 1 gives 3 and is
    // refused, as there is no wrap-around. An offset of -1 gives 1, the middle one.
    const std::int64_t target = (at - order.begin()) + offset;
    if (target < 0 || target >= static_cast<std::int64_t>(order.size())) {
        manager_.context().logger().log(LogLevel::info, std::string("sendToDisplay: no monitor ") +
                                                            (offset < 0 ? "left" : "right") + " of " +
                                                            shortUUID(from));
        return;
    }
    toDisplay(window, order[static_cast<std::size_t>(target)].uuid);
}

bool DisplaySend::toDisplay(WindowNumber window, const std::string& displayUUID) {
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    const auto located = manager_.locateWindow(window);
    if (!located) return false;
    // Held for the whole send: the release and the reads may change the canvas.
    const std::shared_ptr<ManagedWindow> record = located->window;
    if (manager_.updateNativeFullscreenOwnership(*record, false, false)) return false;
    const std::string wid = std::to_string(window);
    const std::string& from = located->canvas->key.displayUUID;
    if (from == displayUUID) {
        logger.log(LogLevel::info, "sendToDisplay: wid " + wid + " already on " + shortUUID(from) + " \u2014 no-op");
        return false;
    }
    const std::vector<DisplayInfo> order = manager_.sortedDisplays();
    const auto target =
        std::find_if(order.begin(), order.end(), [&](const DisplayInfo& d) { return d.uuid == displayUUID; });
    if (target == order.end()) {
        logger.log(LogLevel::info, "sendToDisplay: unknown display " + shortUUID(displayUUID));
        return false;
    }
    // Asked before the release, so a refused window keeps its tile host.
    if (manager_.refuseGroupLeavingDesktop({window})) return false;
    // The window's pointer zones go with its released host: the source desktop may not be
    // laid out again before the window has left it.
    const bool zoned = TileHostBackOff(manager_).hasPointerZone(window);
    if (!manager_.releaseTileHost(window, std::nullopt, false)) {
        logger.log(LogLevel::warn, "sendToDisplay: wid " + wid + " could not leave its tile host \u2014 aborting");
        return false;
    }
    if (zoned) manager_.publishEdgeZones();
    // A frame that cannot be read ends the send here, with the window already out of its tile
    // host.
    const auto frame = context.axClient().readFrame(record->element);
    if (!frame) return false;
    // On a visible frame with its middle at x 2400, a window 800 wide gets x 2400 - 400 = 2000.
    const Rect& visible = target->nativeVisibleFrame;
    // Centred as it is; a window larger than the display overhangs it.
    const Point origin{visible.midX() - frame->width() / 2, visible.midY() - frame->height() / 2};
    logger.log(LogLevel::info, "sendToDisplay wid=" + wid + " '" + record->lastKnownTitle + "' " + shortUUID(from) +
                                   " \u2192 " + shortUUID(displayUUID));
    // Only the position is written, so true means that the write was issued, not that the window
    // arrived.
    context.axClient().setPosition(record->element, origin);
    return true;
}

}  // namespace kestrune
