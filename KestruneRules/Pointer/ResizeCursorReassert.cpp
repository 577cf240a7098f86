/*
 * Decides from the caller's timestamps whether a pending cursor reset waits, runs, or runs with
 * one follow-up.
 */
#include "KestruneRules/Pointer/ResizeCursorReassert.hpp"

namespace kestrune {

ResizeCursorReassert::Decision ResizeCursorReassert::decide(std::optional<double> scheduledAt,
                                                            std::optional<double> firesAt, double latestMoveAt,
                                                            double now) {
    if (!scheduledAt || !firesAt) return Idle{};
    if (now < *firesAt) return RescheduleAt{*firesAt};
    // Scheduled at 10.0, firing at 10.1, last move at 10.05: the follow-up comes at 10.15.
    if (latestMoveAt > *scheduledAt) return Fire{latestMoveAt + (*firesAt - *scheduledAt)};
    return Fire{};
}

}  // namespace kestrune
