#pragma once

// Geometry of the minimap's lane rows: one row per lane, stacked top to bottom.

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace kestrune {

struct MinimapLanes {
    /// The vertical extent of one lane row, top-down from the strip's top.
    struct RowSpan {
        double minY = 0;
        double maxY = 0;
        /// The band of a named row's caption below it, both ends included.
        std::optional<std::pair<double, double>> caption;
        /// Where the row ends with its caption; the next row starts a gap
        /// below an unnamed row, at this end below a named one.
        double endY = 0;
        friend bool operator==(const RowSpan&, const RowSpan&) = default;
    };
    /// A caption's height.
    static constexpr double captionHeight = 14;

    /// One row height per lane cross size: `fullRow` scaled by the lane's
    /// share of `tileCross`, never below `minRow` (nor a non-number).
    static std::vector<double> rowHeights(std::span<const double> laneCrosses, double tileCross, double fullRow,
                                          double minRow);
    /// The rows' spans: each starts where the one before it left off; a
    /// named row takes a caption band a gap below it and a gap after that.
    static std::vector<RowSpan> rowSpans(std::span<const double> heights, double gap,
                                         const std::set<std::size_t>& namedRows);
};

}  // namespace kestrune
