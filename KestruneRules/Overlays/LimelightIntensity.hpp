#pragma once

// Stepping the limelight's dimming intensity by the keyboard, remembering the
// last intensity that was on so switching it on again can restore it.
// Intensities run from 0 (off) to 1 (darkest).

#include <cstdint>

namespace kestrune {

struct LimelightIntensity {
    /// An intensity and the one to come back to when switched on.
    struct Pair {
        double intensity = 0;
        double remembered = 0;
        friend bool operator==(const Pair&, const Pair&) = default;
    };

    /// One step of the brighter and dimmer commands.
    static constexpr double step = 0.1;

    /// Both values are first kept within 0 and 1 (NaN reads as 0); direction
    /// 0 returns them so. Otherwise one step up for a direction of 1 or more,
    /// down for a negative one, rounded to the hundredth (halves away from
    /// zero), within 0 and 1. Reaching 0 switches off and remembers the
    /// intensity before the step (the remembered one when that was off).
    static Pair adjust(double intensity, double remembered, std::int64_t direction);
};

}  // namespace kestrune
