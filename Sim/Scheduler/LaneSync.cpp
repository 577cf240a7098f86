/*
 * Wraps the core's mutex and condition states as Mutex and Condition objects. Each object shares
 * ownership of its core and takes an id from it, which deadlock reports print. A condition wait
 * first resolves the mutex to its state, then passes both states to the core, which releases the
 * lock and takes it back around the wait.
 */
#include "Sim/Scheduler/LaneSync.hpp"

#include <limits>
#include <stdexcept>

namespace kestrune::sim {

namespace {

class LaneMutex final : public Mutex {
public:
    explicit LaneMutex(std::shared_ptr<SchedulerCore> core) : core_(std::move(core)) {
        state_.id = core_->newMutexId();
    }
    // Clears the pointers lanes still hold to this state, which a deadlock report would otherwise
    // follow after it is destroyed.
    ~LaneMutex() override { core_->forget(state_); }
    LaneMutex(const LaneMutex&) = delete;
    LaneMutex& operator=(const LaneMutex&) = delete;

    void lock() override { core_->lock(state_); }
    bool tryLock() override { return core_->tryLock(state_); }
    void unlock() override { core_->unlock(state_); }

    SimMutexState& state(const SchedulerCore& core) {
        // The state is guarded by its own core's lock and holds that core's lane ids, so another
        // core cannot work on it.
        if (&core != core_.get()) {
            throw std::invalid_argument("a condition waits with a mutex of another scheduler");
        }
        return state_;
    }

private:
    std::shared_ptr<SchedulerCore> core_;
    SimMutexState state_;
};

class LaneCondition final : public Condition {
public:
    explicit LaneCondition(std::shared_ptr<SchedulerCore> core) : core_(std::move(core)) {
        state_.id = core_->newConditionId();
    }
    ~LaneCondition() override { core_->forget(state_); }
    LaneCondition(const LaneCondition&) = delete;
    LaneCondition& operator=(const LaneCondition&) = delete;

    // With an infinite deadline no clock time wakes the lane, only a signal or the lane's end, so
    // this wait can count towards a deadlock.
    void wait(Mutex& mutex) override { waitUntil(mutex, std::numeric_limits<double>::infinity()); }
    bool waitUntil(Mutex& mutex, double deadline) override {
        // Gives whether a signal came. With deadline 5 at uptime 5 it returns false at once, with
        // the mutex still held.
        return core_->wait(state_, stateOf(mutex), deadline);
    }
    void signal() override { core_->signal(state_); }
    void broadcast() override { core_->broadcast(state_); }

private:
    SimMutexState& stateOf(Mutex& mutex) {
        auto* own = dynamic_cast<LaneMutex*>(&mutex);
        if (!own) {
            throw std::invalid_argument("a condition waits with a mutex the simulated Mac did not make");
        }
        return own->state(*core_);
    }

    std::shared_ptr<SchedulerCore> core_;
    SimConditionState state_;
};

} // namespace

std::unique_ptr<Mutex> LaneSync::makeMutex() {
    return std::make_unique<LaneMutex>(core_);
}

std::unique_ptr<Condition> LaneSync::makeCondition() {
    return std::make_unique<LaneCondition>(core_);
}

} // namespace kestrune::sim
