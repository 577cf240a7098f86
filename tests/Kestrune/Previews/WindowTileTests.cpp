// The window tile's view: what each layout holds, its styles, and its
// pictures.

#include "Kestrune/Previews/WindowTile.hpp"

#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {
namespace {

const ViewColor tileAccent{0.0, 0.48, 1.0, 1};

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
    ASSERT_GE(roomy.children.size(), 3u);
    const ViewNode& block = roomy.children[1];
    ASSERT_EQ(block.children.size(), 2u);
    EXPECT_EQ(block.children[1].text->runs[0].text, "Editor");
    EXPECT_FALSE(block.children[0].text->truncatesMiddle);
    EXPECT_DOUBLE_EQ(roomy.padding.top, 4);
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
        const auto badge = std::find_if(row.children.begin(), row.children.end(),
                                        [](const ViewNode& n) { return n.symbol == "minus.circle.fill"; });
        ASSERT_NE(badge, row.children.end());
        EXPECT_EQ(badge->foreground, style == WindowTile::Style::selected ? UX::white : UX::amber);
    }
}

void expectTileGolden(const ViewNode& tiles, const std::string& name) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return tiles; });
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Previews/golden" /
                                  (name + "@2x.png"));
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
        column.children.push_back(tile.build("tile-" + std::to_string(n++), {300, 40}, tileAccent, images, &text));
    }
    expectTileGolden(column, "tile-styles");

    WindowTile tall = editorTile();
    tall.topAligned = true;
    tall.minimized = true;
    column.children = {tall.build("tall", {120, 60}, tileAccent, images, &text)};
    expectTileGolden(column, "tile-tall");
}

}  // namespace
}  // namespace kestrune
