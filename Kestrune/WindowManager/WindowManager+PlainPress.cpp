/*
 * Keeps track of a left press from button down to release and lets the canvas focus follow a
 * native click. noteLeftPress records the canvas under the pointer, noteNativePress adds the
 * window once a matching report arrives, and adoptNativePressFocus then moves the strip's
 * selection. A second path hands a chord resize to the application: beginNativeChordResize checks
 * and aims, a delayed pressNativeChordResize posts the button down, and endNativeChordResize posts
 * the button up and clears the state. Both paths share the fields of `drag`, so the order of
 * writes and resets matters.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Pointer/ChordDragEngine.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"

#include <algorithm>
#include <cmath>
#include <string>

// Plain (unchorded) presses: the press is recorded so the application's own
// title drag can be followed, a native click makes the strip follow the
// clicked window, and a chord resize on a window shown where it really is
// goes to the application's own edge resize through a synthetic press.

namespace kestrune {

namespace {

/// A native-press report belongs to the plain press only this close to it.
constexpr double nativePressReach = 1;
/// A release this far from Mission Control's press confirms a drag there.
constexpr double missionControlDragTravel = 3;
/// How far outside the window's edge the hand-over presses.
constexpr double handOverEdgeOutset = 3;
/// How far inside the window's cross span the hand-over presses.
constexpr double handOverCrossInset = 60;
// Seconds between the hand-over and the synthetic button down; the source window is checked again
// when the time is up.
constexpr double handOverPressDelay = 0.05;
constexpr double focusSettleSeconds = 0.1;
// Scroll and lane offsets that differ by no more than this count as already in place.
constexpr double offsetTolerance = 0.5;
constexpr double outsideTolerance = 1;

double pointDistance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// The old nativePress is dropped before the early returns, so a press while zoomed or away from
// every canvas leaves no record behind for noteNativePress to match.
void WindowManager::noteLeftPress(Point point) {
    noteMissionControlPress(point);
    // Kept until noteLeftRelease, which passes it to the matching endLayoutEdit.
    recovery.recoveryPointerBefore = beginLayoutEdit();
    drag.nativePress.reset();
    if (zoom) return;
    const auto hit = chordDragHit(std::nullopt, point);
    if (!hit) return;
    NativePress press;
    press.key = hit->canvas->key;
    press.start = point;
    // prior is the window the canvas had focused before this click. The window number is not
    // filled in here; noteNativePress accepts the record only while that number is 0.
    if (const auto focused = hit->canvas->focusedWindow()) press.prior = focused->windowID;
    drag.nativePress = press;
}

// A report that does not fit discards the whole record instead of leaving it to wait for another.
// With a press at (100, 200), a report at (100.5, 200.5) is about 0.7 away and fits, while one at
// (101, 201) is about 1.4 away and clears it. A second report for the same press also clears it,
// because wid is no longer 0.
void WindowManager::noteNativePress(WindowNumber window, Point point) {
    const auto cleared = [&] { drag.nativePress.reset(); };
    // The distance test is written as a negated <= so that a NaN distance is rejected too.
    if (!drag.nativePress || drag.nativePress->wid != 0 || window == 0 ||
        !(pointDistance(drag.nativePress->start, point) <= nativePressReach))
        return cleared();
    const SpaceKey key = drag.nativePress->key;
    const auto located = canvasAndDisplay(key);
    if (!located) return cleared();
    const auto tiled = located->first->tiledWindows();
    const auto found = std::find_if(tiled.begin(), tiled.end(),
                                    [&](const Canvas::WindowRef& candidate) { return candidate->windowID == window; });
    if (found == tiled.end()) return cleared();
    drag.nativePress->wid = window;
    // The slot is the window's index among the tiled windows at press time, which gives a later
    // drag its starting place.
    drag.nativePress->startSlot = found - tiled.begin();
    adoptNativePressFocus(window, key);
}

// Makes the strip's selection follow a click the system has already acted on. The canvas is left
// alone until tiling is active, the window is still tiled and the system focus agrees; a return
// before that point keeps the recorded press.
void WindowManager::adoptNativePressFocus(WindowNumber window, const SpaceKey& key) {
    if (tileHosting.tilingPaused || tileHosting.tileOverviewHeld || tileHosting.tabDrag) return;
    const auto located = canvasAndDisplay(key);
    if (!located) return;
    Canvas& canvas = *located->first;
    const DisplayInfo& display = located->second;
    const auto tiled = canvas.tiledWindows();
    const auto found = std::find_if(tiled.begin(), tiled.end(),
                                    [&](const Canvas::WindowRef& candidate) { return candidate->windowID == window; });
    if (found == tiled.end()) return;
    const Canvas::WindowRef record = *found;
    const std::int64_t index = found - tiled.begin();
    // Only once the system has focused the clicked window.
    if (focus.lastObservedSystemFocus != FocusWindowIdentity{window, record->pid}) return;
    // The observed focus may be older than this moment, so the frontmost application must belong
    // to the same process as well. No frontmost application counts as pid 0.
    const auto front = context_.host().workspace().frontmostApplication();
    if ((front ? front->pid : 0) != record->pid) return;

    if (drag.nativePress) drag.nativePress->prior = window;
    // Index and lane are read before the selection is overwritten; the later comparison and the
    // sync across displays need the old values.
    const std::int64_t previous = canvas.focusedIndex;
    const LaneID previousLane = canvas.activeLane();
    canvas.focusedIndex = index;
    canvas.recordFocusSelection();
    setFlowAnchorID(window);
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    pack(canvas, current, context_.logger());

    // The last managed frame is the starting point, but an admitted tile host replaces it with the
    // frame it presents.
    std::optional<Rect> frame = record->lastManagedRect;
    if (const auto host = model.tileHosts.find(window); host != model.tileHosts.end() && host->second.admitted)
        frame = host->second.presented;
    const Axis axis = display.mainAxis;
    // A window without a known frame counts as outside. With a visible range of 0 to 1440, a
    // window ending at 1441.5 is outside, while one ending at 1440.8 is within the tolerance of 1.
    const bool outside = !frame || axis.mainMin(*frame) < axis.mainMin(display.visibleFrame) - outsideTolerance ||
                         axis.mainMax(*frame) > axis.mainMax(display.visibleFrame) + outsideTolerance;
    bool laneShift = false;
    if (canvas.lanesEnabled && canvas.laneOrder.size() >= 2) {
        // An offset held by a lane height drag takes precedence over the computed one. With fewer
        // than two lanes this is skipped and laneShift stays false.
        const double target = canvas.laneHeightDragOffset.value_or(laneFocusVerticalOffset(canvas, display, current));
        laneShift = std::abs(canvas.verticalOffset - target) > offsetTolerance;
    }
    const auto lane = activeLaneDisplay(canvas, display, current);
    const double want =
        StripLayout::focusOffset(lane.strip, lane.display, laneConfiguration(canvas, canvas.activeLane(), current));
    // A scroll difference alone is not enough: clicking the window that is already selected and
    // fully visible leaves the strip where it stands. A lane shift or a parked window needs the
    // refresh in any case.
    const bool needsRefresh = laneShift || record->parked ||
                              (std::abs(canvas.scrollOffset() - want) > offsetTolerance && (index != previous || outside));

    const bool moved = index != previous || needsRefresh;
    const auto& intent = focus.focusRaiseIntent;
    bool announce = moved;
    // An intent counts only while its generation equals the current pin generation. A click on a
    // window other than the intended one then advances the selection generation and is announced,
    // even when the canvas index did not change.
    if (intent && intent->generation == focus.focusPinGeneration) {
        const bool another = window != intent->windowID;
        if (another) focus.nativeSelectionGeneration += 1;
        announce = moved || another;
    }
    if (!announce) return;
    noteFocusIntent(window, record->pid, false);
    syncStripSelectionAcrossDisplays(canvas, display, previousLane);
    requestMinimapPublish(canvas, display, false, false);
    // The strip is moved 0.1 s later, and only when something is out of place; a mere change of
    // selection stops at the announcement above.
    if (needsRefresh) scheduleDragSettle(canvas.key, window, false, focusSettleSeconds);
}

void WindowManager::noteLeftRelease(Point point) {
    // The stored press is used up by this release. Travel must be greater than 3, so a release
    // exactly 3 away sets the confirmation to false.
    if (recovery.recoveryMCPress) {
        recovery.recoveryMCDragConfirmed = pointDistance(*recovery.recoveryMCPress, point) > missionControlDragTravel;
        recovery.recoveryMCPress.reset();
    }
    // endLayoutEdit needs the value saved at the press, so it runs before that value is cleared.
    endLayoutEdit(recovery.recoveryPointerBefore);
    recovery.recoveryPointerBefore.clear();
    if (drag.nativePress) drag.nativePress->release = point;
    dragCue().hide();
    hideResizeTint();
}

// Tries to hand a chord resize to the application's own edge drag. All the checks come before the
// first write to `drag`, so a false return leaves no resize state behind; true means the press has
// been scheduled, not that it was posted.
bool WindowManager::beginNativeChordResize(const std::shared_ptr<ManagedWindow>& window, Canvas& canvas,
                                           bool vertical, const Rect& drawn, Point point) {
    const auto focused = canvas.focusedWindow();
    if (!window || focused != window) return false;
    const auto host = model.tileHosts.find(window->windowID);
    if (host == model.tileHosts.end() || !host->second.admitted) return false;
    // The container must show the window where the window really is.
    if (!(std::abs(drawn.minX() - host->second.native.minX()) < 1) ||
        !(std::abs(drawn.minY() - host->second.native.minY()) < 1))
        return false;

    const Axis axis = vertical ? Axis::vertical : Axis::horizontal;
    // The half of the window that holds the pointer picks the edge. For a window drawn from 200 to
    // 1000, a press at 500 is before the middle at 600 and aims at 197; a press at 700 aims at
    // 1003.
    const bool leading = axis.mainCoord(point) < axis.mainMid(drawn);
    const double edge = leading ? axis.mainMin(drawn) - handOverEdgeOutset : axis.mainMax(drawn) + handOverEdgeOutset;
    // Keeps the press away from the corners. A cross span of 100 to 900 allows 160 to 840, so a
    // pointer at 120 is moved to 160. In a span of 100 to 200 the upper limit would be 140, below
    // the lower one, so the max makes both 160.
    const double lo = axis.crossMin(drawn) + handOverCrossInset;
    const double hi = std::max(lo, axis.crossMax(drawn) - handOverCrossInset);
    const double cross = std::min(hi, std::max(lo, axis.crossCoord(point)));
    const Point probe = axis.makePoint(edge, cross);

    Graphics& graphics = context_.host().graphics();
    // This lookup counts y from the bottom of the primary screen: with a height of 900, a probe at
    // y 300 is looked up at 600.
    const Point bottomLeft{probe.x, primaryScreenHeight(context_.host().workspace()) - probe.y};
    const WindowNumber top = graphics.windowNumberAtPoint(bottomLeft, 0);
    // The probe lies 3 outside the drawn frame, so the window on top there may be another one.
    // That is accepted when a second lookup, given this window's number, returns the same answer.
    if (top != window->windowID && top != graphics.windowNumberAtPoint(bottomLeft, window->windowID)) return false;

    // Source, cross coordinate and edge zone are all set before the press is scheduled, because
    // the delayed call and nativeChordPoint read them.
    drag.nativeChordSource = NativeChordSource{window, window->windowID, canvas.key};
    drag.nativeChordCross = cross;
    hideDragCursorCovers();
    setNativeEdgeDrag(ChordDragController::EdgeZone{Rect{}, window->windowID, leading, vertical, false});
    std::weak_ptr<WindowManager> weak = weak_from_this();
    // The callback holds the manager weakly, so a waiting press does not keep it alive. The handle
    // is stored so that endNativeChordResize can cancel it.
    drag.nativeChordPress = context_.host().mainQueue().after(handOverPressDelay, [weak, probe] {
        if (auto self = weak.lock()) self->pressNativeChordResize(probe);
    });
    context_.logger().log(LogLevel::info, "chord-drag: native resize wid=" + std::to_string(window->windowID) +
                                              " leading=" + (leading ? "true" : "false"));
    return true;
}

// The edge press keeps its cross coordinate where the hand-over aimed it.
Point WindowManager::nativeChordPoint(Point point) const {
    // Replaces the coordinate across the resize axis. With a stored cross of 160, a horizontal
    // resize turns (1050, 420) into (1050, 160); a vertical one would replace x instead.
    if (!drag.nativeChordCross) return point;
    if (drag.nativeEdgeDrag && drag.nativeEdgeDrag->vertical)
        point.x = *drag.nativeChordCross;
    else
        point.y = *drag.nativeChordCross;
    return point;
}

void WindowManager::postNativeChordButton(std::uint32_t type, Point point) {
    Graphics& graphics = context_.host().graphics();
    auto event = graphics.createMouseEvent(type, point, 0);
    if (!event) return;
    // Flags are cleared so that modifier keys still held from the chord do not travel with the
    // synthetic press.
    event->flags = 0;
    // The marker travels in the event's user data, so the synthetic event can be told apart from a
    // real press.
    event->integerFields[eventField::sourceUserData] = ChordDragEngine::repostMarker;
    graphics.post(EventTapLocation::hid, *event);
}

void WindowManager::pressNativeChordResize(Point probe) {
    drag.nativeChordPress.reset();
    // The window may have changed during the delay. Ending here posts no button up, since the
    // hand-over does not set nativeChordShift and no button down was sent.
    if (!nativeChordSourceIsValid()) {
        endNativeChordResize(Point{0, 0}, true);
        return;
    }
    // A set shift doubles as the sign that the button is down, which endNativeChordResize tests
    // before it posts a release.
    drag.nativeChordShift = Point{0, 0};
    postNativeChordButton(cgEventType::leftMouseDown, nativeChordPoint(probe));
}

// Confirms that the resize still has its target: tiling runs, the same window record sits on the
// same canvas, its accessibility element still reports the same nonzero number, it is not in
// native fullscreen, and its desktop is the current one on that display.
bool WindowManager::nativeChordSourceIsValid() {
    if (tileHosting.tilingPaused || !drag.nativeChordSource) return false;
    const NativeChordSource source = *drag.nativeChordSource;
    const auto located = locateWindow(source.windowID);
    if (!located || located->window != source.window || located->canvas->key != source.key) return false;
    const auto number = axWindowNumber(context_.host().accessibility(), source.window->element);
    if (!number || *number == 0 || *number != source.windowID) return false;
    if (updateNativeFullscreenOwnership(*source.window, false, false)) return false;
    const auto current = context_.skyLight().managedDisplayCurrentSpace(source.key.displayUUID);
    return current.value_or(0) == source.key.spaceID;
}

// Works at any stage of the hand-over: a waiting press is cancelled, and a button up is posted
// only if the button down was reached.
void WindowManager::endNativeChordResize(Point point, bool useCurrentLocation) {
    if (drag.nativeChordPress) drag.nativeChordPress->cancel();
    drag.nativeChordPress.reset();
    if (drag.nativeChordShift) {
        std::optional<Point> at = point;
        if (useCurrentLocation) {
            const auto now = context_.host().graphics().createEvent();
            at = now ? std::optional(now->location) : std::nullopt;
        }
        if (at) {
            // The release carries the accumulated shift and then the fixed cross: (1100, 400) with
            // a shift of (5, 0) and a cross of 160 is released at (1105, 160) in a horizontal
            // resize.
            const Point shifted{at->x + drag.nativeChordShift->x, at->y + drag.nativeChordShift->y};
            postNativeChordButton(cgEventType::leftMouseUp, nativeChordPoint(shifted));
        }
    }
    // Cleared last, because nativeChordPoint still needs the cross and the edge zone for the
    // release above.
    drag.nativeChordShift.reset();
    drag.nativeChordCross.reset();
    drag.nativeChordSource.reset();
    setNativeEdgeDrag(std::nullopt);
}

}  // namespace kestrune
