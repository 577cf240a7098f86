/*
 * Carries hosted windows through Mission Control. Opening removes the chrome and then either
 * leaves a running episode alone or begins one: it takes a new generation, saves where the showing
 * windows were and starts the entry task. Closing hands a held episode to the recovery task, which
 * restores through the manager and frees its slot. The generation number ties the steps together,
 * and finishOverviewRestore moves it on so that a recovery carrying the old number stops. Desktop
 * transitions are suspended while an episode runs and resumed at its end.
 */
#include "Kestrune/TileHosting/OverviewEpisode.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>
#include <vector>

namespace kestrune {

// An application the workspace does not know counts as not visible, like one that is hidden or has
// terminated.
bool OverviewEpisode::applicationVisible(Pid pid) {
    const auto app = manager_.context().host().workspace().application(pid);
    return app && !app->terminated && !app->hidden;
}

bool OverviewEpisode::isShowing(const TileHost& host) { return host.admitted && applicationVisible(host.pid); }

// The hosts are copied out first, so the calls to the mover do not run inside a loop over the map.
// Each is then looked up again by number before its flag is set, since its entry may have gone by
// then.
void OverviewEpisode::hideDesktopCopyHosts() {
    SpaceMover& mover = manager_.context().spaceMover();
    std::vector<TileHost> copies;
    for (const auto& [window, host] : manager_.model.tileHosts)
        if (host.desktopCopy || host.desktopCopyPending) copies.push_back(host);
    for (const TileHost& host : copies) {
        if (mover.tileHostGate())
            mover.performWithObject("SLSBridgedHideSpacesOperation", "initWithSpaces:",
                                    BridgeSpaceList{{host.space}});
        if (auto live = manager_.model.tileHosts.find(host.windowID); live != manager_.model.tileHosts.end())
            live->second.hidden = true;
    }
}

void OverviewEpisode::resumeDesktopTransitions() { manager_.desktopTransition().suspended = false; }

// Serves both directions: the presence record and the scratchpad are told first, then a close
// takes its own path. On an open, the early returns sort out an episode already held, a
// preparation or recovery under way, and no showing host. What remains becomes a reactive episode.
void OverviewEpisode::missionControlOpened(bool open) {
    ProcessContext& context = manager_.context();
    context.missionControlPresence() = {open, context.host().processInfo().uptime()};
    manager_.scratchpadMissionControlChanged(open, true);
    if (!open) {
        missionControlClosed();
        return;
    }
    Logger& logger = context.logger();
    logger.log(LogLevel::info,
               "stacks: mission control open hides chrome; matched " + MissionControlLabelOverlay::shieldWindowSummary(context));
    manager_.exitZoom("mission control");
    manager_.removeAllStackChrome();
    manager_.dragCue().hide();
    manager_.hideResizeTint();
    manager_.snapshotScroll().abandonActiveScenes();

    MissionControlState& mc = manager_.missionControl;
    TileHostingState& hosting = manager_.tileHosting;
    auto& hosts = manager_.model.tileHosts;
    // An owner left from an earlier generation does not match and logs no arrangement. The list
    // holds just the hosts stamped with the current generation.
    if (mc.physicalOverviewOwner && mc.physicalOverviewOwner->overviewGeneration == mc.tileOverviewGeneration) {
        std::vector<WindowNumber> ids;
        for (const auto& [window, host] : hosts)
            if (host.overviewGeneration == mc.tileOverviewGeneration) ids.push_back(window);
        manager_.physicalMissionControlCurtain().logNativeArrangementFirstRead(context,
                                            mc.physicalOverviewOwner->tapGeneration, ids);
    }
    JQX246MissionControlCurtain& reactive = manager_.reactiveMissionControlCurtain();
    // An episode is already held, so the frames and homes it saved must not be overwritten by a
    // second entry.
    if (hosting.tileOverviewHeld) {
        reactive.clearPendingPlates(context);
        return;
    }
    // Set ahead of the two checks below, so their early returns leave the transitions suspended
    // too. The close lifts this when no episode is held, the restore when one is.
    manager_.desktopTransition().suspended = true;
    if (mc.physicalOverviewPreparationTask || mc.tileRecoveryTask) {
        reactive.clearPendingPlates(context);
        return;
    }
    // One admitted host of a visible application is enough to need an episode. With none, there is
    // nothing to take out and put back.
    bool showing = false;
    for (const auto& [window, host] : hosts)
        if (isShowing(host)) {
            showing = true;
            break;
        }
    if (!showing) {
        reactive.clearPendingPlates(context);
        return;
    }

    // A reactive entry: Mission Control opened without a preparation.
    manager_.physicalMissionControlCurtain().cleanUp(context, 0, true);
    mc.physicalOverviewOwner.reset();
    hosting.tileOverviewHeld = true;
    manager_.revokeFocusDesktopCopies("overview", std::nullopt, std::nullopt, std::nullopt);
    hideDesktopCopyHosts();
    manager_.publishEdgeZones();
    // Moving from 4 to 5 makes the episode 5, and a recovery still carrying 4 ends at its
    // generation check.
    const std::int64_t generation = ++mc.tileOverviewGeneration;
    reactive.cleanUp(context, 0, true);
    // Marks this generation as reactive: its recovery skips the settle time, and its restore ends
    // with the reactive refresh instead of the curtain fade.
    mc.reactiveOverviewGeneration = generation;
    logger.log(LogLevel::info, "JQX246-MC reactive open detected generation=" + std::to_string(generation));
    // The window numbers are gathered first because the loop that follows stores into the same
    // map.
    std::vector<WindowNumber> ids;
    for (const auto& [window, host] : hosts) ids.push_back(window);
    for (WindowNumber window : ids) {
        auto host = hosts.host(window);
        if (!host || !isShowing(*host)) continue;
        // Frame and home are kept as they were at entry. Clearing the restore home keeps a value
        // from an earlier episode from carrying over into this one.
        host->overviewFrame = host->native;
        host->overviewHome = host->key;
        host->overviewRestoreHome.reset();
        host->overviewGeneration = generation;
        hosts.store(*host);
        context.hostGlide().forget(host->space);
    }
    // The task sits in its slot before it starts, so code that tests the slot already sees it. It
    // gets a weak pointer and does not keep the manager alive.
    mc.reactiveOverviewEntryTask = WindowManager::reactiveOverviewEntryRun(manager_.weak_from_this(), generation);
    mc.reactiveOverviewEntryTask->start(context.host().mainQueue());
}

// While an episode is held, its end is left to a task and the transitions stay suspended until the
// restore. With no episode held they resume right here.
void OverviewEpisode::missionControlClosed() {
    manager_.scheduleStackChromeAudit("mission-control-close", chromeAuditDelay, chromeAuditBudget);
    MissionControlState& mc = manager_.missionControl;
    if (manager_.tileHosting.tileOverviewHeld) {
        // A running entry or recovery task sees the episode through itself.
        if (!mc.tileRecoveryTask && !mc.reactiveOverviewEntryTask)
            scheduleTileRecovery(mc.tileOverviewGeneration, false, {});
        return;
    }
    resumeDesktopTransitions();
    // A window dragged onto another Desktop of its own display inside Mission
    // Control moves with no event at all; without an episode whose end
    // refreshes, look at the current Desktops once here.
    manager_.scheduleRefresh(false, false, closeRefreshDelay);
    DesktopState& desktops = manager_.desktops;
    ProcessContext& context = manager_.context();
    if (desktops.pendingActivationFollow && !desktops.activationFollowTask &&
        !JQX246MissionControlCurtain::probeEnabled(context.host().processInfo().environment())) {
        manager_.startActivationFollowPoll();
    }
}

// One recovery runs at a time and later requests join it. Their force flag is combined by or, so a
// later false cannot undo an earlier true, and their completion is queued. Their generation is not
// taken over: the running task keeps its own.
void OverviewEpisode::scheduleTileRecovery(std::int64_t generation, bool forceEntryHome,
                                           std::function<void()> completion) {
    MissionControlState& mc = manager_.missionControl;
    if (mc.tileRecoveryTask) {
        mc.tileRecoveryForceEntryHome = mc.tileRecoveryForceEntryHome || forceEntryHome;
        if (completion) mc.tileRecoveryCompletions.push_back(std::move(completion));
        return;
    }
    mc.tileRecoveryForceEntryHome = forceEntryHome;
    if (completion) mc.tileRecoveryCompletions.push_back(std::move(completion));
    // Recorded before the start, because finishTileRecovery compares against it and ignores a
    // number that differs.
    mc.tileRecoveryGeneration = generation;
    mc.tileRecoveryTask = recoveryRun(manager_.weak_from_this(), generation);
    mc.tileRecoveryTask->start(manager_.context().host().mainQueue());
}

// A late finish with another generation leaves the current recovery's slot and completions alone.
// Completions are cleared here without being called, so one that is to run must have run before
// this point.
void OverviewEpisode::finishTileRecovery(std::int64_t generation) {
    MissionControlState& mc = manager_.missionControl;
    if (generation != mc.tileRecoveryGeneration) return;
    mc.tileRecoveryTask.reset();
    mc.tileRecoveryForceEntryHome = false;
    mc.tileRecoveryCompletions.clear();
}

// The manager is locked in short scopes and not held across a wait, so it can go away in the
// meantime; the coroutine then ends without touching it.
Task<> OverviewEpisode::recoveryRun(std::weak_ptr<WindowManager> manager, std::int64_t generation) {
    bool reactive = false;
    if (auto self = manager.lock()) reactive = self->missionControl.reactiveOverviewGeneration == generation;
    else co_return;
    // A reactive episode skips the 0.75 s settle. Cancellation is read after the sleep, so a
    // cancel during the wait is seen before the restore begins.
    if (!reactive) co_await task::sleep(recoverySettleSeconds);
    const bool cancelled = co_await task::isCancelled();
    {
        auto self = manager.lock();
        if (!self) co_return;
        // The slot must be freed on this path too, or later requests would queue behind a task
        // that has already ended.
        if (cancelled || generation != self->missionControl.tileOverviewGeneration) {
            self->finishTileRecovery(generation);
            co_return;
        }
    }
    co_await WindowManager::restoreWhenOverviewCloses(manager);
    if (auto self = manager.lock()) self->finishTileRecovery(generation);
}

void OverviewEpisode::finishOverviewRestore() {
    MissionControlState& mc = manager_.missionControl;
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    // Both are copied before the fields change: the owner is reset below, yet it still decides
    // which closing task runs.
    const std::optional<std::int64_t> reactive = mc.reactiveOverviewGeneration;
    const auto owner = mc.physicalOverviewOwner;
    JQX246MissionControlCurtain& physical = manager_.physicalMissionControlCurtain();
    bool cleaned = true;
    // An opaque exit cover held for this owner's tap stays up for the fade task to deal with. In
    // other cases the curtain is cleaned up now.
    if (owner && physical.generation == owner->tapGeneration && physical.exitCoverOpaque) cleaned = false;
    else physical.cleanUp(context, 0, true);

    resumeDesktopTransitions();
    manager_.tileHosting.tileOverviewHeld = false;
    mc.physicalOverviewOwner.reset();
    // Turns away late steps of this episode: once 5 becomes 6, a recovery carrying 5 fails its
    // check.
    mc.tileOverviewGeneration += 1;
    manager_.publishEdgeZones();
    // The delay of 0.15 s applies when the episode was not reactive and the curtain is already
    // cleaned. A reactive exit or a fade still to come refreshes without delay.
    manager_.scheduleRefresh(false, false, !reactive && cleaned ? 0.15 : 0);

    MainQueue& queue = context.host().mainQueue();
    if (reactive) {
        Task<> exit = WindowManager::reactiveExitRefreshRun(manager_.weak_from_this(), *reactive);
        exit.start(queue);
    } else if (owner && !cleaned) {
        Task<> fade = WindowManager::physicalExitFadeRun(manager_.weak_from_this(), owner->tapGeneration);
        fade.start(queue);
    }
    if (manager_.collaborators.border) manager_.collaborators.border->update(BorderController::reread);
    // Bound by reference, so the reset clears the manager's own pending follow and the close does
    // not act on it later.
    if (auto& pending = manager_.desktops.pendingActivationFollow) {
        logger.log(LogLevel::info,
                   "tileHost: dropping activation follow deferred across Mission Control pid=" + std::to_string(*pending));
        pending.reset();
    }
}

}  // namespace kestrune
