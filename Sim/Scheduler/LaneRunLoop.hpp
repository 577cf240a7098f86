/*
 * Lets a lane's body act as its own loop: queue calls go to a LaneMainQueue for the lane, while
 * runOnce goes to the core, which runs one due turn of the calling lane.
 */
#pragma once

// The run loop of a lane whose body pumps it itself: the lane's own queue,
// with runOnce handing the baton back while it waits.

#include "Platform/Threads/RunLoop.hpp"
#include "Sim/Scheduler/LaneMainQueue.hpp"

#include <memory>

namespace kestrune::sim {

class LaneRunLoop final : public RunLoop {
public:
    // core_ is declared first, so it copies the pointer before queue_ moves it away; the other
    // order would leave core_ null.
    LaneRunLoop(std::shared_ptr<SchedulerCore> core, LaneId lane) : core_(core), queue_(std::move(core), lane) {}

    // True after one turn, false when the timeout passes with nothing due. At uptime 10 with
    // timeout 2, work due at 11 runs at 11 and gives true; with none, it returns false at 12.
    bool runOnce(double timeout) override { return core_->runOnce(timeout); }
    double now() const override { return queue_.now(); }
    bool isCurrent() const override { return queue_.isCurrent(); }
    void async(std::function<void()> fn) override { queue_.async(std::move(fn)); }
    WorkItem after(double seconds, std::function<void()> fn) override { return queue_.after(seconds, std::move(fn)); }
    WorkItem afterForLooks(double seconds, std::function<void()> fn) override {
        return queue_.afterForLooks(seconds, std::move(fn));
    }
    WorkItem repeating(double interval, std::function<void()> fn) override {
        return queue_.repeating(interval, std::move(fn));
    }
    WorkItem watchReadable(int fd, std::function<void()> fn) override {
        return queue_.watchReadable(fd, std::move(fn));
    }
    using MainQueue::addObserver;
    ObserverId addObserver(LoopActivity activity, std::int64_t order, std::function<void()> fn) override {
        return queue_.addObserver(activity, order, std::move(fn));
    }
    void removeObserver(ObserverId id) override { queue_.removeObserver(id); }

private:
    std::shared_ptr<SchedulerCore> core_;
    LaneMainQueue queue_;
};

} // namespace kestrune::sim
