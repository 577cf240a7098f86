/*
 * Runs the waiting parts of an overview episode as coroutines that lock the manager for a stretch
 * of work and check the generation again after a wait. entryRun awaits captureCover, then either
 * releases the episode's hosts and starts the fade or cleans the curtain up, and schedules
 * recovery in both cases. The two exit tasks poll until the layout refresh is done, pause briefly
 * and start the exit fade, each on its own curtain. The generation stored in the manager is the
 * shared state that tells a task whether its episode is still current.
 */
#include "Kestrune/TileHosting/ReactiveOverviewEntry.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

namespace {

// The physical curtain still carries the attempt with its exit cover up.
bool physicalCurtainCarries(WindowManager& manager, std::uint64_t tap) {
    // Both parts are needed: a matching generation alone could belong to a curtain whose exit
    // cover is not opaque.
    const JQX246MissionControlCurtain& curtain = manager.physicalMissionControlCurtain();
    return curtain.generation == tap && curtain.exitCoverOpaque;
}

}  // namespace

Task<bool> ReactiveOverviewEntry::captureCover(std::weak_ptr<WindowManager> manager, std::int64_t generation,
                                               bool exit) {
    auto self = manager.lock();
    if (!self) co_return false;
    ProcessContext& context = self->context();
    JQX246MissionControlCurtain& curtain = self->reactiveMissionControlCurtain();
    // The episode was replaced or ended before this task ran, so the pending plates are dropped
    // and no cover is begun.
    if (self->missionControl.reactiveOverviewGeneration != generation) {
        curtain.clearPendingPlates(context);
        co_return false;
    }
    const std::string phase = exit ? "exit" : "entry";
    // Episode 7 uses cover 14 on entry and 15 on exit, so a check against one never matches the
    // other.
    const std::uint64_t cover = exit ? exitCover(generation) : entryCover(generation);
    std::set<WindowNumber> windows;
    // Hosts marked with another generation, or with none, are left out of the capture.
    for (const auto& [window, host] : self->model.tileHosts)
        if (host.overviewGeneration == generation) windows.insert(window);
    curtain.cleanUp(context, 0, true);
    // The emptiness test comes first, so no cover is begun when the episode has no hosts.
    if (windows.empty() || !curtain.begin(cover)) {
        curtain.clearPendingPlates(context);
        co_return false;
    }
    context.logger().log(LogLevel::info, "JQX246-MC reactive " + phase + " capture begin generation=" +
                                             std::to_string(generation) + " cover=" + std::to_string(cover));
    const bool granted = self->screenRecordingGranted();
    std::vector<DisplayInfo> displays = DisplayInfo::all(context.displayModel());
    std::weak_ptr<WindowManager> weak = manager;
    // The callback holds the manager weakly and asks again whether the cover still fits, because
    // the shield or the episode can change while the capture runs.
    Task<bool> prepared = curtain.prepare(context, cover, std::move(displays), std::move(windows), granted, exit,
                                          std::nullopt,
                                          [weak, generation, exit] { return coverStillValid(weak, generation, exit); });
    // Gives up the strong reference before suspending, so this coroutine does not keep the manager
    // alive during the capture. The references taken from it above must not be used after this
    // point.
    self.reset();
    const bool painted = co_await std::move(prepared);
    // Locked again only for the log; the result is returned even if the manager is gone.
    if (auto again = manager.lock())
        again->context().logger().log(LogLevel::info, "JQX246-MC reactive " + phase + " cover " +
                                                          (painted ? "painted" : "unavailable") +
                                                          " generation=" + std::to_string(generation));
    co_return painted;
}

bool ReactiveOverviewEntry::coverStillValid(const std::weak_ptr<WindowManager>& manager, std::int64_t generation,
                                            bool exit) {
    auto self = manager.lock();
    if (!self || self->missionControl.reactiveOverviewGeneration != generation || !self->tileHosting.tileOverviewHeld)
        return false;
    // An unknown shield state fails the check in both directions. An entry cover needs a listed
    // shield, an exit cover needs one that is not listed.
    const auto shield = self->overviewShieldListed();
    return shield && *shield == !exit;
}

