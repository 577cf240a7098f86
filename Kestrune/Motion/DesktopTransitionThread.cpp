/*
 * Runs drivers one at a time on a spawned thread. hand() leaves a driver in a single slot under
 * the mutex; body() waits on the condition, moves it from the slot to `current` and runs it with
 * the mutex released, so that hand() and close() can query or stop it meanwhile. Once set, the
 * closing flag stays set and ends the loop when body() next looks, which is after the current run
 * returns.
 */
#include "Kestrune/Motion/DesktopTransitionThread.hpp"

#include <utility>

namespace kestrune {

namespace {

// The mutex held for the scope's life.
class ThreadMutexScope {
public:
    explicit ThreadMutexScope(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~ThreadMutexScope() { mutex_.unlock(); }
    ThreadMutexScope(const ThreadMutexScope&) = delete;
    ThreadMutexScope& operator=(const ThreadMutexScope&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace

DesktopTransitionThread::DesktopTransitionThread(Executors& executors, Sync& sync)
    : shared_(std::make_shared<Shared>()) {
    shared_->mutex = sync.makeMutex();
    shared_->handedOver = sync.makeCondition();
    thread_ = executors.spawnThread("kestrune.desktop-transition", 0,
                                    [shared = shared_](RunLoop&) { body(*shared); });
}

DesktopTransitionThread::~DesktopTransitionThread() {
    close(true);
    thread_.reset();
}

bool DesktopTransitionThread::hand(std::shared_ptr<DesktopTransitionDriver> driver, std::function<void()> onActivate) {
    Shared& shared = *shared_;
    ThreadMutexScope scope(*shared.mutex);
    // A driver still waiting in the slot does not count as running: handing over another before
    // the thread wakes replaces it, and the first never runs.
    if (shared.closing || (shared.current && !shared.current->stopped())) return false;
    shared.handed = std::make_unique<Handed>(Handed{std::move(driver), std::move(onActivate)});
    shared.handedOver->broadcast();
    return true;
}

void DesktopTransitionThread::close(bool stopDriver) {
    Shared& shared = *shared_;
    ThreadMutexScope scope(*shared.mutex);
    shared.closing = true;
    shared.handed.reset();
    if (stopDriver && shared.current) shared.current->stop();
    shared.handedOver->broadcast();
}

void DesktopTransitionThread::body(Shared& shared) {
    // When the driver that ran last would have read next.
    double due = 0;
    for (;;) {
        Handed next;
        {
            ThreadMutexScope scope(*shared.mutex);
            while (!shared.handed && !shared.closing) shared.handedOver->wait(*shared.mutex);
            if (shared.closing) break;
            next = std::move(*shared.handed);
            shared.handed.reset();
            shared.current = next.driver;
        }
        due = next.driver->run(next.onActivate, due);
        ThreadMutexScope scope(*shared.mutex);
        // `next` still holds the driver here, so the thread's last reference goes at the end of
        // the pass, after the mutex is released.
        shared.current.reset();
    }
    shared.finished.store(true, std::memory_order_release);
}

}  // namespace kestrune
