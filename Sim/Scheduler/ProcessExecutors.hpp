#pragma once

// The waits of one simulated process: the scheduler's, with a background
// lane of the process's own that ends with the process.

#include "Platform/Threads/Waits.hpp"
#include "Sim/Scheduler/LaneExecutor.hpp"

#include <string>

namespace kestrune::sim {

class ProcessExecutors final : public Executors {
public:
    ProcessExecutors(Executors& waits, SchedulerCore& core, std::string name)
        : waits_(waits), background_(core, std::move(name)) {}
    ~ProcessExecutors() override { background_.end(); }

    Executor& background() override { return background_; }
    void sleep(double seconds) override { waits_.sleep(seconds); }
    bool blockUntil(std::function<bool()> predicate, double deadline) override {
        return waits_.blockUntil(std::move(predicate), deadline);
    }
    /// The process ended: later detached work is dropped.
    void end() { background_.end(); }

private:
    Executors& waits_;
    LaneExecutor background_;
};

} // namespace kestrune::sim
