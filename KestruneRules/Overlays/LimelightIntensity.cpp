/*
 * Moves the intensity by one fixed step and keeps the value to restore next to it.
 */
#include "KestruneRules/Overlays/LimelightIntensity.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// NaN needs its own test because std::clamp would pass it through.
double intensityWithinUnit(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

}  // namespace

LimelightIntensity::Pair LimelightIntensity::adjust(double intensity, double remembered, std::int64_t direction) {
    const double before = intensityWithinUnit(intensity);
    const double kept = intensityWithinUnit(remembered);
    if (direction == 0) return {before, kept};
    const double moved = before + (direction > 0 ? step : -step);
    // Rounding stops drift from repeated steps: 0.7 plus 0.1 gives 0.7999999999999999, stored as
    // 0.8.
    const double after = std::clamp(std::round(moved * 100) / 100, 0.0, 1.0);
    if (after > 0) return {after, after};
    return {0, before > 0 ? before : kept};
}

}  // namespace kestrune
