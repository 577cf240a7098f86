#pragma once

// Locks of the simulated Mac. A lane that finds one held gives the baton back
// until it is handed the lock: unlock passes it straight to the longest
// waiting lane. A thread that is not a lane waits for it as for a std::mutex
// (a lane holding it releases it only while the scheduler runs).

#include "Platform/Threads/Waits.hpp"
#include "Sim/Scheduler/SchedulerCore.hpp"

#include <memory>

namespace kestrune::sim {

class LaneSync final : public Sync {
public:
    explicit LaneSync(std::shared_ptr<SchedulerCore> core) : core_(std::move(core)) {}

    std::unique_ptr<Mutex> makeMutex() override;

private:
    std::shared_ptr<SchedulerCore> core_;
};

} // namespace kestrune::sim
