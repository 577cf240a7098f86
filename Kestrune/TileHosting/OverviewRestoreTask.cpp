/*
 * Waits for an overview to close and then takes the episode apart in a fixed order: covers,
 * frames, containers, focus, completions. The coroutine is one loop in which each unmet condition
 * sleeps and starts again from the top, so an overview that reopens during a wait is noticed
 * before any window moves. A few locals carry progress between turns, while the episode itself
 * lives in the manager's state. The manager is held strongly only between suspensions.
 */
#include "Kestrune/TileHosting/OverviewRestoreTask.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/SpaceCreator/SpaceCreator.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace kestrune {

namespace {

// A property list number may be stored as real or integer, and both are accepted; a missing key or
// another type gives no value.
std::optional<double> topBandNumber(const PlistDictionary& bounds, const char* key) {
    const auto found = bounds.find(key);
    if (found == bounds.end()) return std::nullopt;
    if (const double* real = found->second.asReal()) return *real;
    if (const std::int64_t* whole = found->second.asInteger()) return static_cast<double>(*whole);
    return std::nullopt;
}

// The physical curtain's exit cover of the owning attempt is still being painted.
bool restorePhysicalCoverPainting(WindowManager& manager) {
    // The generations must match, so a cover belonging to another attempt does not hold this
    // restore back.
    const auto& owner = manager.missionControl.physicalOverviewOwner;
    const JQX246MissionControlCurtain& physical = manager.physicalMissionControlCurtain();
    return owner && physical.generation == owner->tapGeneration && physical.exitCoverPaintPending;
}

}  // namespace

std::optional<bool> OverviewRestoreTask::topBandOnScreen(ProcessContext& context) {
    const auto list = context.host().graphics().windowList(windowListOption::onScreenWithoutDesktop, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    // Checked for the whole list up front, because the loop below dereferences each dictionary
    // without testing it.
    for (const auto& entry : *entries)
        if (!entry.asDictionary()) return std::nullopt;
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context.displayModel());
    if (displays.empty()) return std::nullopt;
    for (const auto& entry : *entries) {
        const PlistDictionary& window = *entry.asDictionary();
        const auto owner = window.find("kCGWindowOwnerName");
        // An entry with another owner or none is skipped. Only for an entry with the matching
        // owner does an unreadable field make the whole answer unknown.
        if (owner == window.end() || !owner->second.asString() || *owner->second.asString() != "WindowManager")
            continue;
        const auto layer = window.find("kCGWindowLayer");
        if (layer == window.end() || !layer->second.asInteger()) return std::nullopt;
        if (*layer->second.asInteger() != 14) continue;
        const auto boundsEntry = window.find("kCGWindowBounds");
        const PlistDictionary* bounds = boundsEntry == window.end() ? nullptr : boundsEntry->second.asDictionary();
        if (!bounds) return std::nullopt;
        const auto x = topBandNumber(*bounds, "X"), y = topBandNumber(*bounds, "Y");
        const auto width = topBandNumber(*bounds, "Width"), height = topBandNumber(*bounds, "Height");
        if (!x || !y || !width || !height) return std::nullopt;
        for (const DisplayInfo& display : displays) {
            const Rect& full = display.frameFull;
            // On a display of 1512 by 982 at the origin, a band must be at least 1436.4 wide, less
            // than 491 high and within 2 points of the top left corner on each axis.
            if (*width >= 0.95 * full.width() && std::abs(*x - full.minX()) <= 2 && std::abs(*y - full.minY()) <= 2 &&
                *height > 0 && *height < 0.5 * full.height())
                return true;
        }
    }
    return false;
}

