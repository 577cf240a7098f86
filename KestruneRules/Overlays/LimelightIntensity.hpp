#pragma once

// Stepping the limelight's dimming intensity by the keyboard, remembering the
// last intensity that was on so switching it on again can restore it.

#include <cstdint>

namespace kestrune {

struct LimelightIntensity {
    struct Adjusted {
        double intensity = 0;
        double remembered = 0;
        friend bool operator==(const Adjusted&, const Adjusted&) = default;
    };

    static constexpr double step = 0.1;

    /// One tenth in `direction` (-1 or +1), rounded to two decimals, within 0
    /// and 1. Reaching 0 switches off and remembers the intensity before the
    /// step (the old remembered value when that was off).
    static Adjusted adjust(double intensity, double remembered, std::int64_t direction);
};

}  // namespace kestrune
