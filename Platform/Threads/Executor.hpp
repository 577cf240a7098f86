#pragma once

// A queue of work on another thread: what the platform's detached tasks run
// on. Work runs in the order it was posted; work posted to an executor that
// has ended is dropped (destroyed without running).

#include <functional>

namespace kestrune {

class Executor {
public:
    virtual ~Executor() = default;
    /// Any thread.
    virtual void post(std::function<void()> fn) = 0;
    /// True on the executor's own thread.
    virtual bool isCurrent() const = 0;
};

} // namespace kestrune
