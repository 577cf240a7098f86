// The user's input during the overview: zoom steps from commands, keys of
// the input panel, and the pointer on the overlay (pan, hover, the drag
// test). Each only changes the session's camera target, selection and
// pending exit; the frame loop animates toward them. Also the panels'
// callbacks and the chords the overview keeps for itself while open.

#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kestrune {

namespace {

constexpr std::uint32_t zoomReservedKeyCodes = 128;
constexpr double zoomStepIn = 1.25;
constexpr double zoomStepOut = 0.8;

// Anything that is not left, right or up counts as down, so callers must have dealt with Escape,
// Enter and jumps first, as `key` does.
ZoomOverview::Direction zoomArrowDirection(const ZoomNavigation::Key& key) {
    if (std::holds_alternative<ZoomNavigation::Left>(key)) return ZoomOverview::Direction::left;
    if (std::holds_alternative<ZoomNavigation::Right>(key)) return ZoomOverview::Direction::right;
    if (std::holds_alternative<ZoomNavigation::Up>(key)) return ZoomOverview::Direction::up;
    return ZoomOverview::Direction::down;
}

}  // namespace

// Applies one zoom step to a copy of the session, stores the copy and then starts the ticker.
// Without a session, a step in is refused, while a step out opens the overview.
bool ZoomOverviewDriver::step(bool zoomIn) {
    if (!manager_.zoom) {
        if (zoomIn) {
            manager_.notes.lastActionNote = "not zoomed";
            return false;
        }
        const std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
        if (!manager_.enterZoom(false, std::nullopt, [weak] {
                if (const auto self = weak.lock()) self->zoomToTarget(false);
            }))
            return false;
        // Entry can succeed without a session yet; the step then counts as done only if an
        // activation is pending. If the session is already there, the step goes on and applies to
        // it.
        if (!manager_.zoom) return manager_.zoomOverview.activation.pendingZoomActivation.has_value();
    }
    ZoomSession s = *manager_.zoom;
    std::optional<Rect> selected;
    if (s.selection) selected = s.layout.rect(*s.selection);
    const Point p = selected ? Point{selected->midX(), selected->midY()} : Point{s.visible.midX(), s.visible.midY()};
    const bool toward = std::holds_alternative<ZoomSession::Motion::Toward>(s.motion);
    // Steps build on the target, not on the animated scale, so two quick steps out from 1.0 aim at
    // 0.64 even if the camera has hardly moved. A flight toward a camera is the exception and
    // starts from the scale on screen.
    const double base = toward ? s.camera.scale : s.targetScale;
    // Kept between the scale that fits the board and 1. With a fit scale of 0.3, a step out from
    // 0.35 gives 0.28 and is raised to 0.3; a step in from 0.9 gives 1.125 and is cut to 1.
    s.targetScale = std::min(std::max(base * (zoomIn ? zoomStepIn : zoomStepOut), s.board.fitScale()), 1.0);
    const double now = manager_.context().host().processInfo().uptime();
    // `anchored` points into `s.motion`, so it must be used before the motion is replaced below.
    // The old anchor is kept only if the focus point moved by at most 1 and either the last
    // gesture was recent or the anchor is still under that point; otherwise a new one is taken.
    const auto* anchored = std::get_if<ZoomSession::Motion::Anchored>(&s.motion);
    const bool near = anchored && std::hypot(anchored->point.x - p.x, anchored->point.y - p.y) <= 1;
    const bool keep = s.anchor && near &&
                      (now - s.lastGestureAt <= anchorReuse ||
                       ZoomOverview::stillUnder(*s.anchor, p, s.camera, s.board, s.visible));
    if (!keep) s.anchor = ZoomOverview::anchor(p, s.camera, s.board, s.visible);
    s.lastGestureAt = now;
    s.motion = ZoomSession::Motion::Anchored{p};
    // A step in that reaches full scale ends by focusing the selected window, or the anchor's
    // window if none is selected. Any other step goes back to Stay, which cancels an arrival set
    // earlier and lets `key` accept all keys again.
    if (zoomIn && s.targetScale >= 1)
        s.arrival = ZoomSession::Arrival::Focus{"zoom-in-key", s.selection ? s.selection : s.anchor->window, p};
    else
        s.arrival = ZoomSession::Arrival::Stay{};
    s.lastActivity = now;
    const double target = s.targetScale;
    manager_.zoom = std::move(s);
    startTicker(*manager_.zoom);
    char note[48];
    std::snprintf(note, sizeof note, "zoom target %.3f", target);
    manager_.notes.lastActionNote = note;
    return true;
}

