#include "Platform/Queue/AsioMainQueue.hpp"

#include "Platform/Queue/QueueTiming.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <optional>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace kestrune {

namespace {

using Clock = std::chrono::steady_clock;
using StatePtr = std::shared_ptr<WorkItem::State>;

double uptime() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Deadlines past this cannot be a clock time point; they never come due.
const double latestDeadline = std::chrono::duration<double>(Clock::duration::max()).count() / 2;

Clock::time_point timePoint(double deadline) {
    return Clock::time_point(std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(deadline)));
}

} // namespace

struct AsioMainQueue::Impl {
    asio::io_context context{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard{context.get_executor()};
    std::atomic<std::thread::id> owner{std::this_thread::get_id()};
    std::atomic<bool> stopRequested{false};
    bool waiting = false;
    uint64_t nextObserver = 0;
    struct Observer {
        LoopActivity activity;
        std::int64_t order;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::map<uint64_t, Observer> observers;

    bool onQueueThread() const { return owner.load() == std::this_thread::get_id(); }

    void notify(LoopActivity activity) {
        std::vector<std::tuple<std::int64_t, uint64_t, std::shared_ptr<std::function<void()>>>> snapshot;
        for (const auto& [id, observer] : observers) {
            if (observer.activity == activity) {
                snapshot.emplace_back(observer.order, id, observer.fn);
            }
        }
        std::sort(snapshot.begin(), snapshot.end(),
                  [](const auto& a, const auto& b) { return std::tie(std::get<0>(a), std::get<1>(a)) <
                                                            std::tie(std::get<0>(b), std::get<1>(b)); });
        for (const auto& [order, id, fn] : snapshot) {
            if (observers.count(id) != 0) {
                (*fn)();
            }
        }
    }

    // Every handler of ours starts here, so observers hear of the wake before
    // the first work after it.
    void woke() {
        if (waiting) {
            waiting = false;
            notify(LoopActivity::afterWaking);
        }
    }

    void post(std::function<void()> fn) {
        asio::post(context, [this, fn = std::move(fn)] {
            woke();
            fn();
        });
    }

    // A cancelled item stops waiting on the queue's thread (posted there when
    // cancelled elsewhere), which frees its work at once.
    template <typename Target>
    std::function<void()> cancelHook(const std::shared_ptr<Impl>& self, const std::shared_ptr<Target>& target) {
        return [weakSelf = std::weak_ptr<Impl>(self), weakTarget = std::weak_ptr<Target>(target)] {
            auto impl = weakSelf.lock();
            if (!impl) {
                return;
            }
            auto op = [weakTarget] {
                if (auto t = weakTarget.lock()) {
                    t->stopWaiting();
                }
            };
            if (impl->onQueueThread()) {
                op();
            } else {
                impl->post(op);
            }
        };
    }
};

namespace {

// A delayed call or a repeating timer.
struct TimedWork : std::enable_shared_from_this<TimedWork> {
    TimedWork(AsioMainQueue::Impl& impl, StatePtr state, std::function<void()> fn)
        : impl(impl), timer(impl.context), state(std::move(state)), fn(std::move(fn)) {}

    AsioMainQueue::Impl& impl;
    asio::steady_timer timer;
    StatePtr state;
    std::function<void()> fn;
    std::optional<queue_timing::Ticks> ticks;

    void arm(double deadline) {
        state->deadline = deadline;
        if (!(deadline <= latestDeadline)) {
            return;
        }
        timer.expires_at(timePoint(deadline));
        timer.async_wait([self = shared_from_this()](const asio::error_code& error) { self->fire(error); });
    }

    void fire(const asio::error_code& error) {
        if (error || state->cancelled) {
            return;
        }
        impl.woke();
        fn();
        if (ticks && !state->cancelled) {
            arm(ticks->advancePast(uptime()));
        }
    }

    void stopWaiting() { timer.cancel(); }
};

// Watches a duplicate of the caller's descriptor, so closing the watch never
// closes (or unregisters) a descriptor number the caller may have reused.
struct ReadWatch : std::enable_shared_from_this<ReadWatch> {
    ReadWatch(AsioMainQueue::Impl& impl, int ownedFd, StatePtr state, std::function<void()> fn)
        : impl(impl), descriptor(impl.context, ownedFd), state(std::move(state)), fn(std::move(fn)) {}

    AsioMainQueue::Impl& impl;
    asio::posix::stream_descriptor descriptor;
    StatePtr state;
    std::function<void()> fn;

    void arm() {
        descriptor.async_wait(asio::posix::stream_descriptor::wait_read,
                              [self = shared_from_this()](const asio::error_code& error) { self->fire(error); });
    }

    void fire(const asio::error_code& error) {
        if (error) {
            // Not waitable (a regular file, for one): the watch ends.
            state->cancelled = true;
            return;
        }
        if (state->cancelled) {
            return;
        }
        impl.woke();
        fn();
        if (!state->cancelled) {
            arm();
        }
    }

    void stopWaiting() {
        asio::error_code ignored;
        descriptor.cancel(ignored);
    }
};

} // namespace

AsioMainQueue::AsioMainQueue() : impl_(std::make_shared<Impl>()) {}

AsioMainQueue::~AsioMainQueue() = default;

void AsioMainQueue::run() {
    Impl& impl = *impl_;
    impl.owner = std::this_thread::get_id();
    while (!impl.stopRequested) {
        while (!impl.stopRequested && impl.context.poll_one() != 0) {
        }
        if (impl.stopRequested) {
            break;
        }
        impl.waiting = true;
        impl.notify(LoopActivity::beforeWaiting);
        if (impl.stopRequested) {
            break;
        }
        impl.context.run_one();
        impl.woke();
    }
    impl.waiting = false;
    impl.stopRequested = false;
}

void AsioMainQueue::stop() {
    impl_->stopRequested = true;
    // Wakes a waiting loop so it sees the request.
    asio::post(impl_->context, [] {});
}

double AsioMainQueue::now() const {
    return uptime();
}

bool AsioMainQueue::isCurrent() const {
    return impl_->onQueueThread();
}

void AsioMainQueue::async(std::function<void()> fn) {
    impl_->post(std::move(fn));
}

WorkItem AsioMainQueue::after(double seconds, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    auto work = std::make_shared<TimedWork>(*impl_, state, std::move(fn));
    state->onCancel = impl_->cancelHook(impl_, work);
    work->arm(queue_timing::deadlineAfter(uptime(), seconds));
    return WorkItem(state);
}

WorkItem AsioMainQueue::repeating(double interval, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    auto work = std::make_shared<TimedWork>(*impl_, state, std::move(fn));
    work->ticks = queue_timing::Ticks{uptime(), queue_timing::clampInterval(interval), 1};
    state->onCancel = impl_->cancelHook(impl_, work);
    work->arm(work->ticks->current());
    return WorkItem(state);
}

WorkItem AsioMainQueue::watchReadable(int fd, std::function<void()> fn) {
    auto state = std::make_shared<WorkItem::State>();
    int owned = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (owned < 0) {
        state->cancelled = true;
        return WorkItem(state);
    }
    auto watch = std::make_shared<ReadWatch>(*impl_, owned, state, std::move(fn));
    state->onCancel = impl_->cancelHook(impl_, watch);
    watch->arm();
    return WorkItem(state);
}

ObserverId AsioMainQueue::addObserver(LoopActivity activity, std::int64_t order, std::function<void()> fn) {
    uint64_t id = ++impl_->nextObserver;
    impl_->observers.emplace(
        id, Impl::Observer{activity, order, std::make_shared<std::function<void()>>(std::move(fn))});
    return ObserverId{id};
}

void AsioMainQueue::removeObserver(ObserverId id) {
    impl_->observers.erase(id.value);
}

} // namespace kestrune
