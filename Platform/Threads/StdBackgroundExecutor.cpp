/*
 * Runs posted functions one at a time, in the order posted, on a single worker. The posting,
 * ending and working sides share the queue and the ended flag under one mutex. Functions run and
 * are destroyed with that mutex released, so they may post again.
 */
#include "Platform/Threads/StdBackgroundExecutor.hpp"

#include <utility>

namespace kestrune {

StdBackgroundExecutor::~StdBackgroundExecutor() { end(); }

void StdBackgroundExecutor::post(std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    if (ended_) {
        // Dropped outside the lock: destroying it may post again.
        lock.unlock();
        fn = nullptr;
        return;
    }
    queue_.push_back(std::move(fn));
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    wake_.notify_one();
}

bool StdBackgroundExecutor::isCurrent() const {
    std::lock_guard lock(mutex_);
    // Before the first post and after end, worker_ holds no thread, and its empty id equals that
    // of no running thread.
    return worker_.get_id() == std::this_thread::get_id();
}

void StdBackgroundExecutor::end() {
    std::deque<std::function<void()>> dropped;
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        dropped.swap(queue_);
        // Moving the thread out leaves a second end with nothing to join.
        worker = std::move(worker_);
    }
    wake_.notify_all();
    dropped.clear();
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
    else if (worker.joinable()) worker.detach();
}

void StdBackgroundExecutor::work() {
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return ended_ || !queue_.empty(); });
            // An empty queue here means the wait was ended by ended_.
            if (queue_.empty()) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        next();
    }
}

} // namespace kestrune
