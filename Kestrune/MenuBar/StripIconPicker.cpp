#include "Kestrune/MenuBar/StripIconPicker.hpp"

#include "Kestrune/Views/ViewFixedGrid.hpp"
#include "KestruneRules/SmartStrips/SmartStripIcon.hpp"

namespace kestrune {

std::string StripIconPicker::Grid::cellID(const std::string& symbol) { return "strip-icon-" + symbol; }

ViewNode StripIconPicker::Grid::build(double width) const {
    const std::string selected = selection ? selection->icon : std::string();
    std::vector<ViewNode> cells;
    cells.reserve(SmartStripIcon::choices().size());
    for (const std::string& symbol : SmartStripIcon::choices()) {
        ViewNode glyph;
        glyph.kind = ViewNode::Kind::symbol;
        glyph.symbol = symbol;
        glyph.symbolSize = 18;
        glyph.foreground = purple;
        glyph.allowsHitTesting = false;

        ViewNode cell;
        cell.kind = ViewNode::Kind::zstack;
        cell.id = cellID(symbol);
        ViewShape plate;
        plate.kind = ShapeKind::roundedRect;
        plate.cornerRadius = 5;
        plate.continuousCorners = true;
        plate.fill = symbol == selected ? withOpacity(purple, 0.2) : ViewColor{0, 0, 0, 0};
        cell.backgrounds = {plate};
        cell.children.push_back(std::move(glyph));
        const std::string label = SmartStripIcon::label(symbol);
        cell.helpText = label;
        cell.accessibility.label = label;
        cell.accessibility.traits = {AccessibilityTrait::button};
        if (symbol == selected) cell.accessibility.traits.insert(AccessibilityTrait::selected);
        cell.accessibility.childrenKept = false;
        cell.accessibility.identifier = cell.id;
        cell.onTap = [selection = selection, changed = onChange, symbol] {
            if (!selection) return;
            selection->icon = symbol;
            if (changed) changed();
        };
        cell.accessibilityDefaultAction = cell.onTap;
        cells.push_back(std::move(cell));
    }
    ViewFixedGrid grid{"strip-icon-grid", columns, cellWidth, cellHeight, columnSpacing, rowSpacing};
    ViewNode shown = grid.node(std::move(cells));
    const double gridWidth = static_cast<double>(columns) * cellWidth + static_cast<double>(columns - 1) * columnSpacing;
    shown.fixedWidth = gridWidth;

    // Centred across the accessory, with its margin on every side.
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = "strip-icon-picker";
    row.fixedWidth = width;
    row.padding = {margin, margin, margin, margin};
    row.alignment = ViewNode::Alignment::center;
    ViewNode lead;
    lead.kind = ViewNode::Kind::spacer;
    ViewNode trail = lead;
    row.children.push_back(std::move(lead));
    row.children.push_back(std::move(shown));
    row.children.push_back(std::move(trail));
    return row;
}

}  // namespace kestrune
