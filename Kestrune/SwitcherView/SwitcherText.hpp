#pragma once

// The one-line labels and rounded plates the switcher's views are made of.

#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

/// A label of one line in one run of `text`.
inline ViewNode switcherLine(const std::string& text, double size, FontWeight weight, ViewColor colour,
                             TextDesign design = TextDesign::standard, double tracking = 0) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    ViewText line;
    line.runs = {TextRun{text, size, weight, 0, design, false, tracking}};
    line.lineLimit = 1;
    node.text = std::move(line);
    node.foreground = colour;
    return node;
}

/// A rounded rectangle with continuous corners, filled or stroked by the caller.
inline ViewShape switcherRounded(double radius) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.continuousCorners = true;
    return shape;
}

}  // namespace kestrune
