#pragma once

// The run loop of a thread the program starts with a body of its own (the
// glide and transition drivers): the body pumps it itself, one source at a
// time. Its timers and posted work are the MainQueue's; a display link made
// for it ticks on it. Everything but async() and cancelling runs on the
// loop's own thread.

#include "Platform/Queue/MainQueue.hpp"

namespace kestrune {

class RunLoop : public MainQueue {
public:
    /// CFRunLoopRunInMode(default, timeout, returnAfterSourceHandled: true):
    /// runs the first source that falls due within `timeout` seconds and
    /// returns true, or returns false at the timeout with none handled. A
    /// negative or NaN timeout counts as zero. Once the thread is stopped the
    /// body does not come back from it.
    virtual bool runOnce(double timeout) = 0;
};

} // namespace kestrune
