/*
 * Runs work against a clock that is a plain number: advanceTo() steps it from deadline to deadline
 * and runBatch() runs what is due at each. Clock, pending work and sources share one mutex,
 * released around every callback so that callbacks can schedule and cancel. Handles reach the
 * shared state through weak pointers, so they may outlive the queue.
 */
#include "Platform/Queue/VirtualMainQueue.hpp"

#include "Platform/Queue/DescriptorSources.hpp"
#include "Platform/Queue/LoopObservers.hpp"
#include "Platform/Queue/PendingWork.hpp"
#include "Platform/Queue/QueueTiming.hpp"

#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

namespace kestrune {

namespace {
using StatePtr = std::shared_ptr<WorkItem::State>;
} // namespace

struct VirtualMainQueue::Impl {
    mutable std::mutex mutex;
    double clock = 0;
    PendingWork pending;
    DescriptorSources sources;
    LoopObservers observers;
    std::thread::id owner = std::this_thread::get_id();

    // The queue may be gone by the time a handle is cancelled.
    static std::function<void()> cancelHook(const std::shared_ptr<Impl>& impl, const StatePtr& state) {
        // The hook is stored in the state itself, so a shared pointer to it here would be a cycle
        // that never frees. The raw one is valid because cancel() runs the hook through a handle
        // that holds the state.
        return [weak = std::weak_ptr<Impl>(impl), raw = state.get()] {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            std::function<void()> released; // destroyed unlocked: its captures may call back in
            std::lock_guard lock(self->mutex);
            released = self->pending.remove(raw);
            if (!released) {
                self->sources.remove(raw);
            }
        };
    }

    // The entry is moved out before it runs, so cancelling it from its own callback only sets its
    // flag.
    std::optional<PendingWork::Entry> takeDue() {
        std::lock_guard lock(mutex);
        return pending.takeDue(clock);
    }

    std::size_t pollSources() {
        // Run from a copy, so that a source's callback can add or cancel sources without deadlock.
        std::vector<DescriptorSources::Source> snapshot;
        {
            std::lock_guard lock(mutex);
            snapshot = sources.snapshot();
        }
        return DescriptorSources::runReadable(snapshot);
    }

    // Runs everything due at the current clock, sources included, until
    // nothing more is ready.
    std::size_t runBatch() {
        std::size_t ran = 0;
        // Observers hear of waking at most once per batch, and not at all when nothing was ready.
        bool woke = false;
        auto wake = [&] {
            if (!woke) {
                woke = true;
                observers.notify(LoopActivity::afterWaking);
            }
        };
        for (;;) {
            if (auto entry = takeDue()) {
                wake();
                if (entry->state->cancelled) {
                    continue; // by the waking observer
                }
                entry->fn();
                ++ran;
                if (entry->ticks) {
                    // Locked only to reschedule. A one-shot entry is destroyed at the end of this
                    // pass, after the unlock.
                    std::lock_guard lock(mutex);
                    if (pending.reschedule(*entry, clock)) {
                        continue;
                    }
                }
                continue;
            }
            // Sources are polled only when no entry is due. If one ran, the loop goes round again,
            // as its callback may have scheduled work.
            std::size_t sourcesRan = pollSources();
            if (sourcesRan == 0) {
                break;
            }
            wake();
            ran += sourcesRan;
        }
        if (woke) {
            // Work these observers schedule is not run by this batch. advanceTo() finds it on its
            // next pass, but after its last batch the work stays pending.
            observers.notify(LoopActivity::beforeWaiting);
        }
        return ran;
    }

    // With the clock at 0, deadlines at 1 and 3 and a target of 2, the clock stops at 1 to run the
    // first, then moves to 2 and leaves the second pending.
    std::size_t advanceTo(double target) {
        std::size_t ran = 0;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                auto next = pending.nextDeadline();
                if (!next || *next > target) {
                    // The maximum keeps the clock from going back when a callback has itself
                    // advanced the queue past the target.
                    clock = std::max(clock, target);
                    break;
                }
                clock = std::max(clock, *next);
            }
            ran += runBatch();
        }
        // Polls the sources at the target even when no deadline was met on the way.
        return ran + runBatch();
    }
};

VirtualMainQueue::VirtualMainQueue(double startUptime) : impl_(std::make_shared<Impl>()) {
    impl_->clock = std::isfinite(startUptime) ? startUptime : 0;
}

VirtualMainQueue::~VirtualMainQueue() = default;

double VirtualMainQueue::now() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->clock;
}

bool VirtualMainQueue::isCurrent() const {
    return std::this_thread::get_id() == impl_->owner;
}

void VirtualMainQueue::async(std::function<void()> fn) {
    // Due at the current clock, behind work already queued for that same time.
    after(0, std::move(fn));
}

WorkItem VirtualMainQueue::after(double seconds, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    state->onCancel = Impl::cancelHook(impl_, state);
    std::lock_guard lock(impl_->mutex);
    // The clock is read and the entry inserted under one lock, so the deadline cannot be stale
    // when it is queued.
    impl_->pending.insert({state, std::move(fn), std::nullopt}, queue_timing::deadlineAfter(impl_->clock, seconds));
    return WorkItem(state);
}

WorkItem VirtualMainQueue::repeating(double interval, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    state->onCancel = Impl::cancelHook(impl_, state);
    std::lock_guard lock(impl_->mutex);
    // At clock 5, an interval of 0 is raised to 0.001, so the first tick comes at 5.001.
    queue_timing::Ticks ticks{impl_->clock, queue_timing::clampInterval(interval), 1};
    impl_->pending.insert({state, std::move(fn), ticks}, ticks.current());
    return WorkItem(state);
}

WorkItem VirtualMainQueue::watchReadable(int fd, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    if (!DescriptorSources::isOpen(fd)) {
        // Already cancelled and without a hook, so a later cancel() returns at once.
        state->cancelled = true;
        return WorkItem(state);
    }
    state->onCancel = Impl::cancelHook(impl_, state);
    std::lock_guard lock(impl_->mutex);
    impl_->sources.add(state, fd, std::move(fn));
    return WorkItem(state);
}

ObserverId VirtualMainQueue::addObserver(LoopActivity activity, std::int64_t order, std::function<void()> fn) {
    return impl_->observers.add(activity, order, std::move(fn));
}

void VirtualMainQueue::removeObserver(ObserverId id) {
    impl_->observers.remove(id);
}

std::size_t VirtualMainQueue::runReady() {
    return impl_->advanceTo(now());
}

std::size_t VirtualMainQueue::advance(double seconds) {
    // An infinite advance would never end with a repeating timer pending, so it counts as zero
    // here, unlike an infinite delay in after().
    if (!std::isfinite(seconds) || seconds < 0) {
        seconds = 0;
    }
    return impl_->advanceTo(now() + seconds);
}

bool VirtualMainQueue::runUntilIdle(double limit) {
    if (std::isnan(limit) || limit < 0) {
        limit = 0;
    }
    // Fixed once, before anything runs: from clock 5 with limit 10, work at 15 still runs, while a
    // next deadline of 15.5 returns false with the clock left at the last deadline reached.
    double end = now() + limit;
    runReady();
    while (auto next = nextDeadline()) {
        if (!(*next <= end)) {
            return false;
        }
        impl_->advanceTo(*next);
    }
    return true;
}

std::optional<double> VirtualMainQueue::nextDeadline() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->pending.nextDeadline();
}

// Leaves out watched descriptors and an entry that is running, so runUntilIdle() can report idle
// while sources are still watched.
std::size_t VirtualMainQueue::pendingCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->pending.size();
}

} // namespace kestrune
