#pragma once

// How fast the strip pans while the pointer rests near a display edge along
// the strip's main axis: nothing at the band's inner border, the full speed
// on or beyond the edge, linear between.

#include <optional>

namespace kestrune {

struct EdgeScroll {
    /// The low or high end of the main axis (left or right, top or bottom).
    enum class Side { min, max };

    /// The edge whose band holds the pointer; on a display narrower than two
    /// bands a tie goes to `max`.
    static std::optional<Side> side(double cursorMain, double displayMin, double displayMax, double band);
    /// One tick's delta: negative toward `min`, positive toward `max` (for
    /// direction 1), at most `maxSpeed` in size.
    static double tickDelta(double cursorMain, double displayMin, double displayMax, double band, double maxSpeed,
                            double direction);
    /// The largest delta the elapsed time allows; 0 unless both are positive.
    static double maxDelta(double speedPerSecond, double elapsedSeconds);
};

}  // namespace kestrune
