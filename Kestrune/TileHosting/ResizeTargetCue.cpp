#include "Kestrune/TileHosting/ResizeTargetCue.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

void ResizeTargetCue::handleResizeTargetChanged(const std::optional<ChordDragController::EdgeZone>& zone) {
    const auto& session = manager_.resizeSession();
    if (!zone) {
        // A resize drag that lost its zone keeps its tint until the session ends.
        if (!session) clearResizeTarget();
        return;
    }
    const auto host = manager_.model.tileHosts.host(zone->wid);
    const bool eligible = manager_.isSessionActive() && manager_.tileHostingAvailable() &&
                          !manager_.tileHosting.tileOverviewHeld && !manager_.zoom && host && host->admitted &&
                          !host->hidden && !host->retainedForSpaceSwitch &&
                          !manager_.tileSpaceSwitches().count(host->key.displayUUID);
    const auto placed = eligible ? manager_.canvasAndDisplay(host->key) : std::nullopt;
    if (!placed) {
        clearResizeTarget();
        return;
    }
    if (session && session->released) return;
    const auto plan = resizeTintPlan(*host, zone->wid, zone->leading, zone->crossAxis, placed->second);
    if (!plan) {
        clearResizeTarget();
        return;
    }
    int mode = 0;
    if (session) mode = 1 + (session->limited ? 1 : 0);
    else if (const auto& chord = manager_.chordDrag()) mode = chord->edgeResize ? 1 : 0;
    manager_.dragCue().present("", plan->frame, 1.0, zone->wid, zone->leading, mode);
    showResizeTint(*plan);
}

std::optional<ResizeTintPlan> ResizeTargetCue::resizeTintPlan(const TileHost& host, WindowNumber wid, bool, bool,
                                                              const DisplayInfo&) {
    if (host.presented.isNull() || host.presented.size.width <= 0 || host.presented.size.height <= 0)
        return std::nullopt;
    return ResizeTintPlan{host.presented, wid, host.space};
}

void ResizeTargetCue::showResizeTint(const ResizeTintPlan& plan) {
    manager_.drag.resizeTint = DragState::ResizeTint{plan.wid, plan.space};
}

void ResizeTargetCue::clearResizeTarget() {
    DragDestinationCue& cue = manager_.dragCue();
    // A cue revealed over a drag shows a drop; only the resize cue goes.
    if (!cue.moverSpace) cue.hide();
    manager_.drag.resizeTint.reset();
}

}  // namespace kestrune
