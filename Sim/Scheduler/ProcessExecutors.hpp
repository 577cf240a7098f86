#pragma once

// The waits of one simulated process: the scheduler's, with a background
// lane of the process's own that ends with the process.

#include "Platform/Threads/Waits.hpp"
#include "Sim/Scheduler/LaneExecutor.hpp"

#include <memory>
#include <string>

namespace kestrune::sim {

class ProcessExecutors final : public Executors {
public:
    ProcessExecutors(Executors& waits, SchedulerCore& core, std::string name)
        : waits_(waits), core_(core), background_(core, std::move(name)) {}
    ~ProcessExecutors() override { background_.end(); }

    Executor& background() override { return background_; }
    void sleep(double seconds) override { waits_.sleep(seconds); }
    // A lane of its own, named `name` (the journal names it), made at the first post.
    std::unique_ptr<RunLoopThread> spawnThread(std::string name, std::size_t) override {
        return std::make_unique<LaneExecutor>(core_, std::move(name));
    }
    std::unique_ptr<RunLoopThread> spawnThread(std::string name, std::size_t,
                                               std::function<void(RunLoop&)> body) override {
        return std::make_unique<LaneExecutor>(core_, std::move(name), std::move(body));
    }
    bool blockUntil(std::function<bool()> predicate, double deadline) override {
        return waits_.blockUntil(std::move(predicate), deadline);
    }
    /// The process ended: later detached work is dropped.
    void end() { background_.end(); }

private:
    Executors& waits_;
    SchedulerCore& core_;
    LaneExecutor background_;
};

} // namespace kestrune::sim
