#pragma once

// The waits of the simulated Mac: on a lane each gives the baton back until it
// is over, so the other lanes run and virtual time passes. Called outside any
// lane, by the thread that drives the scheduler, sleep advances the clock and
// blockUntil runs the lanes as advanceUntil does.

#include "Platform/Threads/Waits.hpp"
#include "Sim/Scheduler/LaneExecutor.hpp"
#include "Sim/Scheduler/SchedulerCore.hpp"

namespace kestrune::sim {

class LaneExecutors final : public Executors {
public:
    explicit LaneExecutors(SchedulerCore& core) : core_(core), background_(core, "background") {}

    // A lane of its own, shared by whoever drives this scheduler directly;
    // each LocalHost gives its process another.
    Executor& background() override { return background_; }

    void sleep(double seconds) override;
    // Looks again whenever another lane has run, and once more at the deadline.
    // A lane of its own, named `name` (the journal names it), made at the first post.
    std::unique_ptr<RunLoopThread> spawnThread(std::string name, std::size_t) override {
        return std::make_unique<LaneExecutor>(core_, std::move(name));
    }
    std::unique_ptr<RunLoopThread> spawnThread(std::string name, std::size_t,
                                               std::function<void(RunLoop&)> body) override {
        return std::make_unique<LaneExecutor>(core_, std::move(name), std::move(body));
    }
    bool blockUntil(std::function<bool()> predicate, double deadline) override;

private:
    SchedulerCore& core_;
    LaneExecutor background_;
};

} // namespace kestrune::sim
