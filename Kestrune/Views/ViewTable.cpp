/*
 * Builds a table's node tree from plain settings: a header row, a divider and a scrolling column
 * of rows. Widths are worked out once per build and shared by titles and cells, which keeps the
 * two aligned. The selection is likewise read once, through its binding; a tap writes the row's id
 * back, and the highlight follows when the tree is next built. The owner may supply rows it has
 * kept instead of having them built here.
 */
#include "Kestrune/Views/ViewTable.hpp"

#include "Kestrune/Views/ViewDivider.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewScrollReader.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

#include <algorithm>

namespace kestrune {

// Hands out `available` in passes, each taking from what the earlier ones left, so when room is
// short the later passes get less or nothing. With 300 points, a fixed 100, a range of 50 to 120
// and two flexible columns: 100 and 50 leave 150, the range grows by 70, and the flexible columns
// get 40 each.
std::vector<double> ViewTable::columnWidths(const std::vector<Column>& columns, double available) {
    using Kind = Width::Kind;
    std::vector<double> widths(columns.size(), 0);
    double left = std::max(0.0, available);
    const auto take = [&](double wanted) {
        // Not below zero and not more than is left, so the widths cannot add up to more than
        // `available`.
        const double given = std::clamp(wanted, 0.0, left);
        left -= given;
        return given;
    };
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width.kind == Kind::fixed) widths[i] = take(columns[i].width.value);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width.kind == Kind::range) widths[i] = take(columns[i].width.value);
    // An ideal below the minimum asks for a negative amount, which `take` turns into zero: the
    // column keeps what it has.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width.kind == Kind::range) widths[i] += take(columns[i].width.ideal - widths[i]);
    const auto share = [&](Kind kind) {
        const auto count = std::count_if(columns.begin(), columns.end(), [&](const Column& c) { return c.width.kind == kind; });
        if (count == 0) return false;
        const double each = left / static_cast<double>(count);
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].width.kind == kind) widths[i] += each;
        left = 0;
        return true;
    };
    if (!share(Kind::flexible)) share(Kind::range);
    return widths;
}

std::vector<double> ViewTable::columnWidths() const {
    // One gap more than there are columns: three columns at 8 points spend 32, leaving 508 of 540.
    // The rows' spacing and side padding must use the same figure.
    const double gaps = columnSpacing * static_cast<double>(columns.size() + 1);
    return columnWidths(columns, width - gaps);
}

namespace {

// A cell at its column's width, its content at the leading edge.
ViewNode viewTableCell(std::string id, ViewNode content, double width, double height) {
    ViewNode cell;
    cell.kind = ViewNode::Kind::hstack;
    cell.id = std::move(id);
    cell.fixedWidth = width;
    cell.fixedHeight = height;
    cell.children.push_back(std::move(content));
    cell.children.push_back(spacerNode());
    return cell;
}

}  // namespace

ViewNode ViewTable::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const std::vector<double> widths = columnWidths();
    const std::optional<std::string> selected = selection.value();

    ViewNode table;
    table.kind = ViewNode::Kind::vstack;
    table.id = id;
    table.alignment = ViewNode::Alignment::topLeading;
    table.fixedWidth = width;
    table.accessibility.identifier = id;
    table.accessibility.role = "AXTable";

    ViewNode header;
    header.kind = ViewNode::Kind::hstack;
    header.id = id + ".header";
    header.fixedHeight = headerHeight;
    header.fixedWidth = width;
    header.spacing = columnSpacing;
    header.padding = EdgeInsets{0, columnSpacing, 0, columnSpacing};
    for (std::size_t column = 0; column < columns.size(); ++column) {
        ViewNode title = ViewTextStyle::text(headerID(column) + ".title", columns[column].header, ViewTextStyle::subheadline);
        title.text->maxWidth = widths[column];
        title.foreground = palette.secondaryText;
        title.accessibility.identifier = headerID(column);
        title.accessibility.label = columns[column].header;
        title.accessibility.traits = {AccessibilityTrait::header};
        header.children.push_back(viewTableCell(headerID(column), std::move(title), widths[column], headerHeight));
    }
    table.children.push_back(std::move(header));
    table.children.push_back(dividerNode(false, environment.dark));

    ViewNode list;
    list.kind = ViewNode::Kind::vstack;
    list.id = id + ".rows";
    list.alignment = ViewNode::Alignment::topLeading;
    list.fixedWidth = width;
    list.children.reserve(rows.size());
    for (const std::string& entry : rows) {
        const bool isSelected = selected == entry;
        // Captures by reference, so it must run before this turn of the loop ends; a `keepRow`
        // that stored it would be left with dangling references.
        const auto build = [&] {
            ViewNode row;
            row.kind = ViewNode::Kind::hstack;
            row.id = rowID(entry);
            row.fixedWidth = width;
            row.fixedHeight = rowHeight;
            row.spacing = columnSpacing;
            row.padding = EdgeInsets{0, columnSpacing, 0, columnSpacing};
            if (isSelected)
                row.backgrounds.push_back(
                    ViewShape{ShapeKind::roundedRect, 4, withOpacity(palette.accent, 0.22), std::nullopt, 0, {}});
            for (std::size_t column = 0; column < columns.size(); ++column) {
                ViewNode content = cell ? cell(entry, column, widths[column]) : ViewNode{};
                row.children.push_back(
                    viewTableCell(row.id + ".cell." + std::to_string(column), std::move(content), widths[column], rowHeight));
            }
            row.accessibility.identifier = row.id;
            row.accessibility.role = "AXRow";
            if (isSelected) row.accessibility.traits = {AccessibilityTrait::selected};
            // Copies of the binding and the id, since the tap comes after this build is over. In a
            // disabled environment the row gets no tap handler.
            if (environment.isEnabled)
                row.onTap = [binding = selection, entry] { binding.write(entry); };
            return row;
        };
        // The selected state is passed along because it shapes the row: one kept from the other
        // state would show the wrong highlight.
        list.children.push_back(keepRow ? keepRow(entry, isSelected, build) : build());
    }
    ViewScrollReader scroll;
    scroll.id = id + ".scroll";
    scroll.fillsHeight = !rowsHeight;
    ViewNode area = scroll.node();
    // The rows go in without a copy.
    area.children.front() = std::move(list);
    if (rowsHeight) area.fixedHeight = std::max(0.0, *rowsHeight);
    area.fixedWidth = width;
    table.children.push_back(std::move(area));
    return table;
}

}  // namespace kestrune
