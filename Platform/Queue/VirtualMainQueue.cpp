#include "Platform/Queue/VirtualMainQueue.hpp"

#include "Platform/Queue/QueueTiming.hpp"

#include <cmath>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <utility>
#include <vector>

namespace kestrune {

struct VirtualMainQueue::Impl {
    using StatePtr = std::shared_ptr<WorkItem::State>;

    struct Entry {
        StatePtr state;
        std::function<void()> fn;
        std::optional<queue_timing::Ticks> ticks;
    };

    struct Source {
        StatePtr state;
        int fd = -1;
        std::shared_ptr<std::function<void()>> fn;
    };

    struct Observer {
        LoopActivity activity;
        std::shared_ptr<std::function<void()>> fn;
    };

    // Pending work is keyed by (deadline, scheduling sequence).
    using Key = std::pair<double, uint64_t>;

    mutable std::mutex mutex;
    double clock = 0;
    uint64_t sequence = 0;
    std::map<Key, Entry> pending;
    std::map<uint64_t, Source> sources;
    std::map<uint64_t, Observer> observers;
    std::thread::id owner = std::this_thread::get_id();

    void insert(Entry entry, double deadline) {
        entry.state->deadline = deadline;
        pending.emplace(Key{deadline, sequence++}, std::move(entry));
    }

    // The queue may be gone by the time a handle is cancelled.
    static std::function<void()> cancelHook(const std::shared_ptr<Impl>& impl, const StatePtr& state) {
        return [weak = std::weak_ptr<Impl>(impl), raw = state.get()] {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            std::function<void()> released; // destroyed unlocked: its captures may call back in
            std::lock_guard lock(self->mutex);
            for (auto it = self->pending.begin(); it != self->pending.end(); ++it) {
                if (it->second.state.get() == raw) {
                    released = std::move(it->second.fn);
                    self->pending.erase(it);
                    return;
                }
            }
            for (auto it = self->sources.begin(); it != self->sources.end(); ++it) {
                if (it->second.state.get() == raw) {
                    self->sources.erase(it);
                    return;
                }
            }
        };
    }

    void notify(LoopActivity activity) {
        std::vector<std::pair<uint64_t, std::shared_ptr<std::function<void()>>>> snapshot;
        {
            std::lock_guard lock(mutex);
            for (const auto& [id, observer] : observers) {
                if (observer.activity == activity) {
                    snapshot.emplace_back(id, observer.fn);
                }
            }
        }
        for (const auto& [id, fn] : snapshot) {
            bool stillThere = false;
            {
                std::lock_guard lock(mutex);
                stillThere = observers.count(id) != 0;
            }
            if (stillThere) {
                (*fn)();
            }
        }
    }

    // Takes the first item due by the clock, if any.
    std::optional<Entry> takeDue() {
        std::lock_guard lock(mutex);
        if (pending.empty() || pending.begin()->first.first > clock) {
            return std::nullopt;
        }
        auto node = pending.extract(pending.begin());
        return std::move(node.mapped());
    }

    // Runs every descriptor source that is readable now; returns how many ran.
    std::size_t pollSources() {
        std::vector<Source> snapshot;
        {
            std::lock_guard lock(mutex);
            for (const auto& [id, source] : sources) {
                snapshot.push_back(source);
            }
        }
        if (snapshot.empty()) {
            return 0;
        }
        std::vector<pollfd> fds;
        for (const auto& source : snapshot) {
            fds.push_back(pollfd{source.fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 0) <= 0) {
            return 0;
        }
        std::size_t ran = 0;
        for (std::size_t i = 0; i < snapshot.size(); ++i) {
            const auto& source = snapshot[i];
            if (fds[i].revents == 0 || source.state->cancelled) {
                continue;
            }
            if (fds[i].revents & POLLNVAL) {
                // Closed without being cancelled first: nothing more can come.
                WorkItem(source.state).cancel();
                continue;
            }
            (*source.fn)();
            ++ran;
        }
        return ran;
    }

    // Runs everything due at the current clock, sources included, until
    // nothing more is ready.
    std::size_t runBatch() {
        std::size_t ran = 0;
        bool woke = false;
        auto wake = [&] {
            if (!woke) {
                woke = true;
                notify(LoopActivity::afterWaking);
            }
        };
        for (;;) {
            if (auto entry = takeDue()) {
                wake();
                entry->fn();
                ++ran;
                if (entry->ticks) {
                    std::lock_guard lock(mutex);
                    if (!entry->state->cancelled) {
                        double next = entry->ticks->advancePast(clock);
                        insert(std::move(*entry), next);
                    }
                }
                continue;
            }
            std::size_t sourcesRan = pollSources();
            if (sourcesRan == 0) {
                break;
            }
            wake();
            ran += sourcesRan;
        }
        if (woke) {
            notify(LoopActivity::beforeWaiting);
        }
        return ran;
    }

    std::size_t advanceTo(double target) {
        std::size_t ran = 0;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (pending.empty() || pending.begin()->first.first > target) {
                    clock = std::max(clock, target);
                    break;
                }
                clock = std::max(clock, pending.begin()->first.first);
            }
            ran += runBatch();
        }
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
    after(0, std::move(fn));
}

WorkItem VirtualMainQueue::after(double seconds, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    state->onCancel = Impl::cancelHook(impl_, state);
    std::lock_guard lock(impl_->mutex);
    impl_->insert(Impl::Entry{state, std::move(fn), std::nullopt}, queue_timing::deadlineAfter(impl_->clock, seconds));
    return WorkItem(state);
}

WorkItem VirtualMainQueue::repeating(double interval, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    state->onCancel = Impl::cancelHook(impl_, state);
    std::lock_guard lock(impl_->mutex);
    queue_timing::Ticks ticks{impl_->clock, queue_timing::clampInterval(interval), 1};
    impl_->insert(Impl::Entry{state, std::move(fn), ticks}, ticks.current());
    return WorkItem(state);
}

WorkItem VirtualMainQueue::watchReadable(int fd, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    if (fd < 0 || ::fcntl(fd, F_GETFD) < 0) {
        state->cancelled = true;
        return WorkItem(state);
    }
    state->onCancel = Impl::cancelHook(impl_, state);
    std::lock_guard lock(impl_->mutex);
    impl_->sources.emplace(impl_->sequence++,
                           Impl::Source{state, fd, std::make_shared<std::function<void()>>(std::move(fn))});
    return WorkItem(state);
}

ObserverId VirtualMainQueue::addObserver(LoopActivity activity, std::function<void()> fn) {
    std::lock_guard lock(impl_->mutex);
    uint64_t id = ++impl_->sequence;
    impl_->observers.emplace(id, Impl::Observer{activity, std::make_shared<std::function<void()>>(std::move(fn))});
    return ObserverId{id};
}

void VirtualMainQueue::removeObserver(ObserverId id) {
    std::shared_ptr<std::function<void()>> released;
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->observers.find(id.value); it != impl_->observers.end()) {
        released = std::move(it->second.fn);
        impl_->observers.erase(it);
    }
}

std::size_t VirtualMainQueue::runReady() {
    return impl_->advanceTo(now());
}

std::size_t VirtualMainQueue::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        seconds = 0;
    }
    return impl_->advanceTo(now() + seconds);
}

bool VirtualMainQueue::runUntilIdle(double limit) {
    if (std::isnan(limit) || limit < 0) {
        limit = 0;
    }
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
    if (impl_->pending.empty()) {
        return std::nullopt;
    }
    return impl_->pending.begin()->first.first;
}

std::size_t VirtualMainQueue::pendingCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->pending.size();
}

} // namespace kestrune
