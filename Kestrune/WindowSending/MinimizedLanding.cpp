/*
 * Moves a minimized window's record from its source canvas to the target's once the system lists
 * the window on the target desktop. start queues the first pass, run repeats it at a fixed
 * interval while checks remain, and check answers done when the landing is finished or no longer
 * applies, or again when an answer is missing or not there yet. land then makes the whole canvas
 * edit in one go. The arrival record in moveArrivals ties the passes to the send that asked for
 * them.
 */
#include "Kestrune/WindowSending/MinimizedLanding.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

// The queue holds the manager weakly, so a waiting pass does not keep it alive. The landing
// travels inside the closure and keeps the window's record alive meanwhile.
void MinimizedLanding::start(WindowManager& manager, RetainedMinimizedLanding landing, int checks, double after) {
    std::weak_ptr<WindowManager> weak = manager.weak_from_this();
    manager.context().host().mainQueue().after(after, [weak, landing = std::move(landing), checks] {
        run(weak, landing, checks);
    });
}

// The count includes this pass: starting at 3, passes run with 3, 2 and 1, and the last queues
// nothing. A count of 0 or less runs none.
void MinimizedLanding::run(const std::weak_ptr<WindowManager>& weak, const RetainedMinimizedLanding& landing,
                           int checks) {
    const auto self = weak.lock();
    if (!self || checks <= 0) return;
    if (check(*self, landing) == Check::done || checks == 1) return;
    self->context().host().mainQueue().after(interval, [weak, landing, checks] { run(weak, landing, checks - 1); });
}

MinimizedLanding::Check MinimizedLanding::check(WindowManager& manager, const RetainedMinimizedLanding& landing) {
    ProcessContext& context = manager.context();
    const WindowNumber id = landing.windowID;
    // A changed generation calls off the landings that carry the old one, so waiting passes need
    // not be cancelled one by one.
    if (!manager.startup.started || landing.generation != manager.model.minimizedLandingGeneration ||
        manager.tileHosting.tilingPaused)
        return Check::done;
    // Cleared so that the session state is asked afresh on this pass.
    manager.startup.sessionActiveCache.reset();
    if (!manager.isSessionActive()) return Check::done;
    // The record's uptime serves as the send's identity, so requestedAt has to be that same stored
    // value; a second clock reading would not match.
    const auto arrival = manager.model.moveArrivals.find(id);
    // A newer send of the window wrote its own record.
    if (arrival == manager.model.moveArrivals.end() || arrival->second.at != landing.requestedAt) return Check::done;
    const auto located = manager.locateWindow(id);
    if (!located || located->window != landing.window) return Check::done;
    const ManagedWindow& window = *located->window;
    // The window number alone is not enough: the process and the element must still be the ones
    // the landing was made for.
    if (window.pid != landing.pid || window.windowID != id || window.element != landing.element) return Check::done;
    const auto app = context.host().workspace().application(window.pid);
    if (!app || app->terminated || !window.minimized || window.nativeFullscreenSuspended) return Check::done;

    Accessibility& accessibility = context.host().accessibility();
    // Mismatches up to here are final. From here on, an accessibility answer that fails or differs
    // is worth another pass.
    const AXPid owner = accessibility.pidOf(landing.element);
    if (owner.error != axError::success || owner.pid != landing.pid) return Check::again;
    const auto number = axWindowNumber(accessibility, landing.element);
    if (!number || *number != id) return Check::again;

    AXClient::MinimizedState state;
    {
        // The inner scope ends the bracket right after the one read, so the probe's timeout covers
        // nothing else.
        const AXClient::TimeoutBracket bracket(accessibility, landing.element, probeTimeout);
        state = context.axClient().minimizedState(landing.element);
    }
    if (!state.minimized) return Check::again;
    // A missing answer was retried above; an answer that is not valid, or a window no longer
    // minimized, ends the landing and drops its arrival.
    if (!state.valid || !*state.minimized) {
        manager.model.moveArrivals.erase(id);
        return Check::done;
    }

    const auto spaces = context.skyLight().spacesForWindow(id);
    if (std::find(spaces.begin(), spaces.end(), landing.target.spaceID) == spaces.end()) return Check::again;
    // The space must also still belong to the display named in the landing, since the canvas key
    // is made of both.
    const auto target = manager.displayForSpace(landing.target.spaceID);
    if (!target || target->second.uuid != landing.target.displayUUID) return Check::again;
    if (located->canvas->key == landing.target) return Check::done;
    land(manager, landing, *located->canvas, located->display, target->second);
    return Check::done;
}

