#pragma once

// One slide of the whole shelf from an offset to another: inward (showing)
// eases out, outward (hiding) eases in, both cubic. A value: the repeating
// timer that runs it holds a copy.

#include <algorithm>
#include <cmath>

namespace kestrune {

struct ScratchpadSlide {
    static constexpr double showSeconds = 0.28;
    static constexpr double hideSeconds = 0.22;
    static constexpr double tickSeconds = 1.0 / 60;

    double from = 0;
    double to = 0;
    /// The display's full height, at least 1.
    double distance = 1;
    double start = 0;
    double duration = showSeconds;

    bool inward() const { return to < from; }
    /// Progress at `now`, 0...1.
    double progress(double now) const {
        if (!(duration > 0)) return 1;
        const double p = (now - start) / duration;
        return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 1.0;
    }
    static double eased(double p, bool inward) {
        return inward ? 1 - (1 - p) * (1 - p) * (1 - p) : p * p * p;
    }
    double offset(double p) const { return from + (to - from) * eased(p, inward()); }
    /// The backdrop's alpha at `offset`, clamped as the platform clamps it
    /// (a reversed slide begun on a taller display can run past its height).
    double backdropAlpha(double opacity, double offset) const {
        const double alpha = opacity * (1 - offset / distance);
        return std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0;
    }
};

}  // namespace kestrune
