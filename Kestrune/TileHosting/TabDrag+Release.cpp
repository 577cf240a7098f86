/*
 * Finishes a tab-drag hold through two timed polls on the main queue. The landing poll compares
 * where the window server has each moved window with its recorded target; on a match the
 * container's translation is dropped, the model takes the new frame and the window joins its home
 * desktop. The release poll repeats while the left button is down, then gives up moves that have
 * not landed, returns touched windows to their containers alone, clears the hold and lays the held
 * canvases out again. Both work on the hold in `tileHosting.tabDrag`, which can end between two
 * ticks, so each looks it up afresh.
 */
#include "Kestrune/TileHosting/TabDrag.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <cmath>

// Landing the moved windows, and the end of the hold when the button goes up.

namespace kestrune {

namespace {

// A landed window's origin may be this far from where it was sent.
constexpr double tabDragLandingSlack = 1;
// The "still held" line: every 100 release ticks of 0.05 s, about every 5 s.
constexpr std::int64_t tabDragTicksPerSecond = 20;
constexpr std::int64_t tabDragStillHeldTicks = 100;

}  // namespace

// A second call does nothing, because the first clears the flag: the landing poll may end the hold
// at its deadline and the release still come through here.
void TabDrag::releaseUpdateHold(TabDragHold& hold) {
    if (!hold.updatesHeld) return;
    // Held only when both ends resolve, so this ends exactly the hold begun.
    manager_.context().skyLight().endUpdateHold();
    hold.updatesHeld = false;
}

// `engagedAt` travels with the poll so that pollLanding can tell its own hold from a later one.
// The weak pointer turns a poll that outlives the manager into a no-op.
void TabDrag::scheduleLandingPoll(double engagedAt, double deadline) {
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    manager_.context().host().mainQueue().after(landingInterval, [weak, engagedAt, deadline] {
        if (const auto strong = weak.lock()) strong->pollTabDragLanding(engagedAt, deadline);
    });
}

void TabDrag::pollLanding(double engagedAt, double deadline) {
    WindowManager& manager = manager_;
    TileHostingState& state = manager.tileHosting;
    // Comparing doubles exactly works because the value is handed along unchanged. A poll left
    // over from an earlier drag stops here and schedules no successor.
    if (!state.tabDrag || state.tabDrag->engagedAt != engagedAt) return;
    const bool held = state.tabDrag->updatesHeld;
    // A copy, because a landed window is erased from the live map inside the loop.
    const auto snapshot = state.tabDrag->landing;
    for (const auto& [window, target] : snapshot) {
        if (state.tileOverviewHeld) continue;
        const auto found = manager.model.tileHosts.find(window);
        if (found == manager.model.tileHosts.end() || found->second.nativeHandoff) continue;
        const auto bounds = manager.windowServerBounds(window);
        if (!bounds) continue;
        // The container's translation still applies on top of the window's real move. A window
        // moved from x 100 to its presented 300 has translation 200 and is reported at 500 once
        // the move has arrived: 500 - 300 - 200 = 0. Before that it is reported at 300, which
        // gives -200, and it waits for the next poll.
        if (std::abs(bounds->minX() - target.frame.minX() - target.translation.x) > tabDragLandingSlack ||
            std::abs(bounds->minY() - target.frame.minY() - target.translation.y) > tabDragLandingSlack)
            continue;
        if (landTarget(window, target) && state.tabDrag) state.tabDrag->landing.erase(window);
    }
    // The hold is looked up again after the landTarget calls, before it is dereferenced.
    if (!state.tabDrag) return;
    TabDragHold& hold = *state.tabDrag;
    const double now = manager.context().host().processInfo().uptime();
    // The deadline ends the screen-update hold, not the polling: windows still in `landing` are
    // polled until they land or the button goes up.
    if (held && (hold.landing.empty() || deadline <= now)) releaseUpdateHold(hold);
    if (!hold.landing.empty()) scheduleLandingPoll(engagedAt, deadline);
}

// False leaves the window in `landing`, to be tried again by the next poll or given up by
// abandonLanding. The host must still be admitted and in the container recorded at engagement.
bool TabDrag::landTarget(WindowNumber window, const TabDragTarget& target) {
    WindowManager& manager = manager_;
    const auto found = manager.model.tileHosts.find(window);
    if (found == manager.model.tileHosts.end() || found->second.space != target.space || !found->second.admitted)
        return false;
    std::shared_ptr<ManagedWindow> managed;
    for (const auto& [_, canvas] : manager.model.canvases) {
        for (const auto& w : canvas->windows)
            if (w->windowID == window) {
                managed = w;
                break;
            }
        if (managed) break;
    }
    if (!managed) return false;
    // The translation goes before the model changes. If it cannot be removed, native and presented
    // must keep differing, since the window is still shown displaced.
    if (!manager.context().spaceMover().translate(found->second.space, 0, 0)) return false;
    found->second.native = found->second.presented = target.frame;
    managed->lastManagedRect = target.frame;
    managed->stackResizeInset.reset();
    addMembership(window, target.space, target.home);
    return true;
}

// Marks the hosts of unlanded windows as not admitted, so that the next placement goes through
// admission again instead of trusting a position nobody confirmed. With `landing` empty it just
// ends the screen-update hold, which is how engage uses it.
void TabDrag::abandonLanding() {
    WindowManager& manager = manager_;
    auto& hold = manager.tileHosting.tabDrag;
    if (!hold) return;
    for (const auto& [window, target] : hold->landing) {
        const auto found = manager.model.tileHosts.find(window);
        if (found == manager.model.tileHosts.end() || found->second.space != target.space) continue;
        found->second.admitted = false;
        manager.context().logger().log(LogLevel::warn, "tab-drag: target move not landed by release wid=" +
                                                           std::to_string(window) + "; re-admit");
    }
    hold->landing.clear();
    releaseUpdateHold(*hold);
}

void TabDrag::scheduleReleasePoll() {
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    manager_.context().host().mainQueue().after(releaseInterval, [weak] {
        if (const auto strong = weak.lock()) strong->pollTabDragRelease();
    });
}

// Runs as a chain: each tick schedules the next while the button is down, and the first tick that
// finds it up ends the hold.
void TabDrag::pollRelease() {
    WindowManager& manager = manager_;
    ProcessContext& context = manager.context();
    Host& host = context.host();
    TileHostingState& state = manager.tileHosting;
    if (!state.tabDrag) return;
    const double now = host.processInfo().uptime();
    if (host.graphics().buttonState(EventSourceState::combinedSessionState, 0)) {
        const double seconds = now - state.tabDrag->engagedAt;
        // Elapsed time in ticks, not a count of polls. At 4.96 s it is 99, and 99 % 100 == 99
        // writes the line, with the seconds cut to 4.
        const auto ticks = static_cast<std::int64_t>(seconds * tabDragTicksPerSecond);
        if (ticks % tabDragStillHeldTicks == tabDragStillHeldTicks - 1)
            context.logger().log(LogLevel::info, "tab-drag: still held after " +
                                                     std::to_string(static_cast<std::int64_t>(seconds)) +
                                                     " s nsevent=" + std::to_string(host.graphics().pressedMouseButtons()));
        scheduleReleasePoll();
        return;
    }
    // Comes before the memberships are restored: it takes admission away from unlanded hosts,
    // which restoreExclusiveMembership then skips, and it ends the drag's own update hold before a
    // nested one begins.
    if (!state.tabDrag->landing.empty() || state.tabDrag->updatesHeld) abandonLanding();
    // A copy, because the keys, touched windows and held moves are still needed after the reset.
    const TabDragHold hold = *state.tabDrag;
    context.skyLight().withNestedUpdateHold([&] { restoreExclusiveMembership(hold); });
    // Cleared before the layout below, so that holdsDisplay and holdsNativeMove answer false by
    // then.
    state.tabDrag.reset();
    context.logger().log(LogLevel::info, "tab-drag: released after " +
                                             std::to_string(std::llround((now - hold.engagedAt) * 1000)) + " ms");
    manager.scheduleRefresh(true, true, releaseRefreshDelay);
    const StripLayout::Configuration layout = currentLayoutConfiguration(manager.settings());
    for (const SpaceKey& key : hold.keys) {
        const auto canvas = manager.model.canvases.find(key);
        if (canvas == manager.model.canvases.end()) continue;
        const auto display = displayInfoForUUID(context.displayModel(), key.displayUUID);
        if (!display) continue;
        pack(*canvas->second, layout, context.logger());
        manager.applyLayout(*canvas->second, *display, {}, false, true, std::nullopt);
        manager.grantFocusedDesktopCopy();
    }
    // A move set aside while held may have left its window away from its slot
    // (an application moving its own window meanwhile): look at each again,
    // as the observer would have without the hold.
    for (const auto& [window, element] : hold.heldMoves)
        manager.scheduleNativeRecheck(window, element, false, releaseRefreshDelay);
    // The same label that engage passed to suppressEnhancedUI.
    manager.endGestureSuppression("tab-drag");
}

// Undoes addMembership: each touched window should end up in its container and nowhere else.
void TabDrag::restoreExclusiveMembership(const TabDragHold& hold) {
    WindowManager& manager = manager_;
    ProcessContext& context = manager.context();
    SpaceMover& mover = context.spaceMover();
    for (WindowNumber window : hold.touched) {
        if (manager.tileHosting.tileOverviewHeld) continue;
        const auto tileHost = manager.model.tileHosts.host(window);
        // A host without admission is left to the admission path, which puts the window into its
        // container itself.
        if (!tileHost || !tileHost->admitted) continue;
        // Gone during the drag: nothing to return. An unreadable list counts as there.
        if (manager.windowQueries().windowIsOnscreen(window) == std::optional(false)) continue;
        if (mover.tileHostGate() && mover.asyncMoveGate())
            mover.performWithSpaceAndObjects(bridgedClass::addWindowsAndRemove, "initWithSpaceID:windows:options:",
                                             tileHost->space, WindowList{{window}}, SpaceMover::addAndRemoveOptions);
        const auto read = mover.bridgedSpacesForWindow(window);
        // With container 9 and home desktop 5, the drag left [5, 9] and the read must now be
        // exactly [9]. Otherwise the desktop copy stays recorded and the mismatch is logged.
        if (read == std::optional(std::vector<SpaceId>{tileHost->space})) {
            manager.clearDesktopCopy(window, "tab drag release");
        } else {
            context.logger().log(LogLevel::warn, "tab-drag: exclusive membership mismatch wid=" +
                                                     std::to_string(window) + " read=" + spacesRead(read) +
                                                     " want=[" + std::to_string(tileHost->space) + "]");
        }
    }
}

}  // namespace kestrune
