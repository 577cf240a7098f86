#pragma once

// The main thread's run loop. Everything that changes the model runs here;
// other threads hand work to it with async().
//
// Threads: async() and WorkItem::cancel() are safe on any thread; everything
// else is called on the queue's thread (isCurrent()).
//
// Times are uptimes in seconds (monotonic, not advancing while the machine
// sleeps). Work runs in deadline order; async() work is due at once. Delays
// that are negative or NaN count as zero; an infinite delay never comes due.

#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <functional>

namespace kestrune {

enum class LoopActivity {
    beforeWaiting, // the loop has run out of ready work and is about to wait
    afterWaking,   // the loop woke and is about to run work
};

struct ObserverId {
    uint64_t value = 0;
    friend bool operator==(const ObserverId&, const ObserverId&) = default;
};

class MainQueue {
public:
    // Repeating timers never tick faster than this, so one cannot starve the loop.
    static constexpr double minimumInterval = 0.001;

    virtual ~MainQueue() = default;

    virtual double now() const = 0;
    virtual bool isCurrent() const = 0;

    virtual void async(std::function<void()> fn) = 0;
    virtual WorkItem after(double seconds, std::function<void()> fn) = 0;
    // As after(), for work that only draws again what already shows (a
    // caret's blink): nothing waits for it. A simulated Mac's idle wait does
    // not count it as pending, though its run past the deadline runs it.
    virtual WorkItem afterForLooks(double seconds, std::function<void()> fn) { return after(seconds, std::move(fn)); }
    // First tick one interval from now. A late tick skips the ticks it missed
    // rather than running them back to back.
    virtual WorkItem repeating(double interval, std::function<void()> fn) = 0;
    // Runs fn whenever fd has data to read (or is at end of file or in error)
    // until the handle is cancelled. fd stays the caller's; cancel before
    // closing it. A descriptor that is not open gives an already cancelled handle.
    virtual WorkItem watchReadable(int fd, std::function<void()> fn) = 0;

    // Observers of one activity run in ascending order; equal orders in the
    // order they were added.
    virtual ObserverId addObserver(LoopActivity activity, std::int64_t order, std::function<void()> fn) = 0;
    ObserverId addObserver(LoopActivity activity, std::function<void()> fn) {
        return addObserver(activity, 0, std::move(fn));
    }
    virtual void removeObserver(ObserverId id) = 0;
};

} // namespace kestrune
