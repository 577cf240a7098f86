#pragma once

// The waits of a real process, on the standard library's threads.

#include "Platform/Threads/StdBackgroundExecutor.hpp"
#include "Platform/Threads/StdBodyThread.hpp"
#include "Platform/Threads/StdRunLoopThread.hpp"
#include "Platform/Threads/Waits.hpp"

#include <functional>

namespace kestrune {

class StdExecutors final : public Executors {
public:
    // Deadlines are read against the steady clock, the main queue's now().
    StdExecutors();
    // Deadlines are read against `uptime`.
    explicit StdExecutors(std::function<double()> uptime);

    Executor& background() override { return background_; }
    /// Drops the background work not yet begun and waits for the running one;
    /// later posts are dropped.
    void endBackground() { background_.end(); }
    void sleep(double seconds) override;
    // A predicate cannot say when it changes, so it is polled every millisecond.
    bool blockUntil(std::function<bool()> predicate, double deadline) override;
    std::unique_ptr<RunLoopThread> spawnThread(std::string name, std::size_t) override {
        return std::make_unique<StdRunLoopThread>(std::move(name));
    }
    std::unique_ptr<RunLoopThread> spawnThread(std::string name, std::size_t,
                                               std::function<void(RunLoop&)> body) override {
        return std::make_unique<StdBodyThread>(std::move(name), uptime_, std::move(body));
    }

private:
    std::function<double()> uptime_;
    StdBackgroundExecutor background_;
};

} // namespace kestrune
