#pragma once

// How a minimap tile that stands for a vertical stack is drawn: side-by-side
// segments in proportion to the stacked windows' shares, and the thin scroll
// bar beside a stack whose windows do not all fit in its view.

#include <cstdint>
#include <span>
#include <vector>

namespace kestrune {

struct MinimapStack {
    /// A run along the tile's width, from its left edge.
    struct Segment {
        double x = 0;
        double width = 0;
        friend bool operator==(const Segment&, const Segment&) = default;
    };
    /// The scroll bar's thickness, its distance from the tile, its shortest length.
    static constexpr double viewportBarHeight = 2;
    static constexpr double viewportBarGap = 2;
    static constexpr double viewportBarMin = 8;

    /// One segment per share, laid out from 0 and adding up to `width`: in
    /// proportion to the shares (one that is not a positive number takes the
    /// smallest positive share, or 1), none narrower than `minWidth` unless
    /// all of them must be, when they share the width evenly. None for a
    /// width that is not a positive number.
    static std::vector<Segment> segments(std::span<const double> shares, double width, double minWidth);
    /// The bar of a view of `viewport` at `offset` into `content`, scaled to
    /// the tile's width, at least 8 long and inside the tile. Without a
    /// positive content or tile width: the whole tile (0 when it has none).
    static Segment viewportBar(double offset, double content, double viewport, double tileWidth);
    /// The segment that takes the tile's rounded left corners, and its right ones.
    static bool roundsLeading(std::int64_t index, std::int64_t count);
    static bool roundsTrailing(std::int64_t index, std::int64_t count);
};

}  // namespace kestrune
