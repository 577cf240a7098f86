#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceCreator/SpaceCreator.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include <optional>
#include <string>
#include <vector>

// The tasks around an episode's restore: the restore once Mission Control has
// gone, the reactive entry and the exit work of the curtains. The curtains
// hold no covers yet, so nothing here waits for one to be painted.

namespace kestrune {

Task<> WindowManager::restoreWhenOverviewCloses(std::weak_ptr<WindowManager> manager) {
    double start = 0;
    if (auto self = manager.lock()) start = self->context().host().processInfo().uptime();
    else co_return;
    bool released = false;
    bool focusWaited = false;
    std::optional<double> restoreFailingSince;
    std::optional<double> showFailingSince;
    while (true) {
        if (co_await task::isCancelled()) co_return;
        double wait = 0;
        {
            auto self = manager.lock();
            if (!self) co_return;
            ProcessContext& context = self->context();
            Logger& logger = context.logger();
            MissionControlState& mc = self->missionControl;
            const double now = context.host().processInfo().uptime();
            const bool closed = !mc.overviewSwipeActive && SpaceCreator::isMissionControlShowing(context) != true &&
                                self->overviewShieldListed() == false;
            const auto reactive = mc.reactiveOverviewGeneration;
            if (!closed) {
                focusWaited = false;
                wait = now < start + 3 ? 0.025 : 0.3;
            } else if (!released && reactive) {
                logger.log(LogLevel::info, "JQX246-MC reactive close confirmed generation=" + std::to_string(*reactive));
                released = true;
                continue;
            } else {
                if (reactive)
                    logger.log(LogLevel::info, "JQX246-MC reactive restore begin generation=" + std::to_string(*reactive));
                if (!self->restoreTileOverviewFrames(mc.tileRecoveryForceEntryHome)) {
                    const double since = restoreFailingSince.value_or(now);
                    if (now - since >= 1) {
                        std::vector<WindowNumber> stamped;
                        for (const auto& [window, host] : self->model.tileHosts)
                            if (host.overviewGeneration == mc.tileOverviewGeneration) stamped.push_back(window);
                        for (WindowNumber window : stamped) self->abandonOverviewRestore(window, "restore failing");
                    }
                    restoreFailingSince = since;
                    wait = 0.15;
                } else {
                    bool proceed = true;
                    if (!self->showOverviewRestoredHosts()) {
                        const double since = showFailingSince.value_or(now);
                        if (now - since < 1) {
                            showFailingSince = since;
                            wait = 0.15;
                            proceed = false;
                        } else {
                            logger.log(LogLevel::warn,
                                       "tileHost: overview exit show failing; leaving it to placement generation=" +
                                           std::to_string(mc.tileOverviewGeneration));
                        }
                    }
                    if (proceed) {
                        if (reactive)
                            logger.log(LogLevel::info,
                                       "JQX246-MC reactive frames restored generation=" + std::to_string(*reactive));
                        self->tileHosting.tileOverviewHeld = false;
                        if (!self->handleFocusChanged(false) && !focusWaited) {
                            self->tileHosting.tileOverviewHeld = true;
                            focusWaited = true;
                            wait = 0.15;
                        } else {
                            self->finishOverviewRestore();
                            auto completions = std::move(mc.tileRecoveryCompletions);
                            mc.tileRecoveryCompletions.clear();
                            for (auto& completion : completions) completion();
                            co_return;
                        }
                    }
                }
            }
        }
        co_await task::sleep(wait);
    }
}

Task<> WindowManager::reactiveOverviewEntryRun(std::weak_ptr<WindowManager> manager, std::int64_t generation) {
    // Mission Control draws from the next turn on; the cover comes with the curtain.
    co_await task::yield();
    auto self = manager.lock();
    if (!self) co_return;
    MissionControlState& mc = self->missionControl;
    if (co_await task::isCancelled() || mc.reactiveOverviewGeneration != generation) {
        if (mc.reactiveOverviewGeneration == generation) mc.reactiveOverviewEntryTask.reset();
        co_return;
    }
    Logger& logger = self->context().logger();
    if (self->overviewShieldListed() == true) {
        std::vector<WindowNumber> windows;
        for (const auto& [window, host] : self->model.tileHosts)
            if (host.overviewGeneration == generation && host.admitted && self->overviewApplicationVisible(host.pid))
                windows.push_back(window);
        std::vector<WindowNumber> failed;
        for (WindowNumber window : windows)
            if (!self->releaseTileHost(window, std::nullopt, false, 0, true, {})) failed.push_back(window);
        for (WindowNumber window : failed) self->backOffUnconfirmedPlacement(window, "overview release");
        logger.log(LogLevel::info, "JQX246-MC reactive release complete generation=" + std::to_string(generation) +
                                       " success=" + (failed.empty() ? "true" : "false") + " fade=false");
    } else {
        self->reactiveMissionControlCurtain().cleanUp(self->context(), std::nullopt, true);
        logger.log(LogLevel::info,
                   "JQX246-MC reactive entry ended during capture generation=" + std::to_string(generation));
    }
    self->scheduleTileRecovery(generation, false, {});
    if (mc.reactiveOverviewGeneration == generation) mc.reactiveOverviewEntryTask.reset();
}

Task<> WindowManager::reactiveExitRefreshRun(std::weak_ptr<WindowManager> manager, std::int64_t generation) {
    while (true) {
        auto self = manager.lock();
        if (!self) co_return;
        if (self->missionControl.reactiveOverviewGeneration != generation || !self->refreshing.refreshWork) break;
        self.reset();
        co_await task::sleep(0.025);
    }
    co_await task::sleep(0.016);
    auto self = manager.lock();
    if (!self || self->missionControl.reactiveOverviewGeneration != generation) co_return;
    JQX246MissionControlCurtain& curtain = self->reactiveMissionControlCurtain();
    const std::uint64_t exitCover = 2 * static_cast<std::uint64_t>(generation) + 1;
    const bool opaque = curtain.generation == exitCover && curtain.exitCoverOpaque;
    Logger& logger = self->context().logger();
    logger.log(LogLevel::info, "JQX246-MC reactive refresh complete generation=" + std::to_string(generation) +
                                   " fade=" + (opaque ? "true" : "false"));
    curtain.beginExitFade(self->context(), exitCover);
    self->missionControl.reactiveOverviewGeneration.reset();
}

Task<> WindowManager::physicalExitFadeRun(std::weak_ptr<WindowManager> manager, std::uint64_t tap) {
    while (true) {
        if (co_await task::isCancelled()) co_return;
        auto self = manager.lock();
        if (!self) co_return;
        const JQX246MissionControlCurtain& curtain = self->physicalMissionControlCurtain();
        if (curtain.generation != tap || !curtain.exitCoverOpaque || !self->refreshing.refreshWork) break;
        self.reset();
        co_await task::sleep(0.025);
    }
    if (co_await task::isCancelled()) co_return;
    {
        auto self = manager.lock();
        if (!self) co_return;
        const JQX246MissionControlCurtain& curtain = self->physicalMissionControlCurtain();
        if (curtain.generation != tap || !curtain.exitCoverOpaque) co_return;
    }
    co_await task::sleep(0.016);
    if (co_await task::isCancelled()) co_return;
    if (auto self = manager.lock())
        self->physicalMissionControlCurtain().beginExitFade(self->context(), tap);
}

}  // namespace kestrune
