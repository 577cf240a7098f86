#pragma once

// Keyboard focus between the strips of a desktop, and the vertical scroll of
// the board of strips that keeps the active strip in view. The reveal is
// instant: the next layout apply shows it. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <cstdint>
#include <optional>

namespace kestrune {

class WindowManager;

class LaneFocus {
public:
    explicit LaneFocus(WindowManager& manager) : manager_(manager) {}

    /// Focus one strip up (-1) or down (+1) on the desktop under the pointer;
    /// `stackAware` steps inside a stack column first. True when focus moved.
    bool focusLane(std::int64_t direction, bool stackAware);
    void revealActiveLane(Canvas& canvas, const DisplayInfo& display);

    /// The window focus lands on in `target`: its remembered selection, else
    /// the slot nearest the focused window's on-screen centre, then a stack's
    /// selected member. None for a strip without tiled windows.
    static std::optional<std::uint32_t> laneEntry(const Canvas& canvas, const LaneID& target);
    /// The focused window's main-axis centre on screen; none without one.
    static std::optional<double> focusedMainCenter(const Canvas& canvas);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
