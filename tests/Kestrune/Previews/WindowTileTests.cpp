// The window tile's view: what each layout holds, its styles, and its
// pictures.

#include "Kestrune/Previews/WindowTile.hpp"

#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// Passed to each build explicitly, so the pictures do not follow an accent colour set on the
// machine.
const ViewColor tileAccent{0.0, 0.48, 1.0, 1};

// The shared starting tile, returned by value so that each test changes its own copy. Its minimums
// make 20 points the least width for an icon and 70 the least for a row.
WindowTile editorTile() {
    WindowTile tile;
    tile.icon = Image::rgba(2, 2, std::vector<std::uint8_t>(16, 220));
    tile.title = "notes.md — a long document title";
    tile.appName = "Editor";
    tile.cornerRadii = {8, 8, 8, 8};
    tile.minIconW = 20;
    tile.minIconTextW = 70;
    return tile;
}

// Finds the first text depth first; in a row that is the title, as it comes before the application
// name. The pointer leads into the tree it was given: where the tests pass a temporary tree, they
// read the result within the same expression, since the tree is gone after it.
const ViewNode* tileTextNode(const ViewNode& node) {
    if (node.kind == ViewNode::Kind::text) return &node;
    for (const ViewNode& child : node.children)
        if (const ViewNode* found = tileTextNode(child)) return found;
    return nullptr;
}

TEST(WindowTileView, EachLayoutHoldsWhatItShows) {
    TextSystem text;
    ViewImageCache images;
    WindowTile tile = editorTile();

    // At 15 points the tile is under its icon minimum of 20. It has no children but keeps its hit
    // shape, so its whole area still belongs to the window.
    const ViewNode empty = tile.build("t", {15, 40}, tileAccent, images, &text);
    EXPECT_TRUE(empty.children.empty());
    EXPECT_EQ(empty.backgrounds.size(), 1u) << "background and border only";
    EXPECT_EQ(empty.overlays.size(), 1u);
    EXPECT_EQ(empty.hitShape, ShapeKind::roundedRect);

    const ViewNode alone = tile.build("t", {50, 9}, tileAccent, images, &text);
    ASSERT_EQ(alone.children.size(), 1u);
    EXPECT_EQ(alone.children[0].kind, ViewNode::Kind::image);
    EXPECT_EQ(alone.children[0].fixedWidth, 9.0) << "scaled by the tile's height";

    // A roomy row: the title, then the application name.
    const ViewNode roomy = tile.build("t", {300, 40}, tileAccent, images, &text);
    // Stops the test before the indexing below: the icon comes first and the block of texts
    // second.
    ASSERT_GE(roomy.children.size(), 3u);
    const ViewNode& block = roomy.children[1];
    ASSERT_EQ(block.children.size(), 2u);
    EXPECT_EQ(block.children[1].text->runs[0].text, "Editor");
    EXPECT_FALSE(block.children[0].text->truncatesMiddle);
    EXPECT_DOUBLE_EQ(roomy.padding.top, 4);
    // The width of 120 is under the 140 at which titles stop being cut in the middle.
    EXPECT_TRUE(tileTextNode(tile.build("t", {120, 24}, tileAccent, images, &text))->text->truncatesMiddle);

    // An empty title shows the application name.
    tile.title.clear();
    EXPECT_EQ(tileTextNode(tile.build("t", {200, 24}, tileAccent, images, &text))->text->runs[0].text, "Editor");

    // The tall layout: the icon row over the application name, no title, no keycap.
    tile.title = "notes.md";
    tile.topAligned = true;
    tile.trailingJumpLabel = "A";
    const ViewNode tall = tile.build("t", {120, 60}, tileAccent, images, &text);
    EXPECT_EQ(tall.kind, ViewNode::Kind::vstack);
    // The title and the jump label are both set, so exactly two children prove that this layout
    // leaves them out.
    ASSERT_EQ(tall.children.size(), 2u);
    EXPECT_EQ(tall.children[1].text->runs[0].text, "Editor");
    EXPECT_DOUBLE_EQ(tall.children[1].text->runs[0].size, 11);
}

