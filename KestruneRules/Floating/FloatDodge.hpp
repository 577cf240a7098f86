#pragma once

// Moving a float just far enough that a sliver of it shows beside the
// focused window it would otherwise hide behind. Top-left global
// coordinates; the sides are taken in the order right, left, top, bottom.

#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct FloatDodge {
    /// `float` moved to overhang `obstacle` by `minSliver` on the side that
    /// needs the shortest move (by as much as `bounds` allows when no side has
    /// room for the whole sliver); unchanged when a sliver of at least
    /// `minSliver` already shows, when no side has room, or when the move is
    /// shorter than `hysteresis` (x plus y). A `minSliver` of 0 or less never
    /// moves anything.
    static Rect dodgedFrame(const Rect& floating, const Rect& obstacle, const Rect& bounds, double minSliver,
                            double hysteresis);
};

}  // namespace kestrune
