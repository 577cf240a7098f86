#pragma once

// The main queue of a simulated process: its work runs on the process's lane,
// on the scheduler's virtual clock, in the order the MainQueue contract gives.
//
// Descriptor sources are a minimal form: an open descriptor is polled, without
// waiting, each time a driving call (advance, runUntilIdle, advanceUntil)
// starts or steps and whenever the lane has run out of due work; a readable
// one makes the lane run it at the current virtual time.

#include "Platform/Queue/MainQueue.hpp"
#include "Sim/Scheduler/SchedulerCore.hpp"

#include <memory>

namespace kestrune::sim {

class LaneMainQueue final : public MainQueue {
public:
    LaneMainQueue(std::shared_ptr<SchedulerCore> core, LaneId lane);

    double now() const override;
    // True on the lane's own thread.
    bool isCurrent() const override;
    void async(std::function<void()> fn) override;
    WorkItem after(double seconds, std::function<void()> fn) override;
    WorkItem afterForLooks(double seconds, std::function<void()> fn) override;
    WorkItem repeating(double interval, std::function<void()> fn) override;
    WorkItem watchReadable(int fd, std::function<void()> fn) override;
    using MainQueue::addObserver;
    ObserverId addObserver(LoopActivity activity, std::int64_t order, std::function<void()> fn) override;
    void removeObserver(ObserverId id) override;

private:
    std::shared_ptr<SchedulerCore> core_;
    LaneId lane_;
    LoopObservers& observers_;
};

} // namespace kestrune::sim
