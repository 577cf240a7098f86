#pragma once

// Locks and conditions of the simulated Mac. A lane that finds a lock held,
// or waits on a condition, gives the baton back until it is handed the lock
// or signalled: unlock passes the lock straight to the longest waiting lane,
// and a signal wakes the longest waiter. A thread that is not a lane waits
// for them as for a std::mutex and a std::condition_variable (a lane holding
// the lock releases it, and signals, only while the scheduler runs).

#include "Platform/Threads/Waits.hpp"
#include "Sim/Scheduler/SchedulerCore.hpp"

#include <memory>

namespace kestrune::sim {

class LaneSync final : public Sync {
public:
    explicit LaneSync(std::shared_ptr<SchedulerCore> core) : core_(std::move(core)) {}

    std::unique_ptr<Mutex> makeMutex() override;
    /// Waits with mutexes of this scheduler only (std::invalid_argument otherwise).
    std::unique_ptr<Condition> makeCondition() override;

private:
    std::shared_ptr<SchedulerCore> core_;
};

} // namespace kestrune::sim
