/*
 * Wraps the standard mutex and condition variable in the program's interfaces. Each condition
 * takes its own copy of the uptime function, which it uses to measure deadlines.
 */
#include "Platform/Threads/StdSync.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace kestrune {

namespace {

class StdMutex final : public Mutex {
public:
    void lock() override { mutex_.lock(); }
    bool tryLock() override { return mutex_.try_lock(); }
    void unlock() override { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

class StdCondition final : public Condition {
public:
    explicit StdCondition(std::function<double()> uptime) : uptime_(std::move(uptime)) {}

    // The caller must hold the mutex: the condition unlocks and relocks it through the Mutex
    // interface.
    void wait(Mutex& mutex) override { condition_.wait(mutex); }

    bool waitUntil(Mutex& mutex, double deadline) override {
        // A day at a time: an infinite or huge deadline must not overflow the duration.
        for (;;) {
            // The uptime is read again after each slice, as it need not run with the clock
            // wait_for uses. A deadline 200000 seconds away takes slices of 86400, 86400 and
            // 27200.
            double left = deadline - uptime_();
            if (!(left > 0)) {
                return false;
            }
            auto slice = std::chrono::duration<double>(std::min(left, 86400.0));
            // A spurious wake also counts as no_timeout and gives true.
            if (condition_.wait_for(mutex, slice) == std::cv_status::no_timeout) {
                return true;
            }
        }
    }

    void signal() override { condition_.notify_one(); }
    void broadcast() override { condition_.notify_all(); }

private:
    std::function<double()> uptime_;
    // The plain condition_variable accepts only a unique_lock of std::mutex; this one takes any
    // type with lock and unlock.
    std::condition_variable_any condition_;
};

} // namespace

StdSync::StdSync()
    : uptime_([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }) {}

StdSync::StdSync(std::function<double()> uptime) : uptime_(std::move(uptime)) {}

std::unique_ptr<Mutex> StdSync::makeMutex() {
    return std::make_unique<StdMutex>();
}

std::unique_ptr<Condition> StdSync::makeCondition() {
    return std::make_unique<StdCondition>(uptime_);
}

} // namespace kestrune
