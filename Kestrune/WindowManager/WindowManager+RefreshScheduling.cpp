/*
 * Decides when refreshes run. Requests are merged into a single delayed item on the main queue,
 * which puts itself off while scrolling or navigation is in motion and then calls refresh with the
 * merged flags. A second, independent series of sweeps repeats refreshes for windows whose
 * admission was deferred. Both keep their state in the shared RefreshState, and the sweeps carry a
 * generation number that makes superseded ones stop.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr double parkDelay = 0.05;
// Thirty deferrals of 0.05 seconds bound the wait for motion to roughly 1.5 seconds. A held mouse
// button or a freshly presented scene can extend it.
constexpr std::int64_t parkLimit = 30;
constexpr double sceneFreshSeconds = 0.5;

}  // namespace

// The earliest deadline wins, and the flags of all requests are kept. With an item due at 10.3, a
// request due at 10.6 only adds its flags, while one due at 10.2 cancels the item and replaces it.
// During a window send the request is dropped, flags included.
void WindowManager::scheduleRefresh(bool tilesNew, bool syncsFocus, double delay) {
    if (desktops.isSendingWindow) return;
    RefreshState& r = refreshing;
    r.refreshTilesNew = r.refreshTilesNew || tilesNew;
    r.refreshSyncsFocus = r.refreshSyncsFocus || syncsFocus;
    MainQueue& queue = context_.host().mainQueue();
    const double deadline = queue.now() + delay;
    if (r.refreshDeadline && *r.refreshDeadline <= deadline) {
        // An ordinary request merged into the heal refresh makes it ordinary.
        focus.navHealRefresh.reset();
        return;
    }
    r.refreshDeadline = deadline;
    if (r.refreshWork) r.refreshWork->cancel();
    // The queued item holds only a weak reference, so it doesn't keep the manager alive and does
    // nothing once the manager is gone.
    std::weak_ptr<WindowManager> weak = weak_from_this();
    r.refreshWork = queue.after(delay, [weak] {
        if (auto self = weak.lock()) self->runScheduledRefresh();
    });
}

// Schedules nothing if both lists are unchanged. Their order counts too, so a mere reordering is
// enough for a refresh.
void WindowManager::refreshAfterUnplacedReconcile(const Canvas& canvas, const Canvas::WindowList& before,
                                                  const Canvas::WindowList& tiledBefore) {
    // A window whose application the reconcile found shown again keeps its
    // place in the list but is tiled now, and nothing has placed it.
    if (canvas.windows == before && canvas.tiledWindows() == tiledBefore) return;
    // The refresh's own reconcile finds the window already tiled, so it would
    // not know the keyboard went there before the strip had it.
    const auto keyboard = keyboardWindow();
    const bool tookKeyboard =
        keyboard && canvas.containsWindow(keyboard->second) &&
        std::none_of(before.begin(), before.end(), [&](const Canvas::WindowRef& w) { return w->windowID == keyboard->second; });
    scheduleRefresh(false, tookKeyboard, 0);
}

void WindowManager::runScheduledRefresh() {
    Host& host = context_.host();
    RefreshState& r = refreshing;
    const double now = host.processInfo().uptime();
    const bool mouseDown = (host.graphics().pressedMouseButtons() & 1U) != 0;
    SnapshotScrollController& snapshot = snapshotScroll();
    const double age = snapshot.secondsSinceLastPresentation();

    // Gives up on scenes that have presented nothing for over half a second once the deferrals are
    // used up. This has to precede the next activity check, which would otherwise still see them.
    if (snapshot.isActive() && !mouseDown && age > sceneFreshSeconds && r.refreshMotionDeferrals >= parkLimit)
        snapshot.abandonActiveScenes();

    const auto isHealItem = [&] {
        const bool workSet = r.refreshWork.has_value() && static_cast<bool>(*r.refreshWork);
        const bool healSet = focus.navHealRefresh.has_value() && static_cast<bool>(*focus.navHealRefresh);
        if (!workSet || !healSet) return workSet == healSet;
        return *r.refreshWork == *focus.navHealRefresh;
    };
    // The old deadline has to be cleared first: it has already passed, so scheduleRefresh would
    // take it for an earlier pending item and queue nothing. Passing false twice loses nothing, as
    // the merged flags stay in RefreshState.
    const auto repark = [&] {
        r.refreshMotionDeferrals += 1;
        r.refreshWork.reset();
        r.refreshDeadline.reset();
        scheduleRefresh(false, false, parkDelay);
    };

    if (snapshot.isActive() && (mouseDown || age <= sceneFreshSeconds || r.refreshMotionDeferrals < parkLimit)) {
        // Noted before reparking replaces refreshWork; the new item then takes over the heal mark.
        const bool wasNavHeal = isHealItem();
        repark();
        if (wasNavHeal) focus.navHealRefresh = r.refreshWork;
        return;
    }
    const bool moving = context_.hostGlide().isActive() || now < context_.deadlines().navigationActiveUntil;
    if (context_.benchSwitches().isOn(BenchSwitch::navrefreshdefer) && r.refreshMotionDeferrals < parkLimit &&
        moving) {
        repark();
        focus.navHealRefresh = r.refreshWork;
        return;
    }

    // Whether this item is the heal refresh is noted before its fields are
    // cleared, so the refresh it runs still knows.
    const bool heal = r.refreshWork && focus.navHealRefresh && *r.refreshWork == *focus.navHealRefresh;
    // Everything is cleared before the refresh runs, so a request made during it queues a new item
    // instead of merging into the one being served.
    r.refreshMotionDeferrals = 0;
    r.refreshWork.reset();
    r.refreshDeadline.reset();
    const bool tilesNew = std::exchange(r.refreshTilesNew, false);
    const bool syncsFocus = std::exchange(r.refreshSyncsFocus, false);
    if (desktops.isSendingWindow) return;
    // With refreshWork already empty, this flag is how the refresh learns that it is the heal one.
    // It is lowered straight afterwards so that later refreshes don't inherit it.
    r.runningNavHeal = heal;
    refresh(tilesNew, syncsFocus, std::nullopt);
    r.runningNavHeal = false;
}

// Runs one pass and decides on the next. Starting at 3, passes counts down through 2 to 1, so a
// series makes three refreshes. If the last one finds the deferred set grown, a new round of three
// over all displays follows; otherwise the series ends.
void WindowManager::runSettleSweep(std::uint64_t generation, DisplayScope scope, std::int64_t passes, double delay) {
    RefreshState& r = refreshing;
    if (r.settleReconcileGeneration != generation) return;
    const auto endSeries = [&] {
        // An empty work slot is what marks the series as over, so the next one starts with its own
        // set of seen windows.
        r.settleReconcileWork.reset();
        r.settleReconcileScope.reset();
        r.deferredAdmissionIDs.clear();
        r.settleDeferredAdmissionSeen.clear();
    };
    if (desktops.isSendingWindow) {
        endSeries();
        return;
    }
    refresh(true, false, scope);
    // The refresh can itself schedule a sweep, which raises the generation. Continuing here would
    // then replace that newer sweep with this older series.
    if (r.settleReconcileGeneration != generation) return;
    const bool grew = WindowAdmission::recordDeferredCandidates(r.deferredAdmissionIDs, r.settleDeferredAdmissionSeen);
    if (const auto& limelight = collaborators.limelight) limelight->resumeAfterQuiet();
    scheduleContentRefresh(0.45);
    if (passes >= 2)
        scheduleDeferredSweep(std::move(scope), passes - 1, delay);
    else if (grew)
        scheduleDeferredSweep(std::nullopt, 3, 0.3);
    else
        endSeries();
}

// Replaces a waiting sweep and widens its scope instead of losing it. Scopes A and B become A and
// B together; if either side has no scope, the result covers all displays. A sweep that continues
// its own series comes through here too, with its work slot still set, and so keeps the seen set.
void WindowManager::scheduleDeferredSweep(DisplayScope scope, std::int64_t passes, double delay) {
    RefreshState& r = refreshing;
    const bool pending = r.settleReconcileWork.has_value();
    if (pending) {
        if (r.settleReconcileScope && scope)
            scope->insert(r.settleReconcileScope->begin(), r.settleReconcileScope->end());
        else
            scope.reset();
    }
    r.settleReconcileScope = scope;
    r.settleReconcileGeneration += 1;
    if (r.settleReconcileWork) r.settleReconcileWork->cancel();
    // Only a new series takes the current deferred windows as already seen, so growth is measured
    // from its start.
    if (!pending) r.settleDeferredAdmissionSeen = r.deferredAdmissionIDs;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    const std::uint64_t generation = r.settleReconcileGeneration;
    r.settleReconcileWork = context_.host().mainQueue().after(delay, [weak, generation, scope, passes, delay] {
        if (auto self = weak.lock()) self->runSettleSweep(generation, scope, passes, delay);
    });
}

}  // namespace kestrune
