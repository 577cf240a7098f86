/*
 * Shows the reactive curtain's pending plates early in an overview swipe and removes them if no
 * overview follows. A beginning swipe queues the showing on the main queue, and an ending one
 * starts a watch that counts idle checks. A generation counter and the cancellable watch task keep
 * work from an earlier phase from acting on a later one. The watch also stops once the plates have
 * gone or a reactive entry has taken over.
 */
#include "Kestrune/TileHosting/OverviewSwipePlates.hpp"

#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

void OverviewSwipePlates::handleOverviewSwipePhase(std::int64_t phase) {
    if (phase != phaseBegan && phase != phaseEnded) return;
    MissionControlState& state = manager_.missionControl;
    // Both phases advance the counter. If a swipe begins as 5 and ends as 6 before the queued
    // start runs, that start sees 5 against 6 and shows nothing.
    const std::int64_t generation = ++state.overviewPlateSwipeGeneration;
    // The old watch must stop before a new swipe, or it could take down the plates put up for that
    // swipe.
    if (state.overviewPlateIdleTask) state.overviewPlateIdleTask->cancel();
    state.overviewPlateIdleTask.reset();
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    if (phase == phaseBegan) {
        manager_.context().host().mainQueue().async([weak, generation] {
            if (auto self = weak.lock()) self->beginSwipePlates(generation);
        });
        return;
    }
    // Without pending plates there is nothing to take down.
    if (!manager_.reactiveMissionControlCurtain().pendingSpace) return;
    state.overviewPlateIdleTask = idleWatch(weak);
    state.overviewPlateIdleTask->start(manager_.context().host().mainQueue());
}

void OverviewSwipePlates::beginSwipePlates(std::int64_t generation) {
    const MissionControlState& state = manager_.missionControl;
    if (generation != state.overviewPlateSwipeGeneration) return;
    if (manager_.tileHosting.tileOverviewHeld || state.tileRecoveryTask || state.physicalOverviewPreparationTask ||
        state.reactiveOverviewGeneration)
        return;
    if (!manager_.screenRecordingGranted()) return;
    ProcessContext& context = manager_.context();
    bool shownApp = false;
    for (const auto& [window, host] : manager_.model.tileHosts) {
        if (!host.admitted) continue;
        const auto app = context.host().workspace().application(host.pid);
        // One admitted host of a running, unhidden application is enough.
        if (app && !app->terminated && !app->hidden) {
            shownApp = true;
            break;
        }
    }
    if (!shownApp) return;
    // A shield already on screen, or a list that cannot be read, keeps the plates away.
    if (MissionControlLabelOverlay::shieldOnScreen(context) != false) return;
    manager_.reactiveMissionControlCurtain().showPendingPlates(context, DisplayInfo::all(context.displayModel()));
}

namespace {

// The manager while the watch goes on: plates up and no reactive entry yet.
std::shared_ptr<WindowManager> swipePlatesStillWatched(const std::weak_ptr<WindowManager>& manager) {
    auto self = manager.lock();
    if (!self || !self->reactiveMissionControlCurtain().pendingSpace || self->missionControl.reactiveOverviewGeneration)
        return nullptr;
    return self;
}

// A readable on-screen list without the shield.
bool swipePlatesIdle(WindowManager& manager) {
    return MissionControlLabelOverlay::shieldOnScreen(manager.context()) == false;
}

}  // namespace

// The first check runs at once, so four idle checks in a row take three polls, about 75 ms. A
// check that is not idle sets the count to 0, and then four further polls are needed.
Task<> OverviewSwipePlates::idleWatch(std::weak_ptr<WindowManager> manager) {
    auto self = swipePlatesStillWatched(manager);
    if (!self) co_return;
    int count = swipePlatesIdle(*self) ? 1 : 0;
    self.reset();
    while (true) {
        co_await task::sleep(idlePollSeconds);
        // Tested after each sleep, so a watch cancelled meanwhile by a new phase leaves the plates
        // alone.
        if (co_await task::isCancelled()) co_return;
        self = swipePlatesStillWatched(manager);
        if (!self) co_return;
        count = swipePlatesIdle(*self) ? count + 1 : 0;
        if (count >= idleChecks) {
            self->context().logger().log(LogLevel::info, "JQX246-MC pending plate swipe canceled idle");
            self->reactiveMissionControlCurtain().clearPendingPlates(self->context());
            co_return;
        }
        // Let go before the next sleep, so the watch does not keep the manager alive.
        self.reset();
    }
}

}  // namespace kestrune
