#include "Sim/Scheduler/LaneExecutor.hpp"

namespace kestrune::sim {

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
