#pragma once

// What the chord drag hit-tests a press against: the grabbable resize edges
// and title areas of tiled windows, as the window manager publishes them.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>

namespace kestrune {

struct ChordDragController {
    enum class Kind { move, resize };

    /// A resize edge. A main-axis edge has `crossAxis` false, `leading` true
    /// at the strip's start side (left, or top on a vertical strip) and
    /// `vertical` true on a vertical strip; a lane-height edge has `leading`
    /// and `vertical` false and `crossAxis` true.
    struct EdgeZone {
        Rect rect;
        std::uint32_t wid = 0;
        bool leading = false;
        bool vertical = false;
        bool crossAxis = false;
        friend bool operator==(const EdgeZone&, const EdgeZone&) = default;
    };

    /// A title area of a hosted window, with the window's container Space.
    struct TitleZone {
        Rect rect;
        std::uint32_t wid = 0;
        std::uint64_t space = 0;
        friend bool operator==(const TitleZone&, const TitleZone&) = default;
    };
};

}  // namespace kestrune
