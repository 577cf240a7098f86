#pragma once

// Timings shared by the focus moves and their realisation, in seconds.

namespace kestrune {

struct NavigationTimings {
    /// Navigation counts as active this long after a move starts.
    static constexpr double activeSeconds = 0.5;
    /// The float z-order poll keeps quiet this long after a move starts.
    static constexpr double floatQuietSeconds = 0.2;
    /// A model older than this gets the trailing heal refresh.
    static constexpr double healStaleness = 1.5;
};

}  // namespace kestrune
