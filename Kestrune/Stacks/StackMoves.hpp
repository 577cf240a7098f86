#pragma once

// Focus and moves inside a stack column, and moving the focused column (with
// its stack and its window group) one column along the strip. The lane
// commands and the move-window command decide when these run; each refusal
// answers false and logs nothing. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>

namespace kestrune {

class WindowManager;

class StackMoves {
public:
    explicit StackMoves(WindowManager& manager) : manager_(manager) {}

    /// `direction` (negative up) only names the step in the log.
    bool focusStackMember(WindowNumber member, Canvas& canvas, const DisplayInfo& display, std::int64_t direction);
    /// Swaps the window with its neighbour above (negative step) or below.
    bool moveWithinStack(WindowNumber window, std::int64_t step, Canvas& canvas, const DisplayInfo& display);
    /// Moves the window's column block one block left (negative) or right,
    /// wrapping at the ends unless "scrolling.wrap-at-ends" is false.
    bool moveColumn(ManagedWindow& window, std::int64_t step, Canvas& canvas, const DisplayInfo& display);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
