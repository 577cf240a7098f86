/*
 * Blocks the calling thread by sleeping in bounded slices, either for a given time or between
 * looks at a predicate.
 */
#include "Platform/Threads/StdExecutors.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace kestrune {

namespace {

constexpr double pollInterval = 0.001;

void sleepFor(double seconds) {
    if (std::isnan(seconds) || seconds <= 0) {
        return;
    }
    // A day at a time: an infinite or huge sleep must not overflow the duration.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 86400.0)));
}

} // namespace

StdExecutors::StdExecutors()
    : uptime_([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }) {}

StdExecutors::StdExecutors(std::function<double()> uptime) : uptime_(std::move(uptime)) {}

void StdExecutors::sleep(double seconds) {
    if (std::isnan(seconds) || seconds <= 0) {
        return;
    }
    // 100000 seconds are slept as 86400 and then 13600. Infinity stays infinite after each
    // subtraction, so that sleep does not return.
    for (double left = seconds; left > 0; left -= 86400) {
        sleepFor(left);
    }
}

bool StdExecutors::blockUntil(std::function<bool()> predicate, double deadline) {
    for (;;) {
        // Tested before the deadline, so a predicate that holds gives true even when the time has
        // passed.
        if (predicate()) {
            return true;
        }
        double left = deadline - uptime_();
        // Written as a negation so that a NaN deadline also ends the wait.
        if (!(left > 0)) {
            return false;
        }
        sleepFor(std::min(left, pollInterval));
    }
}

} // namespace kestrune
