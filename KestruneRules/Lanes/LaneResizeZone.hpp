#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <optional>
#include <vector>

namespace kestrune {

/// Changing a lane's height by dragging the bottom edge of one of its tiles.
/// Works in the top-left-origin space, where y grows downwards, for lanes
/// stacked one above the other.
struct LaneResizeZone {
    struct Drag {
        /// The lane's new share of the tile band, 0 to 1, before snapping.
        double rawFraction = 0;
        /// How far the pointer is from the tile band's bottom edge.
        double edgeDistance = 0;
        friend bool operator==(const Drag&, const Drag&) = default;
    };

    /// Where along the tile's bottom edge a press starts a lane-height drag:
    /// the widest piece that side zones and neighbouring tiles leave free.
    static std::optional<Rect> bottomEdge(const Rect& window, const Rect& display, double innerGap,
                                          const std::vector<Rect>& sideZones, const std::vector<Rect>& neighbors);
    static bool hasDragIntent(Point start, Point point);
    static Drag drag(Point point, double bandTop, const Rect& tileBand,
                     const StripLayout::Configuration& configuration);
};

}  // namespace kestrune
