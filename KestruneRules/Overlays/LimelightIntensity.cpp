#include "KestruneRules/Overlays/LimelightIntensity.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

LimelightIntensity::Adjusted LimelightIntensity::adjust(double intensity, double remembered, std::int64_t direction) {
    const double before = std::clamp(intensity, 0.0, 1.0);
    const double kept = std::clamp(remembered, 0.0, 1.0);
    const double moved = before + step * static_cast<double>(direction);
    const double after = std::clamp(std::round(moved * 100) / 100, 0.0, 1.0);
    if (after > 0) return {after, after};
    return {0, before > 0 ? before : kept};
}

}  // namespace kestrune
