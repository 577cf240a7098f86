// The pinch-like zoom gesture of the chord-scroll controller, which opens
// the overview when the user zooms out and otherwise zooms the open board
// about the pointer, and the jump with which Quick Jump flies the open
// overview to a window and leaves focusing it.

#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kestrune {

// Takes one step of the gesture and returns true if it was applied or if an entry it started is
// still waiting for activation. The step is logarithmic, so equal and opposite deltas cancel:
// about -0.693 halves the scale and +0.693 doubles it.
bool ZoomOverviewDriver::gesture(const std::string& label, std::optional<ZoomRestoreTarget> target, double logDelta,
                                 Point point) {
    if (!std::isfinite(logDelta) || logDelta == 0 || manager_.tileHosting.tilingPaused) return false;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    ProcessContext& context = manager_.context();
    if (!manager_.zoom) {
        // With no overview open, zooming in has nothing to act on.
        if (logDelta >= 0) return false;
        const auto display = DisplayInfo::underPointer(context.displayModel());
        if (!display || !display->frameFull.contains(point)) return false;
        const std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
        // The entry may complete later, so the same step is passed along to be replayed then,
        // without a restore target because the entry has already received it.
        const bool entered = manager_.enterZoom(false, std::move(target), [weak, label, logDelta, point] {
            if (const auto self = weak.lock()) self->zoomGesture(label, std::nullopt, std::nullopt, logDelta, point);
        });
        if (!entered) {
            log("zoom: gesture refused — " + manager_.notes.lastActionNote.value_or(""));
            return false;
        }
        // If the session opened at once, control falls through and the step is applied below.
        if (!manager_.zoom) return manager_.zoomOverview.activation.pendingZoomActivation.has_value();
    }
    if (!manager_.zoom->displayFrame.contains(point)) return false;
    // Changed in place: nothing below bails out or reads the session before
    // it is whole again, and a step comes with every wheel event of a pinch.
    ZoomSession& s = *manager_.zoom;
    const auto* toward = std::get_if<ZoomSession::Motion::Toward>(&s.motion);
    // Steps add up on the target, not on the lagging camera: from 1.0, two quick steps of -0.1 aim
    // at about 0.819. A flight is interrupted instead, so the step starts from the scale on
    // screen.
    const double base = toward ? s.camera.scale : s.targetScale;
    const auto* anchored = std::get_if<ZoomSession::Motion::Anchored>(&s.motion);
    const bool near = anchored && std::hypot(anchored->point.x - point.x, anchored->point.y - point.y) <= 1;
    // Has to be read before targetScale changes on the next line, after which the two scales would
    // nearly always differ.
    const bool atRest = s.camera.scale == s.targetScale && !s.dirty;
    // The result is kept between the scale that fits the whole board and 1.0.
    s.targetScale = std::min(std::max(std::exp(logDelta) * base, s.board.fitScale()), 1.0);
    const double now = context.host().processInfo().uptime();
    const double previous = std::exchange(s.lastGestureAt, now);
    // The anchor survives if the pointer moved by at most one point and either the last step was
    // recent or the anchored spot still lies under it. Otherwise the board would zoom about a
    // place the pointer has left.
    const bool keep = s.anchor && near &&
                      (now - previous <= anchorReuse ||
                       ZoomOverview::stillUnder(*s.anchor, point, s.camera, s.board, s.visible));
    if (!keep) s.anchor = ZoomOverview::anchor(point, s.camera, s.board, s.visible);
    s.motion = ZoomSession::Motion::Anchored{point};
    // Zooming in to full scale picks a window and leaves; the point is a fallback for an anchor
    // without one. A step in the other direction cancels an exit that was pending.
    if (logDelta > 0 && s.targetScale >= 1)
        s.arrival = ZoomSession::Arrival::Focus{"zoom-in", s.anchor->window, point};
    else
        s.arrival = ZoomSession::Arrival::Stay{};
    s.lastActivity = now;
    char line[160];
    std::snprintf(line, sizeof line, "zoom: gesture log=%.3f target=%.3f point=%.0f,%.0f ", logDelta, s.targetScale,
                  point.x, point.y);
    log(line + label);
    startTicker(s);
    // From rest the first step is drawn right away instead of at the next refresh. The tick
    // replaces or ends the session, so s must not be used after this call.
    if (atRest) manager_.zoomTick();
    return true;
}

void ZoomOverviewDriver::jump(std::uint32_t window) {
    // A jump is ignored while another arrival is pending, so it can't redirect a click or an exit
    // already on its way.
    if (!manager_.zoom || !std::holds_alternative<ZoomSession::Arrival::Stay>(manager_.zoom->arrival)) return;
    ZoomSession s = *manager_.zoom;
    const auto camera = zoomCamera(window, s);
    if (!camera) return;
    const auto canvas = manager_.model.canvases.find(s.key);
    if (canvas == manager_.model.canvases.end() || !canvas->second) return;
    const auto tiled = canvas->second->tiledWindows();
    // The window must still be tiled on this canvas. Up to here only the local copy exists, so
    // each early return leaves the open session as it was.
    if (std::none_of(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; })) return;
    s.selection = window;
    if (s.overlay) manager_.showZoomSelection(window, *s.overlay);
    flyToward(s, *camera, ZoomSession::Arrival::Focus{"jump", window, std::nullopt});
}

// Moves s into the manager, so the caller's session is spent afterwards and the ticker is started
// from the stored one. The anchor is dropped because it belongs to the gesture the flight
// replaces.
void ZoomOverviewDriver::flyToward(ZoomSession& s, const ZoomOverview::Camera& camera,
                                   ZoomSession::Arrival::Value arrival) {
    s.targetScale = camera.scale;
    s.motion = ZoomSession::Motion::Toward{camera};
    s.arrival = std::move(arrival);
    s.anchor.reset();
    s.lastActivity = manager_.context().host().processInfo().uptime();
    manager_.zoom = std::move(s);
    startTicker(*manager_.zoom);
}

}  // namespace kestrune
