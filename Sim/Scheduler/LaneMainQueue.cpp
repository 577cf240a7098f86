/*
 * Binds one lane id to the core, so that work queued here lands on that lane whichever thread
 * calls. Timed work and descriptor sources go through the core and its lock, while observers go
 * straight to the lane's own list.
 */
#include "Sim/Scheduler/LaneMainQueue.hpp"

#include <utility>

namespace kestrune::sim {

// Reads core_, not the moved-from parameter; this relies on core_ being declared before
// observers_. An unknown lane throws std::out_of_range here.
LaneMainQueue::LaneMainQueue(std::shared_ptr<SchedulerCore> core, LaneId lane)
    : core_(std::move(core)), lane_(lane), observers_(core_->observers(lane)) {}

double LaneMainQueue::now() const {
    return core_->now();
}

bool LaneMainQueue::isCurrent() const {
    return core_->currentLane() == lane_;
}

void LaneMainQueue::async(std::function<void()> fn) {
    core_->schedule(lane_, 0, std::move(fn));
}

WorkItem LaneMainQueue::after(double seconds, std::function<void()> fn) {
    return core_->schedule(lane_, seconds, std::move(fn));
}

WorkItem LaneMainQueue::afterForLooks(double seconds, std::function<void()> fn) {
    return core_->scheduleLooks(lane_, seconds, std::move(fn));
}

WorkItem LaneMainQueue::repeating(double interval, std::function<void()> fn) {
    return core_->scheduleRepeating(lane_, interval, std::move(fn));
}

WorkItem LaneMainQueue::watchReadable(int fd, std::function<void()> fn) {
    // A descriptor that is not open, or an ended lane, gives an already cancelled handle.
    return core_->watchReadable(lane_, fd, std::move(fn));
}

ObserverId LaneMainQueue::addObserver(LoopActivity activity, std::int64_t order, std::function<void()> fn) {
    return observers_.add(activity, order, std::move(fn));
}

void LaneMainQueue::removeObserver(ObserverId id) {
    observers_.remove(id);
}

} // namespace kestrune::sim
