#pragma once

// Where the pointer goes when it follows keyboard focus into a window.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>

namespace kestrune {

struct MouseFollowFocus {
    /// The middle of the window's part inside the display's visible frame;
    /// none when nothing of it is there or the cursor is already inside it.
    static std::optional<Point> target(const Rect& windowFrame, const Rect& visibleFrame, Point cursor);
};

}  // namespace kestrune
