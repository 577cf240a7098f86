/*
 * Swaps between off and the remembered intensity: (0.5, 0.2) becomes (0, 0.5), then (0.5, 0.5).
 */
#include "KestruneRules/Overlays/LimelightToggle.hpp"

namespace kestrune {

LimelightIntensity::Pair LimelightToggle::toggle(double intensity, double remembered) {
    if (intensity > 0) return {0, intensity};
    return {remembered > 0 ? remembered : fallback, remembered};
}

}  // namespace kestrune
