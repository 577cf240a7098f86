#include "Sim/Scheduler/LaneSync.hpp"

namespace kestrune::sim {

namespace {

class LaneMutex final : public Mutex {
public:
    explicit LaneMutex(std::shared_ptr<SchedulerCore> core) : core_(std::move(core)) {
        state_.id = core_->newMutexId();
    }
    ~LaneMutex() override { core_->forget(state_); }
    LaneMutex(const LaneMutex&) = delete;
    LaneMutex& operator=(const LaneMutex&) = delete;

    void lock() override { core_->lock(state_); }
    bool tryLock() override { return core_->tryLock(state_); }
    void unlock() override { core_->unlock(state_); }

private:
    std::shared_ptr<SchedulerCore> core_;
    SimMutexState state_;
};

} // namespace

std::unique_ptr<Mutex> LaneSync::makeMutex() {
    return std::make_unique<LaneMutex>(core_);
}

} // namespace kestrune::sim
