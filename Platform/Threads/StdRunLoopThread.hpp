#pragma once

// A thread of the program's own in a real process: one standard thread,
// started with the first post, with the default stack.

#include "Platform/Threads/RunLoopThread.hpp"
#include "Platform/Threads/StdBackgroundExecutor.hpp"

#include <string>

namespace kestrune {

class StdRunLoopThread final : public RunLoopThread {
public:
    explicit StdRunLoopThread(std::string name) : name_(std::move(name)) {}
    ~StdRunLoopThread() override { stop(); }

    void post(std::function<void()> fn) override { thread_.post(std::move(fn)); }
    bool isCurrent() const override { return thread_.isCurrent(); }
    const std::string& name() const override { return name_; }
    void stop() override { thread_.end(); }

private:
    std::string name_;
    StdBackgroundExecutor thread_;
};

} // namespace kestrune
