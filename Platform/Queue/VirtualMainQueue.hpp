#pragma once

// A main queue for tests: its clock moves only when the test moves it, and due
// work runs in deadline order (equal deadlines in scheduling order), with the
// clock reading each item's own deadline while it runs. Work that work
// schedules runs in the same call once it is due. Descriptor sources are
// polled, without waiting, whenever the queue runs.
//
// The thread that creates it is the queue's thread.

#include "Platform/Queue/MainQueue.hpp"

#include <cstddef>
#include <memory>
#include <optional>

namespace kestrune {

class VirtualMainQueue final : public MainQueue {
public:
    explicit VirtualMainQueue(double startUptime = 0);
    ~VirtualMainQueue() override;
    VirtualMainQueue(const VirtualMainQueue&) = delete;
    VirtualMainQueue& operator=(const VirtualMainQueue&) = delete;

    double now() const override;
    bool isCurrent() const override;
    void async(std::function<void()> fn) override;
    WorkItem after(double seconds, std::function<void()> fn) override;
    WorkItem repeating(double interval, std::function<void()> fn) override;
    WorkItem watchReadable(int fd, std::function<void()> fn) override;
    using MainQueue::addObserver;
    ObserverId addObserver(LoopActivity activity, std::int64_t order, std::function<void()> fn) override;
    void removeObserver(ObserverId id) override;

    // Each returns how many work items and source callbacks ran.
    // Runs what is due now, without moving the clock.
    std::size_t runReady();
    // Moves the clock forward (a negative or non-finite amount counts as zero),
    // stopping at each deadline on the way to run what is due there.
    std::size_t advance(double seconds);
    // Moves from deadline to deadline until nothing is pending or the next
    // deadline lies more than `limit` seconds ahead; true when nothing is left.
    bool runUntilIdle(double limit = 3600);

    std::optional<double> nextDeadline() const;
    std::size_t pendingCount() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace kestrune
