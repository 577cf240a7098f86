/*
 * Runs the curtain's way in after the covers are up, and the deadline that bounds it. `beginFade`
 * fades the covers; when the last is done, `startPlateReadiness` starts a loop that polls the
 * overview's display groups and fades each plate once its display is ready. `finishPlateFade` then
 * takes that plate down, and with the last plate the watchdog goes too. Animation ends hop to the
 * main queue and check there that the curtain still stands before they change it.
 */
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXTree/AXTree.hpp"
#include "KestruneRules/OverviewReadiness/OverviewReadiness.hpp"

#include <algorithm>
#include <memory>

namespace kestrune {

namespace {

// No mode gives no kind, so `isReady` is then asked without an expected kind of overview.
std::optional<OverviewReadiness::Kind> readinessKind(std::optional<JQX246MissionControlCurtain::Mode> mode) {
    if (!mode) return std::nullopt;
    return *mode == JQX246MissionControlCurtain::Mode::appExpose ? OverviewReadiness::Kind::appExpose
                                                                 : OverviewReadiness::Kind::missionControl;
}

}  // namespace

void JQX246MissionControlCurtain::beginFade(ProcessContext& context, std::uint64_t owned) {
    if (generation != owned || fadeStarted || covers.empty()) return;
    fadeStarted = true;
    context.logger().log(LogLevel::info, "JQX246-MC curtain fade begin generation=" + std::to_string(owned) +
                                             " durationMs=300");
    // One completion for the group: when the last cover's fade has run.
    auto remaining = std::make_shared<std::size_t>(covers.size());
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t epoch = epoch_;
    ProcessContext* process = &context;
    Panels& panels = context.host().panels();
    for (const auto& cover : covers)
        panels.animateAlpha(cover.panel->id(), 0, fadeSeconds, [this, alive, epoch, owned, process, remaining] {
            // The count drops before anything else is looked at: with two covers the first end
            // leaves 1 and returns, the second reaches 0 and goes on.
            if (--*remaining != 0 || alive.expired()) return;
            process->host().mainQueue().async([this, alive, epoch, owned, process] {
                // Checked again after the hop, since a cleanup may have run between the
                // animation's end and this block.
                if (alive.expired() || epoch != epoch_ || generation != owned) return;
                fadeStarted = false;
                // From here `beginExitCover` may raise the covers again, and the watchdog takes
                // down only the plates.
                entryFadeFinished = true;
                startPlateReadiness(*process, owned);
            });
        });
}

void JQX246MissionControlCurtain::startPlateReadiness(ProcessContext& context, std::uint64_t owned) {
    if (plates.empty()) {
        // With no plates left to uncover, the watchdog has nothing to wait for; the transparent
        // covers stay for the exit.
        if (cleanupTask) cleanupTask->cancel();
        cleanupTask.reset();
        return;
    }
    if (readinessTask) readinessTask->cancel();
    readinessTask = readinessLoop(context, owned);
    readinessTask->start(context.host().mainQueue());
}

Task<> JQX246MissionControlCurtain::readinessLoop(ProcessContext& context, std::uint64_t owned) {
    std::weak_ptr<bool> alive = alive_;
    // Read once, so that later rounds judge by the mode the loop began with, even if `attemptMode`
    // changes.
    const std::optional<Mode> expecting = attemptMode;
    while (true) {
        if (co_await task::isCancelled()) co_return;
        // `alive` is tested first: after a sleep the curtain may be gone, and its members must not
        // be read then.
        if (alive.expired() || generation != owned || exitCoverOpaque) co_return;
        if (!readinessRound(context, owned, expecting)) co_return;
        co_await task::sleep(readinessPollSeconds);
    }
}

// Returns whether to poll again: false only when no plate is left that is not already fading. A
// round in which nothing was ready, or the tree could not be read, returns true.
bool JQX246MissionControlCurtain::readinessRound(ProcessContext& context, std::uint64_t owned,
                                                 std::optional<Mode> expecting) {
    // Pointers into `plates` hold for the whole round because the erasing in `finishPlateFade` is
    // queued, not done inside the loop.
    std::vector<const Plate*> waiting;
    for (const auto& plate : plates)
        if (!fadingPlates.contains(plate.windowID)) waiting.push_back(&plate);
    if (waiting.empty()) return false;
    // Another process's tree: unreadable means no plate is ready this round.
    const auto groups = missionControlDisplayGroups(context);
    if (!groups) return true;
    const auto kind = readinessKind(expecting);
    std::weak_ptr<bool> alive = alive_;
    ProcessContext* process = &context;
    for (const Plate* plate : waiting) {
        if (!OverviewReadiness::isReady(*groups, plate->frame, plate->spaceID, kind)) continue;
        const WindowNumber window = plate->windowID;
        // Marks the plate before its fade starts, so that the next round does not start a second
        // one.
        fadingPlates.insert(window);
        context.logger().log(LogLevel::info, "JQX246-MC plate ready generation=" + std::to_string(owned) +
                                                 " display=" + plate->uuid);
        context.host().panels().animateAlpha(plate->panel->id(), 0, fadeSeconds, [this, alive, owned, window, process] {
            if (alive.expired()) return;
            process->host().mainQueue().async([this, alive, owned, window, process] {
                if (!alive.expired()) finishPlateFade(*process, owned, window);
            });
        });
    }
    return true;
}

void JQX246MissionControlCurtain::finishPlateFade(ProcessContext& context, std::uint64_t owned, WindowNumber window) {
    // A plate still fading when the exit cover went up is the exit cover's.
    if (generation != owned || exitCoverOpaque) return;
    auto found = std::find_if(plates.begin(), plates.end(), [&](const Plate& plate) { return plate.windowID == window; });
    if (found == plates.end()) return;
    // Copied out before the erase, which ends the record `found` points to; `dismissPlates` still
    // needs its panel and window.
    const Plate gone = *found;
    plates.erase(found);
    fadingPlates.erase(window);
    dismissPlates(context, {gone});
    if (plates.empty()) {
        if (cleanupTask) cleanupTask->cancel();
        cleanupTask.reset();
    }
}

void JQX246MissionControlCurtain::armCleanupWatchdog(ProcessContext& context, std::uint64_t owned) {
    // Armed once: its deadline stays the first one.
    if (cleanupTask) return;
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would go with the temporary lambda at the end of this
    // statement.
    cleanupTask = [](JQX246MissionControlCurtain* self, std::weak_ptr<bool> alive, ProcessContext* process,
                     std::uint64_t watched) -> Task<> {
        co_await task::sleep(watchdogSeconds);
        if (co_await task::isCancelled()) co_return;
        if (alive.expired() || self->generation != watched) co_return;
        // Covers may be on screen in these three cases, so the whole curtain goes. Otherwise the
        // entry fade is over and only late plates remain; they go, while the covers stay for the
        // exit.
        if (!self->entryFadeFinished || self->exitCoverOpaque || self->fadeStarted) {
            process->logger().log(LogLevel::warn,
                                  "JQX246-MC curtain forced uncover generation=" + std::to_string(watched));
            self->cleanUp(*process, watched, false);
            co_return;
        }
        process->logger().log(LogLevel::warn, "JQX246-MC plates forced uncover generation=" + std::to_string(watched) +
                                                  " plates=" + std::to_string(self->plates.size()));
        self->dismissAllPlates(*process);
        self->cleanupTask.reset();
    }(this, alive_, &context, owned);
    cleanupTask->start(context.host().mainQueue());
}

}  // namespace kestrune
