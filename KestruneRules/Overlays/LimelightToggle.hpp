#pragma once

// Switching the limelight off and on again at the intensity it had.

#include "KestruneRules/Overlays/LimelightIntensity.hpp"

namespace kestrune {

struct LimelightToggle {
    /// The intensity to switch on at when none is remembered.
    static constexpr double fallback = 0.7;

    /// On: off, remembering the intensity. Off: the remembered intensity when
    /// above 0, else `fallback`, the memory unchanged. Nothing is clamped:
    /// callers cap what they store.
    static LimelightIntensity::Pair toggle(double intensity, double remembered);
};

}  // namespace kestrune
