#pragma once

// Deadline arithmetic shared by the queue implementations.

#include "Platform/Queue/MainQueue.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune::queue_timing {

inline double deadlineAfter(double now, double seconds) {
    if (std::isnan(seconds) || seconds < 0) {
        seconds = 0;
    }
    return now + seconds;
}

inline double clampInterval(double interval) {
    return interval >= MainQueue::minimumInterval ? interval : MainQueue::minimumInterval;
}

// A repeating timer ticks at base + k * interval for k = 1, 2, ...; the tick
// index is kept as a double so no caller-given number becomes an integer.
struct Ticks {
    double base = 0;
    double interval = MainQueue::minimumInterval;
    double index = 1;

    double current() const { return base + index * interval; }

    // Moves to the first tick after `now`, skipping any that were missed.
    double advancePast(double now) {
        index = std::max(index + 1, std::floor((now - base) / interval) + 1);
        return current();
    }
};

} // namespace kestrune::queue_timing
