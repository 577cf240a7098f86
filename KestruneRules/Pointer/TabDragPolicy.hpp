#pragma once

// Whether a tab drag is held, and which windows of the dragging application
// become drop targets while it is.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <span>

namespace kestrune {

struct TabDragPolicy {
    /// Hosting available, the left button held, tiling not paused and no
    /// other interaction in flight.
    static bool shouldEngage(bool hostingAvailable, bool leftButtonHeld, bool tilingPaused, bool interactionInFlight);
    /// A presented frame with area, at least 5 % of it on `display`, and
    /// either `minHomeFraction` of it there or no neighbour overlapping it.
    static bool isVisibleDropTarget(const Rect& presented, const Rect& display, std::span<const Rect> neighbors,
                                    double minHomeFraction);
};

}  // namespace kestrune
