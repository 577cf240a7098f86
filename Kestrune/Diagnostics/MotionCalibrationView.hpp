#pragma once

// The motion calibration's picture: vertical pink stripes 25 points wide
// every 50 points on black, reaching 1500 points past each side, moved by
// `shift` points (eased linearly over `slideSeconds` when it changes), so a
// frame meter or a camera sees motion of a known speed. Main thread.

#include "Kestrune/Views/ViewNode.hpp"

namespace kestrune {

struct MotionCalibrationView {
    static constexpr double stripeWidth = 25;
    static constexpr double stripePitch = 50;
    static constexpr double overhang = 1500;
    static constexpr double slideSeconds = 1;

    double width = 0;
    double height = 0;
    double shift = 0;

    /// Int((width + 3000) / 50).
    static int stripeCount(double width);
    ViewNode build() const;
};

}  // namespace kestrune