Task<> ReactiveOverviewEntry::entryRun(std::weak_ptr<WindowManager> manager, std::int64_t generation) {
    if (manager.expired()) co_return;
    const bool covered = co_await captureCover(manager, generation, false);
    // Awaited before the manager is locked, so no strong reference is held across the suspension.
    const bool cancelled = co_await task::isCancelled();
    auto self = manager.lock();
    if (!self) co_return;
    MissionControlState& mc = self->missionControl;
    if (cancelled || mc.reactiveOverviewGeneration != generation) {
        // Clears the task slot only while the episode is still this one; after a change of
        // generation the slot may already hold a newer task.
        if (mc.reactiveOverviewGeneration == generation) mc.reactiveOverviewEntryTask.reset();
        co_return;
    }
    ProcessContext& context = self->context();
    Logger& logger = context.logger();
    JQX246MissionControlCurtain& curtain = self->reactiveMissionControlCurtain();
    // The capture took time, so the shield is read again. If it is gone or unknown, hosts are not
    // released and the curtain is cleaned up.
    if (self->overviewShieldListed() == true) {
        std::vector<WindowNumber> windows;
        // The window numbers are gathered first, so the walk over tileHosts does not depend on
        // what a release does to that map.
        for (const auto& [window, host] : self->model.tileHosts)
            if (host.overviewGeneration == generation && host.admitted && self->overviewApplicationVisible(host.pid))
                windows.push_back(window);
        std::vector<WindowNumber> failed;
        // A failed release does not stop the others; the failures are backed off together once
        // every window has been tried.
        for (WindowNumber window : windows)
            if (!self->releaseTileHost(window, std::nullopt, false, 0, true, {})) failed.push_back(window);
        for (WindowNumber window : failed) self->backOffUnconfirmedPlacement(window, "overview release");
        logger.log(LogLevel::info, "JQX246-MC reactive release complete generation=" + std::to_string(generation) +
                                       " success=" + (failed.empty() ? "true" : "false") +
                                       " fade=" + (covered ? "true" : "false"));
        // Started after the releases, so the cover stays up while windows are changing hands. It
        // is called even when no cover was painted.
        curtain.beginFade(context, entryCover(generation));
    } else {
        curtain.cleanUp(context, 0, true);
        logger.log(LogLevel::info,
                   "JQX246-MC reactive entry ended during capture generation=" + std::to_string(generation));
    }
    // Needed on both paths: an entry that ended during the capture also relies on the recovery
    // scheduled here.
    self->scheduleTileRecovery(generation, false, {});
    if (mc.reactiveOverviewGeneration == generation) mc.reactiveOverviewEntryTask.reset();
}

Task<> ReactiveOverviewEntry::exitRefreshRun(std::weak_ptr<WindowManager> manager, std::int64_t generation) {
    if (manager.expired()) co_return;
    while (true) {
        auto self = manager.lock();
        if (!self) co_return;
        // Leaves the loop on a changed generation as well as on a finished refresh; the check
        // after the delay tells the two apart and ends a superseded task.
        if (self->missionControl.reactiveOverviewGeneration != generation || !self->refreshing.refreshWork) break;
        self.reset();
        co_await task::sleep(refreshPollSeconds);
    }
    co_await task::sleep(fadeDelaySeconds);
    auto self = manager.lock();
    if (!self || self->missionControl.reactiveOverviewGeneration != generation) co_return;
    JQX246MissionControlCurtain& curtain = self->reactiveMissionControlCurtain();
    // Goes only into the log; the fade below is requested either way.
    const bool opaque = curtain.generation == exitCover(generation) && curtain.exitCoverOpaque;
    self->context().logger().log(LogLevel::info, "JQX246-MC reactive refresh complete generation=" +
                                                     std::to_string(generation) + " fade=" + (opaque ? "true" : "false"));
    curtain.beginExitFade(self->context(), exitCover(generation));
    // Ends the episode. It comes last, because every check against this generation fails from here
    // on.
    self->missionControl.reactiveOverviewGeneration.reset();
}

// Here tap is the curtain's own generation and is compared directly, without the doubling used for
// reactive covers. Cancellation is checked after each sleep, before the manager is touched again.
Task<> ReactiveOverviewEntry::physicalExitFadeRun(std::weak_ptr<WindowManager> manager, std::uint64_t tap) {
    if (manager.expired()) co_return;
    while (true) {
        if (co_await task::isCancelled()) co_return;
        auto self = manager.lock();
        if (!self) co_return;
        if (!physicalCurtainCarries(*self, tap) || !self->refreshing.refreshWork) break;
        self.reset();
        co_await task::sleep(refreshPollSeconds);
    }
    if (co_await task::isCancelled()) co_return;
    {
        // The inner block drops the strong reference before the delay that follows.
        auto self = manager.lock();
        if (!self || !physicalCurtainCarries(*self, tap)) co_return;
    }
    co_await task::sleep(fadeDelaySeconds);
    if (co_await task::isCancelled()) co_return;
    if (auto self = manager.lock()) self->physicalMissionControlCurtain().beginExitFade(self->context(), tap);
}

}  // namespace kestrune
