#include "Platform/Threads/StdSync.hpp"

#include <mutex>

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

} // namespace

std::unique_ptr<Mutex> StdSync::makeMutex() {
    return std::make_unique<StdMutex>();
}

} // namespace kestrune
