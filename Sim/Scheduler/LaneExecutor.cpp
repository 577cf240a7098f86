/*
 * Turns posted functions into zero-delay work on one scheduler lane. The lane id and the ended
 * flag change under the mutex, but scheduling and ending happen after its release, so a post that
 * races with end() can reach an ended lane, where the core drops it.
 */
#include "Sim/Scheduler/LaneExecutor.hpp"

#include "Sim/Scheduler/LaneRunLoop.hpp"

namespace kestrune::sim {

LaneExecutor::LaneExecutor(SchedulerCore& core, std::string name, std::function<void(RunLoop&)> body)
    : core_(core), name_(std::move(name)), lane_(core.addLane(name_)) {
    // The loop goes with the body, which may still unwind after this handle is gone.
    auto loop = std::make_shared<LaneRunLoop>(core.shared_from_this(), *lane_);
    core_.schedule(*lane_, 0, [loop, body = std::move(body)] {
        if (body) body(*loop);
    });
}

void LaneExecutor::post(std::function<void()> fn) {
    std::optional<LaneId> lane;
    {
        std::lock_guard lock(mutex_);
        if (!ended_ && !lane_) lane_ = core_.addLane(name_);
        if (!ended_) lane = lane_;
    }
    if (lane) core_.schedule(*lane, 0, std::move(fn));
}

bool LaneExecutor::isCurrent() const {
    std::lock_guard lock(mutex_);
    // Both sides are empty before the first post on a thread outside the lanes, and would compare
    // equal without the first test.
    return lane_ && core_.currentLane() == lane_;
}

void LaneExecutor::end() {
    std::optional<LaneId> lane;
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        lane = lane_;
    }
    if (lane) core_.endLane(*lane);
}

} // namespace kestrune::sim
