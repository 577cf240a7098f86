#pragma once

// How long to wait so that work lands just after a display refresh rather
// than just before one: too close to the next refresh, wait until `settle`
// after it; still inside `settle` after the latest, wait out the rest.

namespace kestrune {

struct RefreshPhase {
    /// Seconds to wait from `now`, given the time of a past refresh and the
    /// refresh interval; 0 (go now) for input it cannot use.
    static double wait(double now, double refresh, double interval, double lead, double settle);
};

}  // namespace kestrune
