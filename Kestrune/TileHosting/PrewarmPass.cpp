/*
 * Runs one background pass from scheduling to follow-up. `schedule` keeps at most one timer, which
 * ends in `runPass`; that checks the gates, asks `shouldWait`, gathers candidates and verdicts,
 * inserts the ready windows into their canvases and then arranges each changed canvas once.
 * `order` decides where a Desktop's strip order comes from and remembers the answer in the
 * manager's prewarm state, so it has to be asked before windows are inserted. That state also
 * holds the earliest time of the next pass, which `schedule` respects whatever delay it is given.
 */
#include "Kestrune/TileHosting/Prewarm.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/SnapshotScrollController.hpp"

#include <algorithm>
#include <set>

// The prewarm pass, a little after each refresh: candidates and verdicts,
// the ready windows adopted where a first visit would put them, each changed
// canvas arranged into hidden hosts, and the next pass planned.

namespace kestrune {

namespace {

constexpr double prewarmGateClosedSeconds = 5;
// Outweighs the shorter delay below: a pass held back at uptime 100 sets the earliest time to 101,
// so the 0.5 second request still waits about one second.
constexpr double prewarmWaitSeconds = 1;
constexpr double prewarmWaitDelay = 0.5;
constexpr double prewarmWorkLeftSeconds = 0.25;
constexpr double prewarmIdleSeconds = 5;
// On screen only, desktop elements excluded.
constexpr std::uint32_t prewarmOnScreenOptions = 17;

}  // namespace

void Prewarm::schedule(WindowManager& manager, double delay) {
    PrewarmState& state = manager.prewarm;
    // A pending pass keeps its time.
    if (state.prewarmWork) return;
    Host& host = manager.context().host();
    // The longer of the two waits counts. With the next pass allowed at 105 and the uptime at 102,
    // a delay of 1 becomes 3 seconds; an allowed time already past leaves the delay unchanged.
    const double wait = std::max(delay, state.prewarmNextAllowed - host.processInfo().uptime());
    // A weak reference, so a pending timer doesn't keep the manager alive; once the manager is
    // gone the timer does nothing.
    std::weak_ptr<WindowManager> weak = manager.weak_from_this();
    state.prewarmWork = host.mainQueue().after(std::max(wait, 0.0), [weak] {
        if (auto strong = weak.lock()) strong->runPrewarmPass();
    });
}

// True as soon as one activity is found that a pass could disturb. The manager's own state is
// asked first and the on-screen window list last, so the list is read only when nothing else holds
// the pass.
bool Prewarm::shouldWait(WindowManager& manager) {
    if (!manager.isSessionActive()) return true;
    const MissionControlState& missionControl = manager.missionControl;
    if (manager.tileHosting.tileOverviewHeld || missionControl.tileRecoveryTask ||
        missionControl.physicalOverviewPreparationTask || missionControl.reactiveOverviewGeneration ||
        missionControl.reactiveOverviewEntryTask)
        return true;
    if (!manager.tileSpaceSwitches().empty()) return true;
    if (manager.desktops.isSendingWindow || manager.desktops.creatingDesktop) return true;
    if (manager.drag.userTitleDrag || manager.chordDrag() || manager.tileHosting.dragSettleMotion ||
        !manager.drag.dragSettleWork.empty())
        return true;
    if (manager.snapshotScroll().isActive()) return true;
    ProcessContext& context = manager.context();
    Host& host = context.host();
    if (host.graphics().pressedMouseButtons() != 0) return true;
    if (host.processInfo().uptime() < context.deadlines().pollQuietUntil) return true;
    // An unreadable list does not hold the pass.
    const auto list = host.graphics().windowList(prewarmOnScreenOptions, 0);
    if (const auto* entries = list ? list->asArray() : nullptr) {
        for (const PlistValue& entry : *entries)
            if (const auto* dictionary = entry.asDictionary();
                dictionary && MissionControlLabelOverlay::isExposeShieldWindow(host.processInfo(), *dictionary))
                return true;
    }
    return false;
}

// Chooses between the saved order, the live windows and a pending order, and returns where the
// choice came from. `runPass` needs the source for its insertions, while `arrange` calls this just
// for its effect on the pending arrangement.
StripPlacement::FirstVisitOrderSource Prewarm::order(WindowManager& manager, const Canvas& canvas) {
    auto& pendingOrders = manager.refreshing.pendingArrangement;
    auto& sources = manager.prewarm.prewarmOrderSources;
    const auto pending = pendingOrders.find(canvas.key);
    const auto known = sources.find(canvas.key);
    std::optional<std::vector<std::uint32_t>> saved;
    // Saved state is read only for a Desktop with no known source, no pending order and an empty
    // canvas. Once windows have been inserted this no longer holds, which is why `runPass` calls
    // here before its insertion loop.
    if (known == sources.end() && pending == pendingOrders.end() && canvas.windows.empty())
        saved = manager.stateMemory().windowIDs(canvas.key.text());
    std::vector<std::uint32_t> live;
    for (const auto& window : canvas.windows) live.push_back(window->windowID);
    std::optional<std::vector<std::uint32_t>> pendingOrder;
    if (pending != pendingOrders.end())
        pendingOrder = std::vector<std::uint32_t>(pending->second.begin(), pending->second.end());
    std::optional<StripPlacement::FirstVisitOrderSource> source;
    if (known != sources.end()) source = known->second;
    const auto chosen = StripPlacement::prewarmOrder(saved, live, pendingOrder, source);
    // Remembered per Desktop, so later calls pass the earlier source back in instead of starting
    // afresh.
    sources[canvas.key] = chosen.source;
    if (chosen.source == StripPlacement::FirstVisitOrderSource::automatic && chosen.order)
        manager.setPendingArrangement(std::vector<WindowNumber>(chosen.order->begin(), chosen.order->end()),
                                      canvas.key, StripPlacement::FirstVisitOrderSource::automatic);
    return chosen.source;
}

void Prewarm::runPass(WindowManager& manager) {
    ProcessContext& context = manager.context();
    ProcessInfo& info = context.host().processInfo();
    PrewarmState& state = manager.prewarm;
    const double now = info.uptime();
    // Cleared before any return, because `schedule` does nothing while work is set and the calls
    // further down would otherwise plan no pass.
    state.prewarmWork.reset();
    if (info.osVersion().major < 27 || !manager.tileHostingAvailable() || !context.axPrivate().hasRemoteTokenFunctions()) {
        // The next refresh asks again.
        state.prewarmNextAllowed = now + prewarmGateClosedSeconds;
        return;
    }
    if (shouldWait(manager)) {
        state.prewarmNextAllowed = now + prewarmWaitSeconds;
        schedule(manager, prewarmWaitDelay);
        return;
    }

    WindowManager::PrewarmGathering gathering = candidates(manager, now);
    WindowManager::PrewarmVerdicts ready = verdicts(manager, gathering.candidates, now);
    // Keeps each candidate's place in the gathered list, so the verdicts can be put back into that
    // order.
    std::map<WindowNumber, std::size_t> candidateOrder;
    for (std::size_t i = 0; i < gathering.candidates.size(); ++i)
        candidateOrder.try_emplace(gathering.candidates[i].wid, i);
    const auto positionOf = [&](WindowNumber wid) {
        const auto found = candidateOrder.find(wid);
        // A window not among the candidates gets position 0 and so sorts to the front.
        return found == candidateOrder.end() ? std::size_t{0} : found->second;
    };

    Natives natives;
    std::set<SpaceKey> created;
    const Settings& settings = manager.settings();
    for (auto& [key, desktop] : ready.ready) {
        // Creates an empty entry when the Desktop has no canvas yet; the key is noted in `created`
        // so the canvas can be removed again if it ends up empty.
        auto& canvasEntry = manager.model.canvases[key];
        if (!canvasEntry) {
            created.insert(key);
            canvasEntry = std::make_shared<Canvas>(key);
        }
        Canvas& canvas = *canvasEntry;
        // With candidates 40, 12, 33 and ready windows 33, 40, the result is 40, 33. The insertion
        // loop below relies on this, as each window is placed relative to those before it.
        std::stable_sort(desktop.windows.begin(), desktop.windows.end(), [&](const auto& a, const auto& b) {
            return positionOf(a.window->windowID) < positionOf(b.window->windowID);
        });
        // With no focused window gathered for this Desktop, the first ready one takes the focus
        // and serves as the anchor for the insertions.
        if (!gathering.focused.contains(key) && !desktop.windows.empty())
            gathering.focused[key] = desktop.windows.front().window->windowID;
        std::optional<WindowNumber> focusedID;
        if (const auto focused = gathering.focused.find(key); focused != gathering.focused.end())
            focusedID = focused->second;
        const auto source = order(manager, canvas);
        std::int64_t siblingOffset = 0;
        for (Verdict::Ready& window : desktop.windows) {
            const WindowNumber wid = window.window->windowID;
            // `place` later reads the frame from here; a window without an admitted host and
            // without an entry fails there.
            natives[wid] = window.native;
            bool moved = false;
            if (const auto arrival = manager.model.moveArrivals.find(wid); arrival != manager.model.moveArrivals.end()) {
                moved = true;
                // An arrival counts once, so it is used up here unless it still has a target to
                // follow.
                if (!arrival->second.followTarget) manager.model.moveArrivals.erase(arrival);
            }
            const auto mode = moved ? settings.movedWindowPlacement() : settings.newWindowPlacement();
            std::vector<std::uint32_t> placementOrder;
            // The pending order may name windows that aren't in the canvas yet, so it takes
            // precedence over the live list. It is read again for each window because the previous
            // insertion may have changed it.
            if (const auto pending = manager.refreshing.pendingArrangement.find(key);
                pending != manager.refreshing.pendingArrangement.end())
                placementOrder.assign(pending->second.begin(), pending->second.end());
            else
                for (const auto& member : canvas.windows) placementOrder.push_back(member->windowID);
            const std::optional<std::uint32_t> focused =
                focusedID ? std::optional<std::uint32_t>(*focusedID) : std::nullopt;
            const auto inserted =
                StripPlacement::pendingInsert(placementOrder, source, wid, moved, focused, siblingOffset, mode);
            // Only an automatic order is written back; for another source the result serves just
            // to tell whether the placement mode applied.
            if (source == StripPlacement::FirstVisitOrderSource::automatic)
                manager.setPendingArrangement(std::vector<WindowNumber>(inserted.order.begin(), inserted.order.end()),
                                              key, StripPlacement::FirstVisitOrderSource::automatic);
            // The canvas list gets its own index, since it can differ from the pending order.
            // `arrange` later applies the pending order on top.
            std::vector<std::uint32_t> ids;
            for (const auto& member : canvas.windows) ids.push_back(member->windowID);
            const std::size_t at =
                std::min(StripPlacement::insertionIndex(ids, focused, siblingOffset, mode), canvas.windows.size());
            canvas.windows.insert(canvas.windows.begin() + static_cast<std::ptrdiff_t>(at), window.window);
            if (const auto group = manager.restoreGroupMembership(*window.window, canvas,
                                                                  desktop.display.mainAxis.mainExtent(window.native)))
                canvas.groupOf[wid] = *group;
            // The next window of this Desktop goes after this one.
            if (mode == StripPlacement::PlacementMode::afterFocused && inserted.usesPlacementMode) ++siblingOffset;
            if (window.stretched) {
                // One stretched window per lane.
                const LaneID lane = canvas.lane(wid);
                for (const auto& member : canvas.windows)
                    if (canvas.lane(member->windowID) == lane) canvas.soloStretched.erase(member->windowID);
                // Has to follow the loop: the window is already in the canvas and its own lane, so
                // an earlier insert would be erased again.
                canvas.soloStretched.insert(wid);
            }
        }
        // Keyed by Desktop, so a canvas already listed because closed windows were removed is
        // still arranged once, now with the new windows in it.
        gathering.arrange.insert_or_assign(key, desktop.display);
    }

    std::map<std::string, DisplayInfo> arranged;
    for (const auto& [key, display] : gathering.arrange) {
        const auto canvasEntry = manager.model.canvases.find(key);
        if (canvasEntry == manager.model.canvases.end()) continue;
        // A copy of the shared pointer, which keeps the canvas alive through `arrange` and past
        // the erase below.
        const auto canvas = canvasEntry->second;
        const auto focused = gathering.focused.find(key);
        arrange(manager, *canvas, display, natives,
                focused == gathering.focused.end() ? std::nullopt : std::optional(focused->second));
        // A canvas this pass made and could not fill is not kept.
        if (created.contains(key) && canvas->windows.empty()) {
            // `arrange` may have dropped every window after failures. The app-hide entries of the
            // key go with the canvas so none outlives it.
            manager.model.canvases.erase(key);
            manager.refreshing.appHideViews.erase(key);
            manager.refreshing.appHideRestores.erase(key);
        }
        // Keyed by display, so two Desktops arranged on one display lead to a single driver
        // preparation.
        arranged.insert_or_assign(display.uuid, display);
    }
    // So that switching to a prewarmed Desktop can animate.
    for (const auto& [uuid, display] : arranged) manager.desktopTransition().prepareDriver(display);

    // Deferred verdicts or a marker still pending mean work is left, so the next pass is planned
    // here.
    if (ready.deferred > 0 || gathering.moreWork) {
        state.prewarmNextAllowed = now + prewarmWorkLeftSeconds;
        schedule(manager, prewarmWorkLeftSeconds);
    } else {
        // No timer is set in this case; the time merely holds back the next `schedule` call. A
        // refresh two seconds later gets a pass about three seconds after that, unless it asks for
        // a longer delay.
        state.prewarmNextAllowed = now + prewarmIdleSeconds;
    }
}

}  // namespace kestrune