void ZoomOverviewDriver::key(const ZoomNavigation::Key& key) {
    if (!manager_.zoom) return;
    ZoomSession s = *manager_.zoom;
    const bool escape = std::holds_alternative<ZoomNavigation::Escape>(key);
    // Once an arrival is pending, only Escape still gets through; other keys cannot redirect the
    // flight.
    if (!escape && !std::holds_alternative<ZoomSession::Arrival::Stay>(s.arrival)) return;
    if (escape) {
        QuickJumpController& quickJump = manager_.quickJump();
        // Escape works in two stages: with a label partly typed it only ends the Quick Jump
        // session, and the next Escape flies home.
        if (const auto& sequence = quickJump.zoomSequence(); sequence && !sequence->prefix.empty()) {
            quickJump.endSession();
            return;
        }
        flyToward(s, s.home, ZoomSession::Arrival::Restore{"esc"});
        return;
    }
    if (std::holds_alternative<ZoomNavigation::Enter>(key)) {
        // Return without a selection, or with a selection that has no camera, falls through to the
        // flight home.
        if (s.selection)
            if (const auto camera = zoomCamera(*s.selection, s)) {
                flyToward(s, *camera, ZoomSession::Arrival::Focus{"return", *s.selection, std::nullopt});
                return;
            }
        flyToward(s, s.home, ZoomSession::Arrival::Restore{"return"});
        return;
    }
    if (const auto* jump = std::get_if<ZoomNavigation::Jump>(&key)) {
        // `jumps` is filled only when the overview has its own labels, so with Quick Jump's labels
        // a jump key ends here. The range test protects the `jumpKeys` lookup in the log line.
        const auto window = s.jumps.find(jump->index);
        if (window == s.jumps.end() || jump->index < 0 ||
            jump->index >= static_cast<int>(ZoomOverview::jumpKeys.size()))
            return;
        // Looked up before the selection is shown, so a window without a camera leaves the
        // highlight as it was.
        const auto camera = zoomCamera(window->second, s);
        if (!camera) return;
        if (s.overlay) manager_.showZoomSelection(window->second, *s.overlay);
        log("zoom: jump key=" + std::string(ZoomOverview::jumpKeys[static_cast<std::size_t>(jump->index)]) +
            " wid=" + std::to_string(window->second));
        s.selection = window->second;
        flyToward(s, *camera, ZoomSession::Arrival::Focus{"jump", window->second, std::nullopt});
        return;
    }
    // Arrows move from an existing selection and do nothing without one, or when there is no
    // neighbour that way. The camera stays put.
    if (!s.selection) return;
    const auto next = ZoomOverview::neighbor(*s.selection, zoomArrowDirection(key), s.layout.items);
    if (!next) return;
    s.selection = next;
    if (s.overlay) manager_.showZoomSelection(next, *s.overlay);
    log("zoom: select wid=" + std::to_string(*next));
    manager_.zoom = std::move(s);
}

void ZoomOverviewDriver::pan(Vector by) {
    if (!manager_.zoom || (by.dx == 0 && by.dy == 0)) return;
    // NaN gets past the zero test above, and a single such value would stay in the camera's origin
    // for every later calculation.
    if (!std::isfinite(by.dx) || !std::isfinite(by.dy)) return;
    ZoomSession s = *manager_.zoom;
    const double scale = s.camera.scale;
    // The pointer's distance is divided by the scale so that the board keeps up with it: 30 points
    // at scale 0.5 move the origin by 60. The sign is negative because dragging right reveals what
    // lies to the left.
    ZoomOverview::Camera moved{scale, Point{s.camera.origin.x - by.dx / scale, s.camera.origin.y - by.dy / scale}};
    s.camera = ZoomOverview::clamp(moved, s.board, s.visible);
    // Panning breaks off a flight: the scale freezes where it is and the pending arrival is
    // dropped. An anchored zoom is left to go on to its target scale.
    if (std::holds_alternative<ZoomSession::Motion::Toward>(s.motion)) {
        s.motion = ZoomSession::Motion::Anchored{Point{s.visible.midX(), s.visible.midY()}};
        s.targetScale = s.camera.scale;
        s.velocity = 0;
        s.arrival = ZoomSession::Arrival::Stay{};
    }
    // The board has moved under the anchor, so the next `step` has to take a new one.
    s.anchor.reset();
    s.dirty = true;
    s.lastActivity = manager_.context().host().processInfo().uptime();
    manager_.zoom = std::move(s);
    startTicker(*manager_.zoom);
}

