#include "Kestrune/Views/ViewFixedGrid.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"

#include <algorithm>

namespace kestrune {

ViewNode ViewFixedGrid::node(std::vector<ViewNode> cells) const {
    ViewNode grid;
    grid.kind = ViewNode::Kind::vstack;
    grid.id = id;
    grid.alignment = ViewNode::Alignment::topLeading;
    grid.spacing = rowSpacing;
    const std::size_t perRow = std::max<std::size_t>(columns, 1);
    for (std::size_t first = 0; first < cells.size(); first += perRow) {
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        row.id = id + ".row" + std::to_string(first / perRow);
        row.spacing = columnSpacing;
        row.fixedHeight = rowHeight;
        for (std::size_t i = first; i < std::min(cells.size(), first + perRow); ++i) {
            ViewNode cell = std::move(cells[i]);
            cell.fixedWidth = columnWidth;
            cell.fixedHeight = rowHeight;
            row.children.push_back(std::move(cell));
        }
        // A shorter last row keeps its cells at the leading edge.
        row.children.push_back(spacerNode());
        row.fillsWidth = true;
        grid.children.push_back(std::move(row));
    }
    return grid;
}

}  // namespace kestrune
