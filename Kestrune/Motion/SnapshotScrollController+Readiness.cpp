/*
 * Runs an ordered list of checks that decide whether a canvas may be scrolled with snapshots at
 * this moment, and gives a short tag for the first one that fails. An empty result means ready.
 */
#include "Kestrune/Motion/SnapshotScrollController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

std::optional<std::string> SnapshotScrollController::unreadyReason(const Canvas& canvas, const DisplayInfo& display,
                                                                   WindowManager& manager) const {
    ProcessContext& context = manager.context();
    Host& host = context.host();
    if (host.processInfo().osVersion().major < 27) return "os";
    const BenchSwitches& switches = context.benchSwitches();
    if (switches.value(BenchSwitch::snapshot) == false || switches.value(BenchSwitch::captures) == false)
        return "disabled";
    if (!manager.previewsEnabled()) return "previews";
    if (!manager.isSessionActive()) return "session";
    if (manager.tileHosting.tileOverviewHeld) return "overview";
    if (manager.desktops.isSendingWindow) return "sending";
    if (display.mainAxis.value == Axis::vertical) return "portrait";
    if (manager.isHostedCanvas(canvas)) return "native";
    if (canvas.lanesEnabled && canvas.laneOrder.size() > 1) return "lanes";
    if (canvas.tiledWindows().size() < 2) return "single";
    if (!canvas.floatingWindows().empty()) return "floats";
    if (manager.drag.dragSettleWork.count(canvas.key)) return "drag";
    // A host's resizing flag blocks only while a mouse button is down, so a flag still set after
    // the release does not hold snapshots back.
    if (host.graphics().pressedMouseButtons() != 0 &&
        std::any_of(manager.model.tileHosts.begin(), manager.model.tileHosts.end(),
                    [](const auto& entry) { return entry.second.resizing; }))
        return "resizing";
    // When the current space can't be read, the check is skipped and the canvas still counts as
    // ready. Only a known space that differs from the canvas key blocks.
    if (const auto space = context.skyLight().managedDisplayCurrentSpace(display.uuid))
        if (display.uuid != canvas.key.displayUUID || *space != canvas.key.spaceID) return "space";
    return std::nullopt;
}

}  // namespace kestrune
