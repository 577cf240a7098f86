#pragma once

// The control server's serial queue: one thread of its own that runs work
// posted from any thread, in the order it was posted, and tells its owner when
// a watched descriptor is ready. Descriptors are watched edge-triggered: a
// readiness is reported once, and the owner reads (or writes) until the
// descriptor would block, or until a read comes back short, before it waits
// for the next. Waiting for a descriptor costs no system call; only changing
// what is watched does.

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrune {

class ControlServerQueue {
public:
    /// Called on the queue with the key a descriptor was watched under and the
    /// epoll events it reported.
    using ReadyHandler = std::function<void(uint64_t key, uint32_t events)>;

    /// Starts the thread; `onReady` takes every readiness, and `onBatchEnd`
    /// runs after each batch (the work that was posted, or the readiness one
    /// wait reported), before the queue waits again.
    ControlServerQueue(ReadyHandler onReady, std::function<void()> onBatchEnd);
    /// Ends the thread once the work in progress finishes; work still posted
    /// is dropped without running. Never on the queue itself.
    ~ControlServerQueue();
    ControlServerQueue(const ControlServerQueue&) = delete;
    ControlServerQueue& operator=(const ControlServerQueue&) = delete;

    /// Any thread. Work posted on the queue runs after the work and the
    /// readiness already waiting, so one busy descriptor cannot hold it.
    void post(std::function<void()> fn);
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

    /// On the queue. `events` are epoll's (EPOLLIN, EPOLLOUT, ...); the watch
    /// is edge-triggered; keys are below UINT64_MAX. Each returns false, with
    /// errno set, when epoll refuses.
    bool watch(int fd, uint32_t events, uint64_t key);
    bool rewatch(int fd, uint32_t events, uint64_t key);
    /// Stops watching, before the descriptor is closed.
    void unwatch(int fd);

private:
    void run();
    void wake();

    ReadyHandler onReady_;
    std::function<void()> onBatchEnd_;
    int epoll_ = -1;
    /// Written to wake the thread when work is posted while it waits.
    int wakeFD_ = -1;
    std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
    /// The thread has been woken for the work posted and not yet taken.
    bool woken_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kestrune
