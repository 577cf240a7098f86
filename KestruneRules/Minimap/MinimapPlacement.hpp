#pragma once

// Where a minimap panel goes on its screen: whether a saved anchor is still
// on the screen, the default place of a bar or a rail, and keeping a panel
// inside a frame. Screen coordinates: origin at the bottom left of the
// primary screen, y upwards.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <span>

namespace kestrune {

struct MinimapPlacement {
    /// The point lies within the screen frame, its edges included.
    static bool anchorIsOnScreen(Point anchor, const Rect& screen);
    /// The origin moved just enough that the panel lies inside `frame`; a
    /// panel larger than the frame along an axis (or an origin that is not
    /// a number) sits at the frame's minimum edge of that axis.
    static Point clamp(Point origin, Size size, const Rect& frame);
    /// The bottom-left origin of a panel of `size`: a bar centred `inset`
    /// above the bottom; a rail centred vertically, `inset` from the right
    /// edge, or from the left when only its right side touches a screen of
    /// `others`.
    static Point defaultOrigin(bool verticalRail, const Rect& screen, Size size, double inset,
                               std::span<const Rect> others);
};

}  // namespace kestrune
