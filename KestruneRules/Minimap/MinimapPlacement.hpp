#pragma once

// Where a minimap panel goes on its screen: whether a saved anchor is still
// on the screen, the default place of a bar or a rail, keeping a panel
// inside a frame, and stepping off a rectangle it must not cover. Screen
// coordinates: origin at the bottom left of the primary screen, y upwards.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <span>

namespace kestrune {

struct MinimapPlacement {
    enum class HorizontalEdge { left, right };

    /// The side of the screen a rail goes to: the right unless only the
    /// right side borders another screen (within a point, overlapping it
    /// vertically; a corner does not count).
    static HorizontalEdge freeHorizontalEdge(const Rect& screen, std::span<const Rect> others);
    /// The point lies within the screen frame, its edges included.
    static bool anchorIsOnScreen(Point anchor, const Rect& screen);
    /// The origin moved just enough that the panel lies inside `frame`; a
    /// panel larger than the frame along an axis (or an origin that is not
    /// a number) sits at the frame's minimum edge of that axis.
    static Point clamp(Point origin, Size size, const Rect& frame);
    /// The bottom-left origin of a panel of `size`: a bar centred `inset`
    /// above the bottom; a rail centred vertically, `inset` from its screen's
    /// free side.
    static Point defaultOrigin(bool verticalRail, const Rect& screen, Size size, double inset,
                               std::span<const Rect> others);
    /// The panel's origin, or, when it covers `avoid`, the same x `inset`
    /// above the bottom or below the top of `visible`, whichever covers less
    /// of it (the bottom on a tie), when that covers less than the panel does.
    static Point avoidOrigin(const Rect& panel, const Rect& avoid, const Rect& visible, double inset);
};

}  // namespace kestrune