// Takes a weak pointer and drops the strong one before each wait, so a sleeping restore does not
// keep the manager alive. It ends quietly, without running completions, when the manager has gone
// or the task is cancelled.
Task<> OverviewRestoreTask::run(std::weak_ptr<WindowManager> manager) {
    double start = 0;
    if (auto self = manager.lock()) start = self->context().host().processInfo().uptime();
    else co_return;
    bool released = false;
    bool focusWaited = false;
    std::optional<double> restoreFailingSince;
    std::optional<double> showFailingSince;
    while (true) {
        if (co_await task::isCancelled()) co_return;
        auto self = manager.lock();
        if (!self) co_return;
        ProcessContext& context = self->context();
        Logger& logger = context.logger();
        MissionControlState& mc = self->missionControl;
        const double now = context.host().processInfo().uptime();
        // The two probes treat doubt differently: Mission Control only has to be not known to
        // show, while the shield must be known to be absent.
        const bool closed = !mc.overviewSwipeActive && SpaceCreator::isMissionControlShowing(context) != true &&
                            self->overviewShieldListed() == false;
        if (!closed) {
            // A reopened overview earns focus a fresh wait at its next close.
            focusWaited = false;
            // Polls every 25 ms for the first 3 s after the task began, then every 0.3 s, so a
            // long stay in the overview costs little.
            const double wait = now < start + fastClosePollFor ? closePollSeconds : slowClosePollSeconds;
            self.reset();
            co_await task::sleep(wait);
            continue;
        }
        JQX246MissionControlCurtain& physical = self->physicalMissionControlCurtain();
        if (restorePhysicalCoverPainting(*self)) {
            self.reset();
            co_await task::sleep(coverPaintSeconds);
            continue;
        }
        // An unknown answer waits as well; only a definite absence lets the restore go on.
        if (self->overviewTopBandOnScreen() != false) {
            self.reset();
            co_await task::sleep(settleSeconds);
            continue;
        }
        // Runs once per task. The jump back to the top repeats the close checks, since the
        // overview may have reopened while the cover was being captured.
        if (!released && mc.reactiveOverviewGeneration) {
            const std::int64_t reactive = *mc.reactiveOverviewGeneration;
            logger.log(LogLevel::info, "JQX246-MC reactive close confirmed generation=" + std::to_string(reactive));
            self.reset();
            co_await WindowManager::captureReactiveCover(manager, reactive, true);
            released = true;
            continue;
        }
        if (mc.physicalOverviewOwner) {
            const std::uint64_t tap = mc.physicalOverviewOwner->tapGeneration;
            // A cover already opaque for this attempt is kept and only its provisional selection
            // is dropped; otherwise a new exit cover is started.
            if (physical.generation != tap || !physical.exitCoverOpaque) physical.beginExitCover(context, tap, false);
            else physical.provisionalSelectionToken.reset();
            // Asked again because the cover may have started painting just above; windows should
            // move only once it is up.
            if (restorePhysicalCoverPainting(*self)) {
                self.reset();
                co_await task::sleep(coverPaintSeconds);
                continue;
            }
        }
        if (mc.reactiveOverviewGeneration)
            logger.log(LogLevel::info,
                       "JQX246-MC reactive restore begin generation=" + std::to_string(*mc.reactiveOverviewGeneration));
        if (!self->restoreTileOverviewFrames(mc.tileRecoveryForceEntryHome)) {
            // The clock starts at the first failed pass and is not restarted. A first failure at
            // 10.0 s and another at 10.9 s just retry; one at 11.0 s gives up the hosts still
            // stamped.
            const double since = restoreFailingSince.value_or(now);
            if (now - since >= failureLimitSeconds) {
                // Collected before abandoning, which stores into the same table.
                std::vector<WindowNumber> stamped;
                for (const auto& [window, host] : self->model.tileHosts)
                    if (host.overviewGeneration == mc.tileOverviewGeneration) stamped.push_back(window);
                for (WindowNumber window : stamped) self->abandonOverviewRestore(window, "restore failing");
            }
            restoreFailingSince = since;
            // Giving hosts up does not end the loop: the next pass has to report completion first.
            self.reset();
            co_await task::sleep(settleSeconds);
            continue;
        }
        if (!self->showOverviewRestoredHosts()) {
            const double since = showFailingSince.value_or(now);
            // Showing gets the same one second limit, but running out of it moves on to the end of
            // the episode instead of waiting longer.
            if (now - since < failureLimitSeconds) {
                showFailingSince = since;
                self.reset();
                co_await task::sleep(settleSeconds);
                continue;
            }
            logger.log(LogLevel::warn, "tileHost: overview exit show failing; leaving it to placement generation=" +
                                           std::to_string(mc.tileOverviewGeneration));
        }
        if (mc.reactiveOverviewGeneration)
            logger.log(LogLevel::info,
                       "JQX246-MC reactive frames restored generation=" + std::to_string(*mc.reactiveOverviewGeneration));
        self->tileHosting.tileOverviewHeld = false;
        // The hold is lifted for the focus call and set again if that reports no success. Only one
        // such wait is allowed per close, so a second failure goes on to finish.
        if (!self->handleFocusChanged(false) && !focusWaited) {
            self->tileHosting.tileOverviewHeld = true;
            focusWaited = true;
            self.reset();
            co_await task::sleep(settleSeconds);
            continue;
        }
        self->finishOverviewRestore();
        // Moved out before any runs, so a completion that registers another one does not disturb
        // this loop. The clear is needed because a moved-from container has no guaranteed content.
        auto completions = std::move(mc.tileRecoveryCompletions);
        mc.tileRecoveryCompletions.clear();
        for (auto& completion : completions) completion();
        co_return;
    }
}

}  // namespace kestrune
