#pragma once

// Shapes' solid fills and borders (rectangles, rounded or not, capsules,
// circles) laid straight onto a target's pixels, their coverage worked out
// from the outline itself, as a layer's rounded corners are: Cairo scans
// each path anew, and a card that a drag resizes gives every tile a new
// size at each step, which made the scans most of a frame. Between its
// corners a row crosses an outline at its two
// edges only, so each row is spans of one coverage, blended at once, and
// only the pixels at the edges and in the corners are measured one by one
// (a corner's by its distance from the arc). A shape drawn under a node's
// rounded clip not yet applied is drawn where it and the clip meet.

#include "Kestrune/Views/ViewNode.hpp"

#include <cairo.h>

#include <array>
#include <optional>

namespace kestrune {

class ShapeRaster {
public:
    /// A rounded rectangle: its edges and its corners' radii (top-left,
    /// top-right, bottom-right, bottom-left), each at most half the shorter side.
    struct Outline {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::array<double, 4> radii{};
        /// The outline Cairo's path of `shape` in `frame` follows (see
        /// shapePath); none when it is not finite.
        static std::optional<Outline> of(const ViewShape& shape, const Rect& frame);
        /// The share of the pixel [px, px + 1) × [py, py + 1) it holds, 0 to 1.
        double coverage(int px, int py) const;
        friend bool operator==(const Outline&, const Outline&) = default;
    };

    /// A node's clip a shape is drawn under, not applied to the target.
    struct Clip {
        const ViewShape& shape;
        Rect frame;
    };

    /// Fills the outline of `shape` in `frame` with `colour` at `opacity`,
    /// within `clip`; false when the target, its transform, its clip or the
    /// way it is drawn on does not allow it here (nothing is drawn then).
    static bool fill(cairo_t* cr, const ViewShape& shape, const Rect& frame, const ViewColor& colour, double opacity,
                     const Clip* clip = nullptr);
    /// Strokes the outline of `shape` in `inset` `width` wide, as Cairo
    /// strokes its path with mitred joins, the same way.
    static bool stroke(cairo_t* cr, const ViewShape& shape, const Rect& inset, double width, const ViewColor& colour,
                       double opacity, const Clip* clip = nullptr);

private:
    static bool paint(cairo_t* cr, const Outline& outer, const std::optional<Outline>& hole, const Clip* clip,
                      const ViewColor& colour, double opacity);
};

}  // namespace kestrune
