#pragma once

// The arithmetic of dragging the edge between two tiled columns (or the
// outer edge of the first or last one): the pointer's travel since the press
// becomes new column extents within their floors and ceilings. Lengths are
// points along the strip's main axis; "leading" is the side of smaller
// coordinates.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/Axis.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

struct EdgeResize {
    struct Column {
        /// The column's window.
        std::uint32_t id = 0;
        /// Main-axis coordinate of its leading edge.
        double min = 0;
        double extent = 0;
        /// Smallest and largest extent it may be given; not enforced here,
        /// an extent already outside them only leaves no room that way.
        double floor = 0;
        double ceiling = 0;

        double max() const { return min + extent; }
        friend bool operator==(const Column&, const Column&) = default;
    };

    /// The drag as it was when the button went down.
    struct Start {
        /// In strip order (ascending `min`).
        std::vector<Column> columns;
        /// Index of the column whose edge is dragged.
        std::int64_t target = 0;
        /// The dragged edge is the target's leading edge.
        bool leading = false;

        /// The column across the dragged edge; none at the strip's ends.
        std::optional<std::int64_t> neighbor() const;
        /// The same drag narrowed to the run of columns visible in
        /// lower…upper around the target and its neighbour, which are always kept.
        Start visible(double lower, double upper) const;
        friend bool operator==(const Start&, const Start&) = default;
    };

    /// The answer for one pointer position.
    struct Frame {
        /// Same order, ids and bounds; new `min` and `extent`.
        std::vector<Column> columns;
        /// Whole points the dragged edge moved in the direction that grows the target.
        double growth = 0;
        /// How far the target's leading edge moved toward smaller coordinates
        /// when that edge was dragged with no neighbour; 0 otherwise.
        double offsetShift = 0;
        /// Floors or ceilings kept the edge from following the pointer fully.
        bool limited = false;
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    /// The columns for a pointer travel of `delta` since the press (positive
    /// toward larger coordinates).
    static Frame frame(const Start& start, double delta);
    /// Where a window growing to `extent` must start so that it still ends
    /// inside `within`: its own start unless that pushes its far edge past.
    static Rect nativeGrowthFrame(const Rect& frame, double extent, Axis axis, const Rect& within);
};

}  // namespace kestrune
