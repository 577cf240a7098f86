/*
 * Turns a pointer position near either end of the display into a signed scroll step: side picks
 * the edge, tickDelta scales by depth, and maxDelta bounds a step by elapsed time.
 */
#include "KestruneRules/Pointer/EdgeScroll.hpp"

#include <algorithm>

namespace kestrune {

std::optional<EdgeScroll::Side> EdgeScroll::side(double cursorMain, double displayMin, double displayMax,
                                                 double band) {
    // The negated test also rejects a NaN band, so tickDelta's division by the band is reached
    // with a positive one.
    if (!(band > 0)) return std::nullopt;
    const double toMax = displayMax - cursorMain;
    const double toMin = cursorMain - displayMin;
    if (toMax < band && toMax <= toMin) return Side::max;
    if (toMin < band) return Side::min;
    return std::nullopt;
}

double EdgeScroll::tickDelta(double cursorMain, double displayMin, double displayMax, double band, double maxSpeed,
                             double direction) {
    const auto chosen = side(cursorMain, displayMin, displayMax, band);
    if (!chosen) return 0;
    // Depth into the band, 0 at its inner border, 1 on the edge and beyond.
    const double distance = *chosen == Side::max ? displayMax - cursorMain : cursorMain - displayMin;
    // With a band of 50 and the pointer 20 from the edge, f is 0.6; 10 past the edge it is 1.2,
    // capped to 1.
    const double f = (band - distance) / band;
    const double depth = f > 0 ? std::min(f, 1.0) : 0;
    const double speed = maxSpeed * depth;
    return *chosen == Side::max ? speed * direction : -speed * direction;
}

double EdgeScroll::maxDelta(double speedPerSecond, double elapsedSeconds) {
    return speedPerSecond > 0 && elapsedSeconds > 0 ? speedPerSecond * elapsedSeconds : 0;
}

}  // namespace kestrune
