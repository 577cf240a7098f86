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
    /// One step of a free path: a move, a line, or a quadratic curve through `control`.
    struct Command {
        enum class Kind { move, line, quadCurve };
        Kind kind = Kind::move;
        Point to;
        Point control;
        friend bool operator==(const Command&, const Command&) = default;
    };
    /// The ellipses inscribed in these rectangles.
    std::vector<Rect> ellipses;
    /// Straight segments, from the first point to the second.
    std::vector<std::pair<Point, Point>> segments;
    /// A free path, drawn after the ellipses and segments; never closed by itself.
    std::vector<Command> commands;
    Paint paint = Paint::fill;
    SRGBColor color;
    /// For a stroked list: centred on the path, butt caps, miter joins, miter limit 10.
    double lineWidth = 1;
    friend bool operator==(const ViewPathList&, const ViewPathList&) = default;

    /// Draws the list as one path into `cr`, whose user space is the
    /// node's points with (x, y) its top-left corner; non-zero winding,
    /// antialiased.
    void draw(cairo_t* cr, double x, double y) const;
    /// What `draw` at (x, y) may paint: every point and control of the
    /// list, grown by what a stroke's miter joins reach and antialiasing.
    /// Null for an empty list.
    Rect bounds(double x, double y) const;
};

}  // namespace kestrune
