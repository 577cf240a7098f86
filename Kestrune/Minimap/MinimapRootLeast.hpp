#pragma once

// The minimap panel's root until its full root view comes: a z-stack of the
// panel's size whose rounded shape (radius 12) is filled with the panels'
// tint (their opaque base under reduced transparency) inside a thin light
// border, with the view's desktop pills 8 from the top and 10 from the
// leading edge.

#include "Kestrune/Minimap/MinimapView.hpp"

namespace kestrune {

struct MinimapRootLeast {
    static constexpr const char* rootID = "minimap-root";
    static constexpr double cornerRadius = 12;
    /// The header's height; the strip area lies under it, 10 in from either side.
    static constexpr double headerHeight = 44;

    /// The tree for a panel of `size`; it reports the strip area under the
    /// header as the model's `stripSize`. The reduce-transparency setting
    /// reads as off until the appearance reaches the program.
    static ViewNode build(MinimapView& view, Size size, bool reduceTransparency = false);
};

}  // namespace kestrune
