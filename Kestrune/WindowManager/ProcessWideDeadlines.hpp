#pragma once

// Deadlines in system-uptime seconds that the window manager writes and other
// parts of the process read, and the realising-atomically flag. One per
// process, in its context. Main thread.

#include <atomic>
#include <cstdint>
#include <optional>

namespace kestrune {

struct ProcessWideDeadlines {
    /// The float z-order poll skips its ticks until then.
    double floatPollQuietUntil = 0;
    /// Float poll ticks skipped in a row, and when the first of the run was.
    std::int64_t floatQuietSkipped = 0;
    double floatQuietFirstSkipAt = 0;
    /// Navigation counts as active until then.
    double navigationActiveUntil = 0;
    /// Background window-list work (previews, prewarming, desktop content,
    /// overlays) waits until then; interactive work pushes it forward.
    double pollQuietUntil = 0;
    /// The Mission Control detector's poll reads nothing until then; a
    /// desktop switch or creation pushes it forward.
    double missionControlPollQuietUntil = 0;
    /// True while a realised navigation's layout is applied.
    bool realisingAtomically = false;
    /// Where every wait for a native move of this main-queue turn stops;
    /// none when no wait has opened one.
    std::optional<double> moveObservationDeadline;
    /// While a minimap gesture is active (now + 3 s; 0 when it ends) desktop
    /// transitions neither read markers nor begin. Read by the transition
    /// drivers' threads too.
    std::atomic<double> minimapGestureHoldUntil{0};
};

}  // namespace kestrune
