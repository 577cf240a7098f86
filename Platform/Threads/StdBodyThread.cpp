/*
 * Gives a thread a run loop that its body drives by calling runOnce. Posts and timers from any
 * thread go through insert into a pending set under the loop's mutex, and runOnce takes out one
 * due entry per call and runs it unlocked. Stopping empties the set and wakes the loop, whose next
 * pass throws an exception that unwinds the body. The handle and the thread each hold a share of
 * the loop, so it lasts as long as either needs it.
 */
#include "Platform/Threads/StdBodyThread.hpp"

#include "Platform/Queue/LoopObservers.hpp"
#include "Platform/Queue/PendingWork.hpp"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace kestrune {

namespace {

// Thrown out of runOnce once the thread is stopped; caught where the body began.
struct BodyStopped {};

} // namespace

class StdBodyThread::Loop final : public RunLoop, public std::enable_shared_from_this<StdBodyThread::Loop> {
public:
    explicit Loop(std::function<double()> uptime) : uptime_(std::move(uptime)) {}

    double now() const override { return uptime_(); }
    bool isCurrent() const override { return std::this_thread::get_id() == owner.load(); }
    void async(std::function<void()> fn) override { insert(std::move(fn), 0, std::nullopt); }
    WorkItem after(double seconds, std::function<void()> fn) override {
        return insert(std::move(fn), seconds, std::nullopt);
    }
    WorkItem repeating(double interval, std::function<void()> fn) override {
        const double step = queue_timing::clampInterval(interval);
        return insert(std::move(fn), step, queue_timing::Ticks{now(), step, 1});
    }
    WorkItem watchReadable(int, std::function<void()>) override {
        auto state = std::make_shared<WorkItem::State>();
        state->cancelled = true;
        return WorkItem(state);
    }
    using MainQueue::addObserver;
    ObserverId addObserver(LoopActivity activity, std::int64_t order, std::function<void()> fn) override {
        return observers_.add(activity, order, std::move(fn));
    }
    void removeObserver(ObserverId id) override { observers_.remove(id); }

    bool runOnce(double timeout) override {
        const double end = queue_timing::deadlineAfter(now(), timeout);
        std::unique_lock lock(mutex_);
        for (;;) {
            // The exception has no base class, so a body that catches std::exception does not
            // swallow it. A body that never calls runOnce is not interrupted by a stop.
            if (stopped_) throw BodyStopped{};
            const double clock = now();
            // Due work is looked for before the timeout is checked, so a timeout of 0 still runs
            // one entry that is due.
            if (auto entry = pending_.takeDue(clock)) {
                lock.unlock();
                observers_.notify(LoopActivity::afterWaking);
                // Read after the observers have run, since one of them may have cancelled this
                // entry. The lock is off so that the function can post to this loop or cancel its
                // work.
                if (!entry->state->cancelled) entry->fn();
                lock.lock();
                if (!pending_.reschedule(*entry, now())) {
                    lock.unlock();
                    // An entry that will not run again is destroyed unlocked, because what its
                    // function captured may call the loop from a destructor.
                    entry.reset();
                    lock.lock();
                }
                lock.unlock();
                observers_.notify(LoopActivity::beforeWaiting);
                return true;
            }
            if (clock >= end) return false;
            // Sleeps to the nearer of the two times: at clock 10 with end 15 and an entry due at
            // 12, it waits 2 seconds. The cap of a day keeps an infinite end from overflowing the
            // duration, and waking early only repeats the pass.
            const double until = std::min(end, pending_.nextDeadline().value_or(end));
            wake_.wait_for(lock, std::chrono::duration<double>(std::clamp(until - clock, 0.0, 86400.0)));
        }
    }

    void stop() {
        std::vector<std::function<void()>> released;
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            // The functions are moved out and destroyed after the lock is released, since their
            // destructors may come back to this loop, whose mutex is not recursive.
            released = pending_.clear();
        }
        wake_.notify_all();
        released.clear();
        observers_.clear();
    }

    // Written by the new thread before its body begins; until then the empty id matches no running
    // thread.
    std::atomic<std::thread::id> owner{};

private:
    WorkItem insert(std::function<void()> fn, double delay, std::optional<queue_timing::Ticks> ticks) {
        auto state = std::make_shared<WorkItem::State>();
        // The pending entry holds this state, so a strong reference here would form a cycle with
        // the loop. With a weak one, cancelling after the loop is gone does nothing.
        state->onCancel = [weak = weak_from_this(), raw = state.get()] {
            auto self = weak.lock();
            if (!self) return;
            // Declared before the lock so that it is destroyed after the unlock, and the removed
            // function with it.
            std::function<void()> released;
            std::lock_guard lock(self->mutex_);
            released = self->pending_.remove(raw);
        };
        {
            std::lock_guard lock(mutex_);
            if (stopped_) {
                state->cancelled = true;
                return WorkItem(state);
            }
            const double deadline = ticks ? ticks->current() : queue_timing::deadlineAfter(now(), delay);
            pending_.insert({state, std::move(fn), ticks}, deadline);
        }
        // The new entry may be due sooner than the time runOnce is sleeping towards, so it must
        // work out its wait again.
        wake_.notify_all();
        return WorkItem(state);
    }

    std::function<double()> uptime_;
    std::mutex mutex_;
    std::condition_variable wake_;
    PendingWork pending_;
    LoopObservers observers_;
    bool stopped_ = false;
};

StdBodyThread::StdBodyThread(std::string name, std::function<double()> uptime, std::function<void(RunLoop&)> body)
    : name_(std::move(name)), loop_(std::make_shared<Loop>(std::move(uptime))) {
    thread_ = std::thread([loop = loop_, body = std::move(body)] {
        loop->owner = std::this_thread::get_id();
        try {
            if (body) body(*loop);
        } catch (const BodyStopped&) {
        }
    });
}

StdBodyThread::~StdBodyThread() {
    stop();
    if (thread_.joinable()) {
        // A thread cannot join itself. When the body destroys its own handle the thread is
        // detached, and its own share keeps the loop alive.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void StdBodyThread::post(std::function<void()> fn) { loop_->async(std::move(fn)); }

bool StdBodyThread::isCurrent() const { return loop_->isCurrent(); }

void StdBodyThread::stop() { loop_->stop(); }

} // namespace kestrune