void ZoomOverviewDriver::hover(Point at) {
    // The selection stays fixed while an arrival is pending or a mouse button is down, so the
    // pointer cannot change it in mid-flight or mid-drag.
    if (!manager_.zoom || !std::holds_alternative<ZoomSession::Arrival::Stay>(manager_.zoom->arrival)) return;
    if (manager_.context().host().graphics().pressedMouseButtons() != 0) return;
    const auto window = ZoomOverview::hit(at, manager_.zoom->layout.items);
    if (!window || manager_.zoom->selection == window) return;
    ZoomSession s = *manager_.zoom;
    s.selection = window;
    if (s.overlay) manager_.showZoomSelection(window, *s.overlay);
    manager_.zoom = std::move(s);
}

// True over empty ground and false over a window; without a session there is nothing to hit, so it
// is also true.
bool ZoomOverviewDriver::dragBegins(Point at) {
    return !manager_.zoom || !ZoomOverview::hit(at, manager_.zoom->layout.items);
}

void ZoomOverviewDriver::installPanelCallbacks(ZoomOverlayPanel& panel) {
    // The callbacks capture the manager weakly and not this driver, so they may outlive both.
    // Where they need a driver, they build one on the spot.
    const std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    panel.onClick = [weak](Point at, KeyModifiers) {
        if (const auto self = weak.lock()) self->zoomClick(at);
    };
    panel.onHover = [weak](Point at) {
        if (const auto self = weak.lock()) self->zoomHover(at);
    };
    panel.onDragBegan = [weak](Point at) {
        const auto self = weak.lock();
        return self && ZoomOverviewDriver(*self).dragBegins(at);
    };
    panel.onPan = [weak](Vector by) {
        if (const auto self = weak.lock()) self->zoomPan(by);
    };
    ZoomInputPanel* input = panel.input.get();
    // Without an input panel, only the pointer callbacks are installed.
    if (!input) return;
    input->onKey = [weak](const ZoomNavigation::Key& key) {
        if (const auto self = weak.lock()) self->zoomKey(key);
    };
    input->onAddressPress = [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        // False means not consumed, so the input panel goes on to its own reading of the key.
        if (!self) return false;
        return self->quickJump().zoomKeyDown(QuickJumpController::ZoomKeyEvent{
            event.keyCode, event.modifierFlags, event.isRepeat, event.charactersIgnoringModifiers});
    };
    input->onAddressRelease = [weak](std::uint16_t code) {
        if (const auto self = weak.lock()) self->quickJump().zoomKeyUp(code);
    };
    input->onKeyActivity = [weak] {
        // Writes to the live session. `handleKeyDown` calls this before `onKey`, so the copy that
        // `key` takes already has the new time.
        if (const auto self = weak.lock(); self && self->zoom)
            self->zoom->lastActivity = self->context().host().processInfo().uptime();
    };
    input->onKeysReleased = [weak] {
        const auto self = weak.lock();
        // Runs after any deferred exit, which may have ended the session, so the session is tested
        // again. The ticker is needed only if an arrival is still pending.
        if (self && self->zoom && !std::holds_alternative<ZoomSession::Arrival::Stay>(self->zoom->arrival))
            ZoomOverviewDriver(*self).startTicker(*self->zoom);
    };
    input->onFocusLost = [weak] {
        const auto self = weak.lock();
        if (!self) return;
        ZoomExitOptions options;
        options.activate = true;
        options.resumeTransitions = true;
        self->exitZoom("keyboard-focus", std::move(options));
    };
}

void ZoomOverviewDriver::reserveChords() {
    const auto& reserved = manager_.collaborators.onZoomChordsReserved;
    if (!reserved) return;
    const Settings& settings = manager_.settings();
    const std::uint32_t zoomMask =
        ChordScroll::zoomModifiers(settings.chordScrollBase(), settings.chordScrollZoomModifier()).rawValue;
    std::set<KeyChord> chords;
    // Codes 0 to 127 with three masks each give at most 384 chords. The set merges duplicates if
    // the zoom mask equals one of the other two.
    for (std::uint32_t code = 0; code < zoomReservedKeyCodes; ++code)
        for (const std::uint32_t mask : {0u, KeyModifiers::shiftBit, zoomMask}) chords.insert(KeyChord{code, mask});
    reserved(chords);
}

}  // namespace kestrune
