#pragma once

// How much of a window's area lies on its own display and on neighbouring displays.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <span>

namespace kestrune {

struct NeighborBleed {
    /// 0 for a null or empty rectangle, else width × height.
    static double area(const Rect& rect);
    /// Share of `window`'s area that lies on `frame`; 0 for a window without positive area.
    static double fraction(const Rect& window, const Rect& frame);
    /// Sum of `fraction` over the frames; overlapping frames are counted once each.
    static double neighborFractionSum(const Rect& window, std::span<const Rect> neighborFullFramesTopLeftCG);
};

}  // namespace kestrune
