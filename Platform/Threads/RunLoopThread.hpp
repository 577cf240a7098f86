#pragma once

// A thread the program starts for work of its own (the focus-raise queue, and
// later the drivers and taps): work posted to it runs in the order posted, one
// item at a time, until the thread is stopped. Stopping drops the work not yet
// begun and makes later posts do nothing; the item running finishes. Destroying
// the handle stops the thread.

#include "Platform/Threads/Executor.hpp"

#include <string>

namespace kestrune {

class RunLoopThread : public Executor {
public:
    /// The name the thread was started with.
    virtual const std::string& name() const = 0;
    /// Any thread.
    virtual void stop() = 0;
};

} // namespace kestrune