// Needs the window to be on the source canvas, as check has just made sure. The landing holds its
// own reference, so the record outlives its removal from there.
void MinimizedLanding::land(WindowManager& manager, const RetainedMinimizedLanding& landing, Canvas& source,
                            const DisplayInfo& sourceDisplay, const DisplayInfo& targetDisplay) {
    ProcessContext& context = manager.context();
    const WindowNumber id = landing.windowID;
    ManagedWindow& window = *landing.window;
    auto& canvases = manager.model.canvases;
    std::shared_ptr<Canvas> target;
    if (const auto found = canvases.find(landing.target); found != canvases.end()) target = found->second;
    if (!target) target = std::make_shared<Canvas>(landing.target);

    // Kept as a window, not an index, because the removal shifts positions: with C focused at 2 in
    // A, B, C, removing A puts C at 1.
    const Canvas::WindowRef focusedBefore = source.focusedWindow();
    bool stretched = false;
    // The solo stretch carries over only between displays with the same main axis, and is read
    // before the removal. Otherwise the width is worked out anew for the target display.
    if (targetDisplay.mainAxis == sourceDisplay.mainAxis) {
        stretched = source.soloStretched.contains(id);
    } else {
        // Limits learned along the other axis say nothing here.
        window.minMain.reset();
        window.maxMain.reset();
        window.minCross.reset();
        const std::string title = window.refreshTitle(context.axClient(), context.host().processInfo().uptime());
        window.requestedWidth = manager.initialWidth(window.app, title, targetDisplay);
        window.savedWidth.reset();
    }
    source.removeWindow(id);
    if (focusedBefore && focusedBefore != landing.window)
        if (const auto index = source.tiledIndex(focusedBefore)) {
            source.focusedIndex = *index;
            source.recordFocusSelection();
        }

    std::vector<std::uint32_t> order;
    for (const auto& w : target->windows) order.push_back(w->windowID);
    const Canvas::WindowRef targetFocus = target->focusedWindow();
    const auto focusedID = targetFocus ? std::optional<std::uint32_t>(targetFocus->windowID) : std::nullopt;
    // The order list mirrors the target's windows one to one, so the cap at its size keeps the
    // insertion in range: index 5 with three windows becomes 3, the end.
    const std::size_t at =
        StripPlacement::insertionIndex(order, focusedID, 0, manager.settings().movedWindowPlacement());
    target->windows.insert(target->windows.begin() + static_cast<std::ptrdiff_t>(std::min(at, order.size())),
                           landing.window);
    if (stretched) target->soloStretched.insert(id);
    // A newly made canvas becomes known to the manager only here, with the window already in it;
    // for an existing one this stores the same pointer again.
    canvases[landing.target] = target;

    // The landing uses up an arrival without a follow target; one that has a target is kept.
    if (const auto arrival = manager.model.moveArrivals.find(id);
        arrival != manager.model.moveArrivals.end() && !arrival->second.followTarget)
        manager.model.moveArrivals.erase(arrival);
    manager.floats.floatHostSentAway.erase(id);
    manager.publishAllMinimaps();
    manager.scheduleContentRefresh(contentRefreshDelay);
    context.logger().log(LogLevel::info, "send minimized landing: wid=" + std::to_string(id) + " \u2192 space " +
                                             std::to_string(landing.target.spaceID));
}

}  // namespace kestrune
