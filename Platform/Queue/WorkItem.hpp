#pragma once

// A handle to work scheduled on a MainQueue: a delayed call, a repeating timer
// or a file-descriptor source. Copies share one item; two handles are equal
// only when they refer to the same item. A default-constructed handle refers to
// nothing: cancelling it does nothing and it reads as cancelled.

#include <atomic>
#include <functional>
#include <limits>
#include <memory>

namespace kestrune {

class WorkItem {
public:
    // Shared between the handles and the queue that runs the work.
    struct State {
        std::atomic<bool> cancelled{false};
        // Uptime at which the work is due (the next tick of a repeating timer);
        // +infinity when it has no deadline (a descriptor source, or never).
        std::atomic<double> deadline{std::numeric_limits<double>::infinity()};
        // Set by the queue before the handle is handed out; run once, by the
        // first cancel, on the cancelling thread.
        std::function<void()> onCancel;
    };

    WorkItem() = default;
    explicit WorkItem(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Work not yet started never starts; a repeating item stops repeating.
    // Safe on any thread; on the queue's thread it takes effect at once.
    void cancel() const;
    bool isCancelled() const;
    double deadline() const;
    explicit operator bool() const { return state_ != nullptr; }

    friend bool operator==(const WorkItem& a, const WorkItem& b) { return a.state_ == b.state_; }

private:
    std::shared_ptr<State> state_;
};

} // namespace kestrune
