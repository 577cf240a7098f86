/*
 * Measures overlap as a share of the window's own area, with area turning empty intersections into
 * 0.
 */
#include "KestruneRules/Strip/NeighborBleed.hpp"

namespace kestrune {

double NeighborBleed::area(const Rect& rect) {
    if (rect.isEmpty()) return 0;
    return rect.width() * rect.height();
}

double NeighborBleed::fraction(const Rect& window, const Rect& frame) {
    const double total = area(window);
    if (!(total > 0)) return 0;
    return area(window.intersection(frame)) / total;
}

double NeighborBleed::neighborFractionSum(const Rect& window, std::span<const Rect> neighborFullFramesTopLeftCG) {
    double sum = 0;
    // Overlapping frames can push the sum past 1: two that each cover 0.6 of the window give 1.2.
    for (const Rect& frame : neighborFullFramesTopLeftCG) sum += fraction(window, frame);
    return sum;
}

}  // namespace kestrune
