/*
 * Moves focus along the canvas shown on the display under the pointer, either by a relative step
 * or to a place counted from 1. Both routes reconcile the canvas first, turn the requested place
 * into an index among its tiled windows, store it in focusedIndex and set the flow anchor to
 * match. Packing and scrolling come after that, because the scroll offset is worked out for the
 * lane that is active once the focus has moved. Both return false when there is no display, canvas
 * or window to focus.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/NavigationTimings.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// Scroll changes up to this size do not count as movement in the result of focusWindowAtIndex.
constexpr double visibleMove = 0.5;

}  // namespace

// The count must be above zero, since wrapping divides by it; focusByIndex returns before the call
// when its list is empty. Without wrap the result is held between 0 and count - 1, so with 4
// windows a step of 1 from index 3 stays at 3.
std::int64_t WindowManager::wrappedTarget(std::int64_t current, std::int64_t delta, std::int64_t count, bool wrap) {
    const std::int64_t target = current + delta;
    // A C++ remainder takes the sign of the dividend, hence the added count: from 0 with a delta
    // of -1 and 5 windows, -1 % 5 is -1, adding 5 gives 4, the last window.
    if (wrap) return ((target % count) + count) % count;
    return target < 1 ? 0 : std::min(target, count - 1);
}

bool WindowManager::wrapAtEnds() const { return settings().boolSetting("scrolling.wrap-at-ends", true); }

// Reads focusedIndex and the lane state as they stand, so callers move the focus and pack before
// calling it. It stores the offset only; the windows are placed by the caller's next layout step.
void WindowManager::scrollToFocus(Canvas& canvas, const DisplayInfo& display) {
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    const LaneStripDisplay lane = activeLaneEnds(canvas, display, current);
    canvas.setScrollOffset(
        StripLayout::focusOffset(lane.strip, lane.display, laneConfiguration(canvas, canvas.activeLane(), current)));
}

bool WindowManager::focusByIndex(std::int64_t delta) {
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return false;
    const auto found = currentCanvas(*display);
    if (!found) return false;
    const std::shared_ptr<Canvas> canvas = found->first;
    const double now = context_.host().processInfo().uptime();
    if (context_.benchSwitches().isOn(BenchSwitch::floatquiet))
        context_.deadlines().floatPollQuietUntil = now + NavigationTimings::floatQuietSeconds;
    // Reconciling comes before counting, so the step is taken over the canvas's updated list of
    // windows.
    reconcileBeforeNavigation(*canvas, *display);

    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    // Off the strips, or on one strip with no stack, the order is the tiled
    // windows' own: a place in it is a tiled index, so no list is made.
    const bool tiledOrder = !canvas->lanesEnabled || (canvas->laneOrder.size() < 2 && canvas->stackOf.empty());
    Canvas::WindowList order;
    std::int64_t count = 0;
    if (tiledOrder) {
        for (const auto& window : canvas->windows) count += WindowClass::tiled(*window) ? 1 : 0;
    } else {
        order = canvas->navigationOrder(configuration);
        count = static_cast<std::int64_t>(order.size());
    }
    if (count == 0) return false;
    const Canvas::WindowRef focused = canvas->focusedWindow();
    std::int64_t current = 0;
    if (tiledOrder) {
        // The focused window is the one at the clamped focused index.
        current = std::clamp<std::int64_t>(canvas->focusedIndex, 0, count - 1);
    } else {
        const auto at = std::find(order.begin(), order.end(), focused);
        // With no focused window, or one missing from the order, the step starts from place 0, so
        // a delta of 1 lands on the second entry.
        current = focused && at != order.end() ? at - order.begin() : 0;
    }
    const std::int64_t target = wrappedTarget(current, delta, count, wrapAtEnds());

    const std::optional<WindowNumber> previousID = focused ? std::optional(focused->windowID) : std::nullopt;
    // Taken after the reconcile, so an index shift caused by reconciling is not reported as a
    // change of focus.
    const std::int64_t previousIndex = canvas->focusedIndex;
    if (tiledOrder)
        canvas->focusedIndex = target;
    else if (const auto index = canvas->tiledIndex(order[static_cast<std::size_t>(target)]))
        canvas->focusedIndex = *index;
    canvas->recordFocusSelection();
    canvas->revealFocusedStackMember(previousID);
    // A step can leave the index where it was, as with a single window, where (0 + 1) % 1 is 0.
    // The pack, scroll and realize steps below still run then.
    const bool changed = canvas->focusedIndex != previousIndex;

    const Canvas::WindowRef landed = canvas->focusedWindow();
    setFlowAnchorID(landed ? std::optional(landed->windowID) : std::nullopt);
    pack(*canvas, configuration, context_.logger());
    scrollToFocus(*canvas, *display);
    if (landed) snoozeSelectionNoted(*landed);
    realizeNavigation(*canvas, *display, landed ? std::optional(landed->windowID) : std::nullopt);
    if (landed)
        context_.logger().log(LogLevel::info, "focus index " + std::to_string(canvas->focusedIndex) + ": '" +
                                                  landed->lastKnownTitle + "'");
    return changed;
}

bool WindowManager::focusWindowAtIndex(std::int64_t index) {
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (!display) return false;
    const auto found = currentCanvas(*display);
    if (!found) return false;
    const std::shared_ptr<Canvas> canvas = found->first;
    // Both lists are copied before the reconcile so that the failure path can hand the earlier
    // state to refreshAfterUnplacedReconcile.
    const Canvas::WindowList before = canvas->windows;
    const Canvas::WindowList tiledBefore = canvas->tiledWindows();
    reconcileLabelled(canvas, *display, nullptr, nullptr, nullptr, std::nullopt);
    // With more than one lane, the number counts within the active lane; otherwise it counts
    // across the canvas's tiled windows.
    const Canvas::WindowList list = canvas->lanesEnabled && canvas->laneOrder.size() > 1
                                        ? canvas->windowsInLane(canvas->activeLane())
                                        : canvas->tiledWindows();
    const auto count = static_cast<std::int64_t>(list.size());
    // Index 1 is list[0]; 0 or count + 1 gives nullopt. The lookup through tiledIndex turns a
    // place in the lane into a place on the whole canvas, which is what focusedIndex holds.
    const std::optional<std::int64_t> tiled =
        index >= 1 && index <= count ? canvas->tiledIndex(list[static_cast<std::size_t>(index - 1)]) : std::nullopt;
    if (!tiled) {
        context_.logger().log(LogLevel::info, "focus window " + std::to_string(index) + ": no such window (" +
                                                  std::to_string(count) + " in strip)");
        refreshAfterUnplacedReconcile(*canvas, before, tiledBefore);
        return false;
    }
    const Canvas::WindowRef previous = canvas->focusedWindow();
    const Canvas::WindowRef target = list[static_cast<std::size_t>(index - 1)];
    const double offsetBefore = canvas->scrollOffset();
    const auto stackOf = canvas->stackOf.find(target->windowID);
    // Called before and after the layout to detect stack movement. A window outside a stack, or a
    // stack with no stored scroll, reads as 0.
    const auto stackScroll = [&] {
        if (stackOf == canvas->stackOf.end()) return 0.0;
        const auto scroll = canvas->stackScroll.find(stackOf->second);
        return scroll == canvas->stackScroll.end() ? 0.0 : scroll->second;
    };
    const double stackBefore = stackScroll();

    canvas->focusedIndex = *tiled;
    canvas->recordFocusSelection();
    canvas->stackRevealed.reset();
    canvas->stackManualRevealOwner.reset();
    focus.nativeSelectionGeneration += 1;
    setFlowAnchorID(target->windowID);
    // The minimap of the previous anchor's desktop is republished by the anchor's observer.

    pack(*canvas, currentLayoutConfiguration(settings()), context_.logger());
    scrollToFocus(*canvas, *display);
    applyLayout(*canvas, *display, {}, false, true, std::nullopt);
    snoozeSelectionNoted(*target);
    raiseAndFocus(*target, true, true);
    context_.logger().log(LogLevel::info, "focus window " + std::to_string(index) + " (index " +
                                              std::to_string(*tiled) + "): '" + target->lastKnownTitle + "'");
    // Choosing the window that already had focus still counts as a move if the strip or its stack
    // scrolled visibly: an offset going from 300 to 301 returns true, 300 to 300.4 does not.
    if (previous != target) return true;
    return std::abs(canvas->scrollOffset() - offsetBefore) > visibleMove ||
           std::abs(stackScroll() - stackBefore) > visibleMove;
}

}  // namespace kestrune
