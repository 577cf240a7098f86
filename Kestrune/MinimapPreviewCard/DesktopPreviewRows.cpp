/*
 * Turns a desktop's windows into a tree of tiles: a vertical stack of rows, each a horizontal
 * stack of fixed-size tiles. The windows are grouped into rows by lane first, then the widths are
 * fitted to those groups, and build walks both results with the same row and tile indices. A tile
 * lays a hover reporter over the window's card and carries the tap handler itself.
 */
#include "Kestrune/MinimapPreviewCard/DesktopPreviewRows.hpp"

#include "Kestrune/Overlays/HoverReporter.hpp"
#include "Kestrune/Previews/WindowTile.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"

#include <memory>

namespace kestrune {

namespace {

std::optional<std::int64_t> previewLaneOf(const MinimapPreviewWindow& window) { return window.lane; }

/// A node made straight into the room a vector gives it: what `make` returns
/// is not moved there (a node is 2 kB to move and one more to tear down).
template <typename Make>
struct PreviewRowsBuiltNode {
    Make make;
    operator ViewNode() const { return make(); }
};
// Lets the braces at the call take the lambda's type, which has no name to write as the argument.
template <typename Make>
PreviewRowsBuiltNode(Make) -> PreviewRowsBuiltNode<Make>;

// Hands each window's own width to rowLengths, which fits the rows to maxRowLength. Callers read
// the result as [r][i], the width of window i in row r, so it must keep the shape of rows.
std::vector<std::vector<double>> fittedLengths(const std::vector<std::vector<MinimapPreviewWindow>>& rows,
                                               double absoluteMin) {
    std::vector<std::vector<double>> natural;
    natural.reserve(rows.size());
    for (const auto& row : rows) {
        natural.emplace_back();
        natural.back().reserve(row.size());
        for (const MinimapPreviewWindow& window : row) natural.back().push_back(window.width);
    }
    return DesktopPreviewBoard::rowLengths(natural, DesktopPreviewRows::maxRowLength, DesktopPreviewRows::minEach,
                                           absoluteMin);
}

}  // namespace

std::vector<std::vector<MinimapPreviewWindow>> DesktopPreviewRows::rows() const {
    return DesktopPreviewBoard::rows(windows, previewLaneOf);
}

// Uses the same fitting as build, so these numbers match the tiles it draws.
std::vector<std::vector<double>> DesktopPreviewRows::lengths() const { return fittedLengths(rows(), absoluteMin); }

ViewNode DesktopPreviewRows::build(const std::string& id, ViewColor accent, int osMajor, ViewImageCache& images) const {
    auto grouped = rows();
    // The widths must be taken here, because the loop below moves the windows out of grouped. The
    // windows member is untouched, so build can run again.
    const auto widths = fittedLengths(grouped, absoluteMin);

    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.id = id;
    column.spacing = 3;
    column.alignment = ViewNode::Alignment::topLeading;
    column.children.reserve(grouped.size());
    // Every tile holds the two callbacks, copied once here.
    const auto hoverAction = std::make_shared<const decltype(onHover)>(onHover);
    const auto tapAction = std::make_shared<const decltype(onTap)>(onTap);
    for (std::size_t r = 0; r < grouped.size(); ++r) {
        ViewNode& row = column.children.emplace_back();
        row.kind = ViewNode::Kind::hstack;
        row.id = id + "-row-" + std::to_string(r);
        row.spacing = 3;
        row.fillsWidth = true;
        // One place more than the tiles, for the hidden count that the last row may get.
        row.children.reserve(grouped[r].size() + 1);
        // The band sets lanes apart, so a single row has none, and neither has a row without a
        // lane. The first window speaks for its row and is read before the tile loop empties it.
        if (grouped.size() >= 2 && grouped[r].front().lane) {
            ViewShape band;
            band.kind = ShapeKind::roundedRect;
            band.cornerRadius = 8;
            band.fill = withOpacity(UX::white10, 0.5);
            row.backgrounds = {band};
        }
        for (std::size_t i = 0; i < grouped[r].size(); ++i) {
            // A tile's callbacks share one copy of its window.
            const auto shown = std::make_shared<const MinimapPreviewWindow>(std::move(grouped[r][i]));
            const MinimapPreviewWindow& window = *shown;
            const Size size{widths[r][i], tileHeight};
            WindowTile card;
            card.icon = window.icon;
            card.title = window.title;
            card.appName = window.appName;
            card.style = window.isFocused ? WindowTile::Style::selected : WindowTile::Style::rest;
            card.minIconTextW = 0;
            card.minIconW = 0;
            card.cornerRadii = {8, 8, 8, 8};

            // The tile and its two children are made in their places in the tree.
            ViewNode& tile = row.children.emplace_back();
            tile.kind = ViewNode::Kind::zstack;
            tile.alignment = ViewNode::Alignment::topLeading;
            tile.id = id + "-window-" + std::to_string(window.id);
            tile.fixedWidth = size.width;
            tile.fixedHeight = size.height;
            // Room for both children at once, so adding the second does not move the first.
            tile.children.reserve(2);
            tile.children.emplace_back(
                PreviewRowsBuiltNode{[&] { return card.build(tile.id + "-card", size, accent, images); }});
            HoverReporter hover;
            hover.horizontal = true;
            // The handlers own the window and the callback jointly, so they still work when this
            // object is gone.
            hover.onHover = [report = hoverAction, shown](bool inside) {
                if (*report) (*report)(*shown, inside);
            };
            // A move reports true again, so the receiver must expect several such calls for one
            // entry.
            hover.onMove = [report = hoverAction, shown](Point, double) {
                if (*report) (*report)(*shown, true);
            };
            tile.children.emplace_back(
                PreviewRowsBuiltNode{[&] { return std::move(hover).build(tile.id + "-hover", size); }});
            tile.onTap = [tap = tapAction, shown] {
                if (*tap) (*tap)(*shown);
            };
        }
        // The count needs a row to sit in: with 3 windows left out the last row ends in "+3", and
        // without rows nothing is shown.
        if (r + 1 == grouped.size() && hiddenCount > 0) {
            ViewNode count;
            count.kind = ViewNode::Kind::text;
            count.id = id + "-hidden";
            ViewText label;
            label.runs = {TextRun{"+" + std::to_string(hiddenCount), 10, FontWeight::semibold, 0, TextDesign::rounded}};
            count.text = std::move(label);
            count.foreground = UX::resolvedColor(UX::textStyle(UX::TextLevel::tertiary, osMajor));
            count.padding = {0, 5, 0, 5};
            row.children.push_back(std::move(count));
        }
    }
    return column;
}

}  // namespace kestrune
