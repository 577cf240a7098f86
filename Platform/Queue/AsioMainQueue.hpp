#pragma once

// The main queue of a running process: an Asio event loop run on the main
// thread, with steady timers and descriptor watches. now() is the monotonic
// clock, which on this platform does not advance while the machine sleeps.

#include "Platform/Queue/MainQueue.hpp"

#include <memory>

namespace kestrune {

class AsioMainQueue final : public MainQueue {
public:
    // The creating thread is the queue's thread until run() is called.
    AsioMainQueue();
    ~AsioMainQueue() override;
    AsioMainQueue(const AsioMainQueue&) = delete;
    AsioMainQueue& operator=(const AsioMainQueue&) = delete;

    // Runs the loop on the calling thread, which becomes the queue's thread,
    // until stop(). Work still pending stays for a later run().
    void run();
    // Safe on any thread. run() returns once the work in progress finishes; a
    // stop requested while the loop is not running ends the next run() at once.
    void stop();

    double now() const override;
    bool isCurrent() const override;
    void async(std::function<void()> fn) override;
    WorkItem after(double seconds, std::function<void()> fn) override;
    WorkItem repeating(double interval, std::function<void()> fn) override;
    WorkItem watchReadable(int fd, std::function<void()> fn) override;
    using MainQueue::addObserver;
    ObserverId addObserver(LoopActivity activity, std::int64_t order, std::function<void()> fn) override;
    void removeObserver(ObserverId id) override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace kestrune
