#pragma once

// The window cards of one switcher desktop at one common scale, so that a wide
// window gets a wide card: in rows that wrap when full (`ToScaleStrip`) or in
// one column (`ToScaleColumn`). Every child carries its window's natural size
// (`PxSize`); one factor scales them all into the space there is, no box below
// the minimum and, for the strip, no factor above the cap.
//
// The view runtime has no layout protocol: a builder measures with
// `sizeThatFits`, then places its children at the frames `place` answers
// (`arranged` does both into a z-stack). Nothing is cached: each call works the
// extents out again from the values it is given. Pure; any thread.

#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace kestrune {

/// A child's layout values: its window's natural size in points, each absent
/// when the child sets none.
struct PxSize {
    std::optional<double> width;
    std::optional<double> height;
    friend bool operator==(const PxSize&, const PxSize&) = default;
};

/// A child's natural width; a child that sets none reads as 800.
struct PxWidthKey {
    static constexpr double defaultValue = 800;
    static double value(const PxSize& child) { return child.width.value_or(defaultValue); }
};

/// A child's natural height; a child that sets none reads as 600.
struct PxHeightKey {
    static constexpr double defaultValue = 600;
    static double value(const PxSize& child) { return child.height.value_or(defaultValue); }
};

/// Boxes of one height in rows, as wide as their windows are at one scale.
struct ToScaleStrip {
    /// Between neighbouring boxes of a row.
    double gap = 0;
    /// Between rows.
    double rowGap = 0;
    /// Every box's height.
    double boxHeight = 0;
    /// The narrowest box.
    double minBox = 0;
    /// The largest common factor; may be +∞.
    double maxScale = std::numeric_limits<double>::infinity();

    /// The size the children need in a row `proposedWidth` wide: that width and
    /// the rows' height; (0, 0) without children or without a positive width.
    Size sizeThatFits(std::optional<double> proposedWidth, std::span<const PxSize> children) const;
    /// Each child's frame inside `bounds`, in order, wrapping as the rows fill;
    /// none without children or when the bounds have no positive width.
    std::vector<Rect> place(Rect bounds, std::span<const PxSize> children) const;
    /// The children in a z-stack of the size they need at `width`, each at its
    /// placed frame; a child past `sizes` has no layout values.
    ViewNode arranged(double width, std::vector<ViewNode> children, std::span<const PxSize> sizes) const;

    /// Each box's width for rows `available` wide (the shared box rule with
    /// the strip's gap, minimum and cap).
    static std::vector<double> boxWidths(const ToScaleStrip& strip, std::span<const double> naturalWidths,
                                         double available);
    /// How many rows boxes of these widths take in rows `available` wide; 1 for none.
    static std::int64_t rowCount(const ToScaleStrip& strip, std::span<const double> widths, double available);

    friend bool operator==(const ToScaleStrip&, const ToScaleStrip&) = default;
};

/// Boxes as wide as the column, as tall as their windows are at one scale,
/// together no taller than `maxTotal` unless the minimums are.
struct ToScaleColumn {
    /// Between neighbouring boxes.
    double gap = 0;
    /// The height the boxes and gaps share.
    double maxTotal = 0;
    /// The shortest box.
    double minBox = 0;

    /// The proposed width (0 when absent) and the boxes' height with their
    /// gaps; (0, 0) without children.
    Size sizeThatFits(std::optional<double> proposedWidth, std::span<const PxSize> children) const;
    /// Each child's frame, the bounds' width and its box's height, from the
    /// bounds' top down; the heights come from `maxTotal`, not the bounds.
    std::vector<Rect> place(Rect bounds, std::span<const PxSize> children) const;
    /// As `ToScaleStrip::arranged`.
    ViewNode arranged(double width, std::vector<ViewNode> children, std::span<const PxSize> sizes) const;

    /// Each box's height (the shared box rule with `maxTotal`, the gap and the minimum; no cap).
    static std::vector<double> boxHeights(const ToScaleColumn& column, std::span<const double> naturalHeights);

    friend bool operator==(const ToScaleColumn&, const ToScaleColumn&) = default;
};

}  // namespace kestrune
