#pragma once

// The background executor of a real process: one worker thread, started with
// the first post. Ending it (or destroying it) drops the work not yet begun,
// lets the running one finish and joins the thread.

#include "Platform/Threads/Executor.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kestrune {

class StdBackgroundExecutor final : public Executor {
public:
    StdBackgroundExecutor() = default;
    ~StdBackgroundExecutor() override;
    StdBackgroundExecutor(const StdBackgroundExecutor&) = delete;
    StdBackgroundExecutor& operator=(const StdBackgroundExecutor&) = delete;

    void post(std::function<void()> fn) override;
    bool isCurrent() const override;
    /// Later posts are dropped.
    void end();

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool ended_ = false;
    std::thread worker_;
};

} // namespace kestrune
