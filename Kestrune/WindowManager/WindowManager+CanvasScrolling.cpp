/*
 * Scrolls a display's canvas and keeps focus on the window nearest the viewport's middle. The
 * absolute, relative, chord and bridge entry points resolve a display to its current canvas and
 * meet in scrollCanvas, which stores the clamped offset but moves no window itself. It queues the
 * display in scrollPending, starts the ticker and rearms a settle timer. scrollTick then lays out
 * the queued displays, and settleScroll runs one last layout once scrolling has been quiet and the
 * mouse buttons are up. The maps and sets in `scrolling`, keyed by display UUID, link these
 * stages.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <cmath>
#include <limits>
#include <utility>

namespace kestrune {

namespace {

// Scroll amounts come from the minimap, the pointer engines and the command
// bridge; min and max pass NaN through, so the canvas would keep it.
bool scrollAmountUsable(double value, Logger& logger) {
    if (std::isfinite(value)) return true;
    logger.log(LogLevel::warn, "scroll: dropped a scroll amount that is not a finite number");
    return false;
}

}  // namespace

// Marks the tile frame meter by default; bridgeScrollBy calls the longer overload with false
// because it has already placed its own mark.
void WindowManager::scrollCanvas(Canvas& canvas, const DisplayInfo& display, double target) {
    scrollCanvas(canvas, display, target, true);
}

// Target is an absolute canvas offset, clamped here, so callers may pass current offset plus delta
// without checking the ends. Nothing changes while tiling is paused, while the zoom shows the
// desktop for this canvas, or while a tab drag holds the canvas key.
void WindowManager::scrollCanvas(Canvas& canvas, const DisplayInfo& display, double target, bool markMeter) {
    Logger& logger = context_.logger();
    if (!scrollAmountUsable(target, logger)) return;
    if (tileHosting.tilingPaused) return;
    if (zoomShowsDesktop(canvas.key)) return;
    if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas.key)) return;
    // A resize running on this same canvas is cancelled before the offset moves under it; a resize
    // on another canvas, or a chord drag that isn't an edge resize, carries on.
    if ((resizeSession_ && resizeSession_->key == canvas.key) ||
        (chordDrag_ && chordDrag_->edgeResize && chordDrag_->key == canvas.key))
        cancelChordDrag("scroll");

    const double now = context_.host().processInfo().uptime();
    if (markMeter) context_.tileFrameMeter().mark("scroll", now);
    // Taking the max means a scroll can extend a quiet period set elsewhere but never shorten it.
    context_.deadlines().pollQuietUntil = std::max(context_.deadlines().pollQuietUntil, now + scrollPollQuietSeconds);
    focus.lastCanvasPanAt = now;
    navigationWake(display.uuid);

    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    pack(canvas, current, logger);
    const double viewport = display.mainAxis.mainExtent(display.visibleFrame);
    const StripLayout::Bounds bounds = scrollBounds(canvas, display, std::nullopt, current);
    const double offset = bounds.clamp(target);
    // At an edge the work ends here: with bounds 0 to 2000 and the canvas at 2000, a target of
    // 2300 clamps to 2000 and returns. The pan time and the poll quiet period have been updated by
    // then, but focus, the settle timer and the ticker are left alone.
    if (offset == canvas.scrollOffset()) return;

    // The whole canvas moves now, so the stack-only mark must go; while it is set, scrollTick
    // skips suppressEnhancedUI for this display.
    scrolling.stackScrollOnly.erase(display.uuid);
    canvas.setScrollOffset(offset);

    // Focus follows the window nearest the middle of the viewport; the
    // earlier one wins a tie.
    const double middle = offset + viewport / 2;
    Canvas::WindowRef nearest;
    // Infinity lets the first window win, and the strict comparison below keeps the earlier of two
    // equals. With offset 300 and viewport 1000 the middle is 800: a window at 500 of width 400
    // has its centre at 700, distance 100, and beats one at 950 of the same width, whose distance
    // is 350.
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const auto& window : canvas.navigationOrder(current)) {
        const double distance = std::abs(window->canvasX + window->clampedRequestedWidth() / 2 - middle);
        if (distance < nearestDistance) {
            nearest = window;
            nearestDistance = distance;
        }
    }
    if (nearest) {
        if (const auto index = canvas.tiledIndex(nearest)) {
            // Read before focusedIndex is overwritten, since revealFocusedStackMember needs the
            // window that had focus until now.
            const auto previous = canvas.focusedWindow();
            canvas.focusedIndex = *index;
            canvas.recordFocusSelection();
            canvas.revealFocusedStackMember(previous ? std::optional<Canvas::WindowID>(previous->windowID)
                                                     : std::nullopt);
            // An anchor on this canvas follows the focus, or the minimap
            // would still highlight the window the scroll moved off.
            if (const auto& anchor = flowAnchorID(); anchor && *anchor != nearest->windowID &&
                                                       canvas.containsWindow(*anchor))
                setFlowAnchorID(nearest->windowID);
        }
    }

    noteRecoveryScroll(canvas);
    scheduleScrollSettle(display.uuid);
    // Being a set, this folds several scrolls of one display between two ticks into a single
    // layout at the latest offset.
    scrolling.scrollPending.insert(display.uuid);
    scrolling.scrollIdleTicks = 0;
    startScrollTicker(display);
}

void WindowManager::scrubCanvas(const std::string& displayUUID, double offset) {
    if (!scrollAmountUsable(offset, context_.logger())) return;
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    if (!display) return;
    if (auto current = currentCanvas(*display)) scrollCanvas(*current->first, current->second, offset);
}

void WindowManager::scrollCanvasBy(const std::string& displayUUID, double delta) {
    if (!scrollAmountUsable(delta, context_.logger())) return;
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    if (!display) return;
    if (auto current = currentCanvas(*display))
        scrollCanvas(*current->first, current->second, current->first->scrollOffset() + delta);
}

void WindowManager::chordScrollBy(double delta, const SpaceKey& key) {
    if (!scrollAmountUsable(delta, context_.logger())) return;
    const auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID);
    if (!display) return;
    const auto current = currentCanvas(*display);
    // The key names one Space, so the delta is dropped if the display has since switched to
    // another canvas rather than scrolling the wrong one.
    if (!current || current->first->key != key) return;
    scrollCanvas(*current->first, current->second, current->first->scrollOffset() + delta);
}

void WindowManager::bridgeScrollTo(double offset) {
    if (!scrollAmountUsable(offset, context_.logger())) return;
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return;
    if (auto current = currentCanvas(*display)) scrollCanvas(*current->first, current->second, offset);
}

void WindowManager::bridgeScrollBy(double delta) {
    if (!scrollAmountUsable(delta, context_.logger())) return;
    // Marked before the display lookup, so a delta that finds no canvas is counted too; the false
    // passed below keeps the same delta from being marked twice.
    context_.tileFrameMeter().mark("scroll", context_.host().processInfo().uptime());
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return;
    if (auto current = currentCanvas(*display))
        scrollCanvas(*current->first, current->second, current->first->scrollOffset() + delta, false);
}

// Tells whether more than scrollEdgeMargin of travel is left in the given direction, so an offset
// a rounding error short of the end already counts as being there. Packs the canvas first, as
// scrollCanvas does, to judge by the same bounds.
bool WindowManager::canScrollCanvas(const std::string& displayUUID, bool towardEnd) {
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    if (!display) return false;
    const auto current = currentCanvas(*display);
    if (!current) return false;
    Canvas& canvas = *current->first;
    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    pack(canvas, configuration, context_.logger());
    const StripLayout::Bounds bounds = scrollBounds(canvas, *display, std::nullopt, configuration);
    const double offset = canvas.scrollOffset();
    return towardEnd ? offset < bounds.max - scrollEdgeMargin : bounds.min + scrollEdgeMargin < offset;
}

void WindowManager::scheduleScrollSettle(const std::string& displayUUID) {
    auto& pending = scrolling.scrollSettleWork;
    // Cancelling the earlier timer restarts the wait, so a display settles scrollSettleSeconds
    // after its last scroll, not its first.
    if (auto found = pending.find(displayUUID); found != pending.end()) found->second.cancel();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    pending[displayUUID] = context_.host().mainQueue().after(scrollSettleSeconds, [weak, displayUUID] {
        if (auto self = weak.lock()) self->settleScroll(displayUUID);
    });
}

void WindowManager::startScrollTicker(const DisplayInfo& display) {
    // One ticker serves all displays: it is built on first use and kept, while start below is
    // called for every scroll with that scroll's display.
    if (!scrolling.scrollCadenceTicker) {
        std::weak_ptr<WindowManager> weak = weak_from_this();
        scrolling.scrollCadenceTicker = std::make_unique<ScrollCadenceTicker>(
            context_.host().displayLink(), context_.host().mainQueue(),
            [weak] {
                if (auto self = weak.lock()) self->scrollTick();
            },
            &context_.operationLabels());
    }
    scrolling.scrollCadenceTicker->start(display.displayID);
}

void WindowManager::scrollTick() {
    // Ticks with nothing queued are counted, and the ticker pauses only at scrollIdleTickLimit, so
    // a short gap between scroll events doesn't stop it. scrollCanvas starts it again.
    if (scrolling.scrollPending.empty()) {
        scrolling.scrollIdleTicks += 1;
        if (scrolling.scrollIdleTicks >= scrollIdleTickLimit && scrolling.scrollCadenceTicker)
            scrolling.scrollCadenceTicker->pause();
        return;
    }
    scrolling.scrollIdleTicks = 0;
    // The set is emptied before any layout runs, so a display queued during this pass stays for
    // the next tick instead of being lost or changing the set under the loop.
    const std::set<std::string> taken = std::exchange(scrolling.scrollPending, {});
    for (const std::string& uuid : taken) {
        const auto display = displayInfoForUUID(context_.displayModel(), uuid);
        if (!display) continue;
        const auto current = currentCanvas(*display);
        if (!current) continue;
        Canvas& canvas = *current->first;
        // A snapshot scene that still shows this canvas moves the windows itself.
        const auto scene = snapshotScroll().scenes.find(canvas.key);
        const bool sceneShown = scene != snapshotScroll().scenes.end() && scene->second->active;
        if (!sceneShown && !scrolling.stackScrollOnly.count(uuid)) {
            std::set<Pid> pids;
            for (const auto& window : canvas.tiledWindows()) pids.insert(window->pid);
            suppressEnhancedUI(uuid, pids);
        }
        // Raised just around this call, so that only layouts made by the tick see it.
        scrolling.scrollTickDirect = true;
        applyLayout(canvas, *display, {}, true, false, std::nullopt);
        scrolling.scrollTickDirect = false;
    }
}

void WindowManager::settleScroll(const std::string& displayUUID) {
    if (tabDragHoldsDisplay(displayUUID)) return;
    // With a button still down the gesture may go on, so the final layout is put off by another
    // settle delay. Suppression that has expired is ended at once rather than waiting for the
    // release.
    if (context_.host().graphics().pressedMouseButtons() != 0) {
        if (suppressionExpired(displayUUID)) endGestureSuppression(displayUUID);
        scheduleScrollSettle(displayUUID);
        return;
    }
    scrolling.scrollSettleWork.erase(displayUUID);
    scrolling.stackScrollOnly.erase(displayUUID);
    // The layout below covers the latest offset, so a tick still queued for this display would
    // only repeat it.
    scrolling.scrollPending.erase(displayUUID);
    if (const auto display = displayInfoForUUID(context_.displayModel(), displayUUID))
        if (const auto current = currentCanvas(*display))
            applyLayout(*current->first, *display, {}, false, true, std::nullopt);
    endGestureSuppression(displayUUID);
}

}  // namespace kestrune
