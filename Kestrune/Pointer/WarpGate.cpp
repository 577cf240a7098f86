/*
 * Tests a display against three blocks in turn and lengthens the timed one.
 */
#include "Kestrune/Pointer/WarpGate.hpp"

#include "Platform/Process/ProcessInfo.hpp"

namespace kestrune {

bool WarpGate::isBlocked(DisplayId display) const {
    const double now = clock_.uptime();
    return state_.with([&](const State& s) {
        if (s.suppressDepth > 0) return true;
        if (now < s.wmWarpUntil) return true;
        return s.fullscreenDisplays.count(display) != 0;
    });
}

void WarpGate::noteWarp(double seconds) {
    const double until = clock_.uptime() + seconds;
    // With the end at 10.5, 0.2 seconds noted at 10.0 gives 10.2, so 10.5 stays.
    state_.with([&](State& s) { s.wmWarpUntil = std::max(s.wmWarpUntil, until); });
}

}  // namespace kestrune
