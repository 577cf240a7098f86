#pragma once

// An executor that is a lane of the scheduler, made with the first post and
// ended with end() (or its destruction): the simulated form of a thread that
// runs detached work, and of a thread the program spawns.

#include "Platform/Threads/RunLoop.hpp"
#include "Platform/Threads/RunLoopThread.hpp"
#include "Sim/Scheduler/SchedulerCore.hpp"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace kestrune::sim {

class LaneExecutor final : public RunLoopThread {
public:
    LaneExecutor(SchedulerCore& core, std::string name) : core_(core), name_(std::move(name)) {}
    /// A lane made at once whose first work is `body`, pumping the lane's run
    /// loop; posted work waits for the body's runOnce (or for its end).
    LaneExecutor(SchedulerCore& core, std::string name, std::function<void(RunLoop&)> body);
    ~LaneExecutor() override { end(); }

    void post(std::function<void()> fn) override;
    bool isCurrent() const override;
    /// Ends the lane; later posts are dropped.
    void end();
    const std::string& name() const override { return name_; }
    void stop() override { end(); }

private:
    SchedulerCore& core_;
    std::string name_;
    // Guards only the lane's making; no wait happens under it.
    mutable std::mutex mutex_;
    std::optional<LaneId> lane_;
    bool ended_ = false;
};

} // namespace kestrune::sim
