#pragma once

// A counting semaphore (DispatchSemaphore) over the platform's own lock and
// condition, so that a wait on the simulated Mac lets the other threads run.

#include "Platform/Threads/Waits.hpp"

#include <limits>
#include <memory>

namespace kestrune {

class Semaphore {
public:
    Semaphore(Sync& sync, int count) : mutex_(sync.makeMutex()), condition_(sync.makeCondition()), count_(count) {}
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void signal() {
        mutex_->lock();
        ++count_;
        condition_->signal();
        mutex_->unlock();
    }
    void wait() { waitUntil(std::numeric_limits<double>::infinity()); }
    /// False when the uptime reached `deadline` with the count still at 0.
    bool waitUntil(double deadline) {
        mutex_->lock();
        while (count_ <= 0) {
            if (!condition_->waitUntil(*mutex_, deadline) && count_ <= 0) {
                mutex_->unlock();
                return false;
            }
        }
        --count_;
        mutex_->unlock();
        return true;
    }

private:
    std::unique_ptr<Mutex> mutex_;
    std::unique_ptr<Condition> condition_;
    int count_;
};

} // namespace kestrune
