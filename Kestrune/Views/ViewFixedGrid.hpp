#pragma once

// A grid of fixed column widths and row heights: the cells in rows of
// `columns`, left to right, the last row possibly shorter; each cell is
// given its column's width and its row's height.

#include "Kestrune/Views/ViewNode.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace kestrune {

struct ViewFixedGrid {
    std::string id;
    std::size_t columns = 1;
    double columnWidth = 0;
    double rowHeight = 0;
    double columnSpacing = 0;
    double rowSpacing = 0;

    ViewNode node(std::vector<ViewNode> cells) const;
};

}  // namespace kestrune
