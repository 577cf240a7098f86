#pragma once

// Where a float goes on its display: centred in the bounds, no larger than
// the part of them the insets leave, and never enlarged. Top-left global
// coordinates.

#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct FloatLayout {
    /// The most an inset fraction takes from each side.
    static constexpr double insetFractionCap = 0.45;

    /// `current` centred in `bounds`, shrunk to the width and height the
    /// fractions leave (a fraction of 0 or less leaves the whole extent), but
    /// not below `minSize`.
    static Rect centeredFrame(const Rect& current, const Rect& bounds, double horizontalInsetFraction,
                              double verticalInsetFraction, Size minSize);
    /// The origin that centres a window of `size` in `bounds`.
    static Point centeredOrigin(Size size, const Rect& bounds);
};

}  // namespace kestrune
