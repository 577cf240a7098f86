#pragma once

// A thread of a real process whose body pumps its own run loop: one standard
// thread, started at once, with its loop's work kept on the uptime clock.
// Stopping makes the body's next (or current) runOnce leave the body; the
// handle's destruction stops and joins it. The loop has no descriptor
// sources: a watch gives an already cancelled handle.

#include "Platform/Threads/RunLoop.hpp"
#include "Platform/Threads/RunLoopThread.hpp"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace kestrune {

class StdBodyThread final : public RunLoopThread {
public:
    StdBodyThread(std::string name, std::function<double()> uptime, std::function<void(RunLoop&)> body);
    ~StdBodyThread() override;
    StdBodyThread(const StdBodyThread&) = delete;
    StdBodyThread& operator=(const StdBodyThread&) = delete;

    void post(std::function<void()> fn) override;
    bool isCurrent() const override;
    const std::string& name() const override { return name_; }
    void stop() override;

    class Loop;

private:
    std::string name_;
    std::shared_ptr<Loop> loop_;
    std::thread thread_;
};

} // namespace kestrune
