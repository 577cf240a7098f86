#pragma once

// One display's desktop-transition thread. The display's drivers run on it one
// after another: a driver handed over while the one before is stopping starts
// once that one has left its loop, and reads first when the one before would
// have read next. So a driver rebuilt after every layout pass neither starts a
// thread nor adds a reading. Main thread, but for the thread's own body.

#include "Kestrune/Motion/DesktopTransitionDriver.hpp"
#include "Platform/Threads/RunLoopThread.hpp"
#include "Platform/Threads/Waits.hpp"

#include <atomic>
#include <functional>
#include <memory>

namespace kestrune {

class DesktopTransitionThread {
public:
    DesktopTransitionThread(Executors& executors, Sync& sync);
    /// Closes the thread, stopping the driver it runs, and ends it.
    ~DesktopTransitionThread();
    DesktopTransitionThread(const DesktopTransitionThread&) = delete;
    DesktopTransitionThread& operator=(const DesktopTransitionThread&) = delete;

    /// Runs `driver` next; false (nothing handed) while the thread runs a
    /// driver that has not stopped, or once it is closed.
    bool hand(std::shared_ptr<DesktopTransitionDriver> driver, std::function<void()> onActivate);
    /// No driver is taken any more: the thread ends once the one it runs has
    /// stopped, at once when `stopDriver`.
    void close(bool stopDriver);
    /// The thread's body has returned.
    bool finished() const { return shared_->finished.load(std::memory_order_acquire); }

private:
    struct Handed {
        std::shared_ptr<DesktopTransitionDriver> driver;
        std::function<void()> onActivate;
    };
    /// What the thread and the handle share: a thread may outlive its handle
    /// (the handle's end does not always wait for it).
    struct Shared {
        std::unique_ptr<Mutex> mutex;
        std::unique_ptr<Condition> handedOver;
        // Under the mutex.
        std::unique_ptr<Handed> handed;
        std::shared_ptr<DesktopTransitionDriver> current;
        bool closing = false;
        std::atomic<bool> finished = false;
    };

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<RunLoopThread> thread_;

    static void body(Shared& shared);
};

}  // namespace kestrune
