/*
 * Runs the control server's work and descriptor events on one thread, multiplexed through epoll
 * with an eventfd for waking it. Each turn of run() takes the posted work in one swap, runs it,
 * then waits for readiness and passes each event to the owner by key. The mutex guards the posted
 * list and the two flags, and is let go before any callback runs, so callbacks may post more work.
 */
#include "Kestrune/Control/ControlServerQueue.hpp"

#include <cerrno>
#include <limits>
#include <system_error>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kestrune {

namespace {

// The wake-up descriptor's key; the owner's keys are all below it.
constexpr uint64_t wakeKey = std::numeric_limits<uint64_t>::max();

bool control(int epoll, int operation, int fd, uint32_t events, uint64_t key) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    return ::epoll_ctl(epoll, operation, fd, &event) == 0;
}

}  // namespace

ControlServerQueue::ControlServerQueue(ReadyHandler onReady, std::function<void()> onBatchEnd)
    : onReady_(std::move(onReady)), onBatchEnd_(std::move(onBatchEnd)) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) throw std::system_error(errno, std::generic_category(), "epoll_create1");
    wakeFD_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFD_ < 0 || !control(epoll_, EPOLL_CTL_ADD, wakeFD_, EPOLLIN, wakeKey)) {
        // Saved first, because close may overwrite errno before it is thrown.
        const int error = errno;
        if (wakeFD_ >= 0) ::close(wakeFD_);
        ::close(epoll_);
        throw std::system_error(error, std::generic_category(), "eventfd");
    }
    thread_ = std::thread([this] { run(); });
}

ControlServerQueue::~ControlServerQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    // The descriptors are closed only after the join, since the thread may still be waiting on
    // them.
    thread_.join();
    ::close(wakeFD_);
    ::close(epoll_);
}

void ControlServerQueue::post(std::function<void()> fn) {
    bool wakeThread = false;
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(fn));
        // The queue looks for posted work before it waits; it is woken only
        // when the work comes from elsewhere and no wake is on its way.
        if (!woken_ && !isCurrent()) woken_ = wakeThread = true;
    }
    if (wakeThread) wake();
}

void ControlServerQueue::wake() {
    const uint64_t one = 1;
    // A full counter (never reached) still leaves the descriptor readable.
    [[maybe_unused]] const ssize_t ignored = ::write(wakeFD_, &one, sizeof one);
}

bool ControlServerQueue::watch(int fd, uint32_t events, uint64_t key) {
    return control(epoll_, EPOLL_CTL_ADD, fd, events | EPOLLET, key);
}

bool ControlServerQueue::rewatch(int fd, uint32_t events, uint64_t key) {
    return control(epoll_, EPOLL_CTL_MOD, fd, events | EPOLLET, key);
}

void ControlServerQueue::unwatch(int fd) { ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr); }

void ControlServerQueue::run() {
    std::vector<std::function<void()>> work;
    epoll_event events[64];
    for (;;) {
        bool more = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            // The swap leaves posted_ with the emptied vector of an earlier turn, so its capacity
            // is reused.
            work.swap(posted_);
        }
        if (!work.empty()) {
            for (auto& fn : work) fn();
            work.clear();
            onBatchEnd_();
        }
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            // Work posted on the queue itself sends no wake, so a nonempty list must turn the wait
            // into a poll (timeout 0); with -1 that work could wait indefinitely.
            more = !posted_.empty();
        }
        // Work the work above posted runs next, after what is ready now.
        const int count = ::epoll_wait(epoll_, events, 64, more ? 0 : -1);
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 == wakeKey) {
                uint64_t value = 0;
                [[maybe_unused]] const ssize_t ignored = ::read(wakeFD_, &value, sizeof value);
                std::lock_guard lock(mutex_);
                // Cleared after the read. A post that still saw true wrote no wake, but its work
                // is found when the loop swaps the list before waiting again.
                woken_ = false;
                continue;
            }
            onReady_(events[i].data.u64, events[i].events);
        }
        // A wait that fails, for example interrupted by a signal, returns -1: no event is handled
        // and the loop simply turns again.
        if (count > 0) onBatchEnd_();
    }
}

}  // namespace kestrune
