#pragma once

// A divider: a hairline across the width its stack offers (or, in a row,
// down its height), in the separator colour of the appearance.

#include "Kestrune/Views/ViewNode.hpp"

namespace kestrune {

inline ViewNode dividerNode(bool vertical = false, bool dark = true) {
    ViewNode line;
    line.kind = ViewNode::Kind::box;
    if (vertical) {
        line.minWidth = 1;
        line.fillsHeight = true;
    } else {
        line.minHeight = 1;
        line.fillsWidth = true;
    }
    line.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0,
                                         dark ? ViewColor{1, 1, 1, 0.12} : ViewColor{0, 0, 0, 0.1}, std::nullopt, 0, {}});
    line.allowsHitTesting = false;
    return line;
}

}  // namespace kestrune