TEST(WindowTileView, AMinimizedWindowDimsItsIconAndShowsItsBadge) {
    TextSystem text;
    ViewImageCache images;
    WindowTile tile = editorTile();
    tile.minimized = true;
    for (const auto style : {WindowTile::Style::rest, WindowTile::Style::selected}) {
        tile.style = style;
        const ViewNode row = tile.build("t", {300, 40}, tileAccent, images, &text);
        EXPECT_DOUBLE_EQ(row.children[0].opacity, 0.55);
        // The badge is looked up by its symbol, so the test does not depend on its place in the
        // row. The assertion after it must stop the test when it is missing, as the end iterator
        // cannot be read.
        const auto badge = std::find_if(row.children.begin(), row.children.end(),
                                        [](const ViewNode& n) { return n.symbol == "minus.circle.fill"; });
        ASSERT_NE(badge, row.children.end());
        // On a selected tile the badge turns white; at rest it is amber.
        EXPECT_EQ(badge->foreground, style == WindowTile::Style::selected ? UX::white : UX::amber);
    }
}

// Takes finished nodes, lays them out, renders them at two pixels to the point and compares them
// with the stored picture. The layout comes first because it gives the surface its size.
void expectTileGolden(const ViewNode& tiles, const std::string& name) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return tiles; });
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Previews/golden" /
                                  (name + "@2x.png"));
}

/// The tile placed at exactly its frame, `size` large, a fraction of a point
/// from the corner of a dark plate: every node's placed frame and the picture.
struct TilePlaced {
    std::vector<Rect> frames;
    std::vector<std::uint32_t> pixels;
    // Compares member by member and without tolerance: one frame or one pixel that differs makes
    // two placements unequal.
    friend bool operator==(const TilePlaced&, const TilePlaced&) = default;
};

// Lists a parent before its children, so two trees match only if they place equal frames in the
// same order.
void collectFrames(const PlacedNode& placed, std::vector<Rect>& out) {
    out.push_back(placed.frame);
    for (const PlacedNode& child : placed.children) collectFrames(child, out);
}

// Puts the tile in a holder of the exact size under test and the holder on a plate, then records
// the frames and the pixels. The tile is taken by value because it is moved into the holder.
TilePlaced placedTile(ViewNode tile, Size size, const TextSystem& text) {
    ViewNode holder;
    holder.kind = ViewNode::Kind::zstack;
    holder.alignment = ViewNode::Alignment::topLeading;
    // At two pixels to the point this offset is 5 pixels across and 2.5 down, so vertical edges
    // and horizontal ones are tested with different rounding.
    holder.placedAt = Rect{2.5, 1.25, size.width, size.height};
    holder.children.push_back(std::move(tile));
    ViewNode plate;
    plate.kind = ViewNode::Kind::zstack;
    plate.alignment = ViewNode::Alignment::topLeading;
    // The extra 5 points leave 2.5 on either side of the tile, and 1.25 above it with 3.75 below.
    plate.fixedWidth = size.width + 5;
    plate.fixedHeight = size.height + 5;
    ViewShape back;
    back.kind = ShapeKind::roundedRect;
    back.fill = ViewColor{0.11, 0.11, 0.12, 1};
    plate.backgrounds = {back};
    plate.children.push_back(std::move(holder));
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return plate; });
    TilePlaced out;
    collectFrames(host.tree(), out.frames);
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    out.pixels = surface.pixels();
    return out;
}

