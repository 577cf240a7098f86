/*
 * Turns a change of the edge zone under the pointer into the resize cue and tint, or takes them
 * away. The zone's window must belong to a host that can be resized now, and its canvas and handle
 * frame must be found; the resize session and the chord drag then pick how the handle looks.
 */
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
    // A released session leaves the cue as it is. The eligibility test comes first, so a host that
    // became ineligible is still cleared.
    if (session && session->released) return;
    const auto handle =
        manager_.resizeHandleFrame(zone->wid, zone->leading, zone->crossAxis, *placed->first, placed->second);
    if (!handle) {
        manager_.hideDragCueAndTint();
        return;
    }
    // The session takes precedence: limited shows limit, otherwise dragging. Without a session, an
    // edge-resizing chord drag also shows dragging, and anything else is a hover.
    ResizeHandle::State state = ResizeHandle::State::hover;
    if (session) state = session->limited ? ResizeHandle::State::limit : ResizeHandle::State::dragging;
    else if (const auto& chord = manager_.chordDrag(); chord && chord->edgeResize)
        state = ResizeHandle::State::dragging;
    manager_.dragCue().present("", host->space, 1.0f,
                               DragDestinationCue::Handle{zone->wid, zone->leading, handle->second, state},
                               handle->first);
    manager_.showResizeTint(*host);
}

void ResizeTargetCue::clearResizeTarget() { manager_.hideDragCueAndTint(); }

}  // namespace kestrune
