#pragma once

// The order of a desktop's strips: one step up or down by command, or any
// new order a strip drag asks for, applied only while the desktop is on
// screen, strips are usable and no window would end up in a middle strip
// too low for it. Whole strips move with their windows, heights, names and
// scroll offsets; only the order and the focus change. Refusals are silent.
// Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Lanes/LaneDirection.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <vector>

namespace kestrune {

class WindowManager;

class StripOrdering {
public:
    explicit StripOrdering(WindowManager& manager) : manager_(manager) {}

    bool moveFocusedStrip(LaneDirection direction);
    /// `order` holds each strip of the canvas once.
    bool apply(const std::vector<LaneID>& order, Canvas& canvas, const DisplayInfo& display,
               std::optional<WindowNumber> focus);
    /// No window of a middle occupied strip of the order is taller than the tile cross + 1.
    static bool fits(const std::vector<LaneID>& order, const Canvas& canvas, double tileCross);

private:
    /// The session read afresh: a lock a moment after the last read counts.
    bool sessionAllows();

    WindowManager& manager_;
};

}  // namespace kestrune