TEST(WindowTileView, AFramedTileIsTheTileOfEverySizeOfItsLayout) {
    // A tile that takes its size from its frame places and draws as the tile
    // built at that size; one framed at another size of the same layout too,
    // so a look kept across sizes is the look built at each.
    TextSystem text;
    ViewImageCache images;
    // The icon is optional, because a tile without one lays out its row differently and must pass
    // the same comparison.
    const auto tileWith = [](std::string title, std::string app, bool icon) {
        WindowTile tile;
        if (icon) tile.icon = Image::rgba(2, 2, std::vector<std::uint8_t>(16, 220));
        tile.title = std::move(title);
        tile.appName = std::move(app);
        tile.minIconW = 20;
        tile.minIconTextW = 70;
        return tile;
    };
    std::vector<WindowTile> tiles{tileWith("Inbox", "Mail", true), tileWith("", "Calendar", false),
                                  tileWith("notes.md — a long document title", "Editor", true)};
    tiles.push_back(tileWith("Document 104", "Preview", true));
    tiles.back().style = WindowTile::Style::selected;
    tiles.push_back(tileWith("News", "Safari", true));
    tiles.back().trailingJumpLabel = "SD";
    tiles.back().style = WindowTile::Style::matched;
    // Count how often each path was taken. The comparisons sit behind conditions, so without these
    // counts the test would pass even if no size ever reached them.
    int framedSizes = 0, reused = 0, unframed = 0;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const WindowTile& tile = tiles[t];
        for (const double height : {12.0, 17.5, 24.0, 31.0, 40.0, 56.0, 73.25}) {
            // Starts empty for each height, so a layout is reused only across widths of the same
            // height.
            std::optional<std::pair<Size, WindowTileLayout>> last;
            // The step is uneven on purpose of the arithmetic: 8, 31.35, 54.7 and so on to 428.3
            // gives 19 widths, mostly fractional, which makes 665 sizes over seven heights and
            // five tiles.
            for (double width = 8; width < 430; width += 23.35) {
                const Size size{width, height};
                // None means that the tile's content depends on this very size and cannot be taken
                // from the frame, so there is nothing to compare.
                const auto framed = tile.framedLayout(size, &text);
                if (!framed) {
                    ++unframed;
                    continue;
                }
                ++framedSizes;
                const std::string what = std::to_string(t) + " at " + std::to_string(width) + "x" + std::to_string(height);
                // The reference is built for this size without a framed layout, and then given
                // that size as its frame so that the holder cannot place it differently.
                ViewNode fixed = tile.build("tile", size, tileAccent, images, &text);
                fixed.placedAt = Rect{{0, 0}, size};
                const TilePlaced built = placedTile(std::move(fixed), size, text);
                EXPECT_TRUE(placedTile(tile.build("tile", size, tileAccent, images, &text, framed), size, text) == built)
                    << what;
                if (last && last->second == *framed) {
                    ++reused;
                    // Built for the earlier width but placed at the current one. This is what a
                    // caller does when it keeps a node while the tile is resized, and it is right
                    // only as long as the two layouts are equal.
                    const ViewNode other = tile.build("tile", last->first, tileAccent, images, &text, framed);
                    EXPECT_TRUE(placedTile(other, size, text) == built) << what << " from " << last->first.width;
                }
                // Only framed sizes get here, so the size kept may be more than one step back.
                last = std::pair{size, *framed};
            }
        }
    }
    EXPECT_GT(framedSizes, 40);
    EXPECT_GT(reused, 20);
    EXPECT_GT(unframed, 40) << "a cut title, a row too tall or the icon alone holds its size";
}

TEST(WindowTilePictures, TheFourStylesWithAKeycapAndTheTallLayout) {
    TextSystem text;
    ViewImageCache images;
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.spacing = 6;
    column.padding = {6, 6, 6, 6};
    ViewShape back;
    back.kind = ShapeKind::roundedRect;
    back.fill = ViewColor{0.11, 0.11, 0.12, 1};
    column.backgrounds = {back};
    WindowTile tile = editorTile();
    tile.trailingJumpLabel = "A";
    int n = 0;
    for (const auto style :
         {WindowTile::Style::rest, WindowTile::Style::hovered, WindowTile::Style::selected, WindowTile::Style::matched}) {
        tile.style = style;
        // The counter gives each tile its own id, from tile-0 to tile-3, since all four stand in
        // one tree.
        column.children.push_back(tile.build("tile-" + std::to_string(n++), {300, 40}, tileAccent, images, &text));
    }
    expectTileGolden(column, "tile-styles");

    WindowTile tall = editorTile();
    tall.topAligned = true;
    tall.minimized = true;
    // Replaces the four rows but keeps the plate and its padding, so both pictures share the same
    // surroundings.
    column.children = {tall.build("tall", {120, 60}, tileAccent, images, &text)};
    expectTileGolden(column, "tile-tall");
}

}  // namespace
}  // namespace kestrune
