#pragma once

// The switcher's drawn insertion caret: an accent bar 2 points wide after
// the typed text. A blinking caret is dim (0.15) on every odd half-second
// counted from the platform's reference date and full on every even one,
// so its phase is absolute time, not its age; a steady one (reduce motion)
// is the full bar. The blink is the bar's timeline: its host draws it again
// at each tick, nothing built again.

#include "Kestrune/Views/ViewNode.hpp"

namespace kestrune {

struct Caret {
    bool blinking = true;
    double height = 19;

    static constexpr double width = 2;
    /// 2001-01-01T00:00:00Z in Unix seconds.
    static constexpr double referenceDate = 978307200;
    /// The blink's period of half a blink.
    static constexpr double tick = 0.5;
    static constexpr double dimOpacity = 0.15;

    /// The bar's opacity at `unixSeconds` of the wall clock while blinking.
    static double blinkOpacity(double unixSeconds);
    /// The bar in `accent`; blinking, on a timeline of `tick` seconds.
    ViewNode body(ViewColor accent) const;
    friend bool operator==(const Caret&, const Caret&) = default;
};

}  // namespace kestrune
