/*
 * Shows the icon grid as a still picture inside a modal alert and works out the choice afterwards.
 * The grid is hosted and rendered once, the alert runs with that picture, and the clicks it
 * reports are then replayed on the hosted grid. The taps write to one shared selection, which the
 * host's root builder also reads. That selection is answered only if the alert ended with its
 * first button.
 */
#include "Kestrune/MenuBar/StripIconPicker.hpp"

#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/ViewFixedGrid.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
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
        // The glyph lets clicks through to the cell, which is the node that carries the tap
        // action.
        glyph.allowsHitTesting = false;

        ViewNode cell;
        cell.kind = ViewNode::Kind::zstack;
        cell.id = cellID(symbol);
        ViewShape plate;
        plate.kind = ShapeKind::roundedRect;
        plate.cornerRadius = 5;
        plate.continuousCorners = true;
        // Unselected cells keep a fully transparent plate, so every cell has the same structure
        // whichever one is selected.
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
        // The closure shares ownership of the selection, so it stays valid after this Grid is
        // gone. The icon is written before `changed` runs, so a rebuild started there already sees
        // the new one.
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
    // Six cells and the five gaps between them: 6 * 32 + 5 * 6 = 222 points, which fits the 240 of
    // the accessory.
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

AlertDescription StripIconPicker::alert(Image picture) {
    AlertDescription shown;
    shown.message = "Change Strip Icon";
    // The order matters: `run` takes the first button's response as confirmation, so "Done" has to
    // stay first.
    shown.buttons = {"Done", "Cancel"};
    shown.accessory = AlertAccessory{accessoryWidth, accessoryHeight, std::move(picture)};
    return shown;
}

std::optional<std::string> StripIconPicker::run(const std::string& current, const TextSystem& text,
                                                const RunAlert& runAlert) {
    if (!runAlert) return std::nullopt;
    // Owned jointly by this call, the root builder and the cells' taps, so that the replayed
    // clicks and the final answer use the same object.
    auto selection = std::make_shared<Selection>(Selection{current});
    ViewHost host(text, [] { return 0.0; });
    // The host builds the grid again after every event, so the highlight follows each click.
    host.setRoot([selection] { return Grid{selection, nullptr}.build(accessoryWidth); }, accessoryWidth);
    ViewSurface surface(Size{accessoryWidth, accessoryHeight}, 2);
    // Rendered before the alert opens, so the picture shows the starting icon highlighted. The
    // clicks are known only once `runAlert` has returned.
    host.render(surface);
    const AlertAnswer answer = runAlert(alert(surface.image()));
    for (const Point& click : answer.clicks) {
        // Past the accessory the alert's own window took it.
        if (!(click.x >= 0 && click.y >= 0 && click.x < accessoryWidth && click.y < accessoryHeight)) continue;
        // Each click is replayed as a press and a release at the same point. When several land on
        // cells, the last one decides; a click that hits no cell leaves the selection as it was.
        host.handle({PanelPointerEvent::Kind::leftDown, click, 0, 1});
        host.handle({PanelPointerEvent::Kind::leftUp, click, 0, 1});
    }
    // Any other ending drops the replayed selection, which lives only in this call.
    if (answer.response != alertFirstButtonReturn) return std::nullopt;
    return selection->icon;
}

}  // namespace kestrune
