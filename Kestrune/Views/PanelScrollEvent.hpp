#pragma once

// A scroll-wheel event a panel receives (NSEvent scrollingDeltaX/Y,
// hasPreciseScrollingDeltas), at a point in the panel's content, top-left.

#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct PanelScrollEvent {
    Point location;
    double deltaX = 0;
    double deltaY = 0;
    /// Points of a trackpad or smooth-scrolling device; false: lines of a wheel.
    bool precise = false;
    friend bool operator==(const PanelScrollEvent&, const PanelScrollEvent&) = default;
};

}  // namespace kestrune
