#pragma once

// A node's own drawing: a list of simple paths in its frame's points (origin
// at its top-left corner), all filled or all stroked in one colour, made
// from the size the layout gave the node.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <utility>
#include <vector>

typedef struct _cairo cairo_t;

namespace kestrune {

struct ViewPathList {
    enum class Paint { fill, stroke };
    /// The ellipses inscribed in these rectangles.
    std::vector<Rect> ellipses;
    /// Straight segments, from the first point to the second.
    std::vector<std::pair<Point, Point>> segments;
    Paint paint = Paint::fill;
    SRGBColor color;
    /// For a stroked list.
    double lineWidth = 1;
    friend bool operator==(const ViewPathList&, const ViewPathList&) = default;

    /// Draws the list as one path into `cr`, whose user space is the
    /// node's points with (x, y) its top-left corner; non-zero winding,
    /// antialiased.
    void draw(cairo_t* cr, double x, double y) const;
};

}  // namespace kestrune
