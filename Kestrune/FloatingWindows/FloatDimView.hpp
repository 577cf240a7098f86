#pragma once

// The content of a dim panel: one node filling the panel, black (the system
// gray for a resize tint) with continuous corners of 11 points, its drawing
// masked to that shape. The panel's alpha carries the dim level; the fill
// itself never changes with it.

#include "Kestrune/Views/ViewNode.hpp"

namespace kestrune {

class FloatDimView {
public:
    static constexpr double cornerRadius = 11;
    static constexpr ViewColor black{0, 0, 0, 1};
    /// NSColor.systemGray.
    static constexpr ViewColor systemGray{142.0 / 255, 142.0 / 255, 147.0 / 255, 1};

    /// The tree for a panel of `size`.
    static ViewNode build(Size size, bool systemGrayFill);
};

}  // namespace kestrune
