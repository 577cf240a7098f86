/*
 * Checks the outline geometry, the laid-out chrome nodes and the spoken labels of grouped tiles,
 * with expected values worked out by hand. The path tests call the outline directly with a size.
 * Most of the others build a small strip in a view host, look nodes up by identifier and compare
 * their frames, colours and labels. One of them also sends pointer events and reads the boundaries
 * that the split callback recorded. The last renders the same strip and compares it with a stored
 * picture, so a change to the shared tiles affects the frame, label and picture checks together.
 */
#include "Kestrune/GroupChrome/GroupChrome.hpp"
#include "Kestrune/GroupChrome/GroupOutline.hpp"

#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

// The outline and link buttons drawn over grouped tiles: the outline's path
// for each open side and orientation, its colour and width by contrast, the
// links with their symbol, labels, identifiers and split action, and one
// picture of a strip of four tiles with a group of three.

namespace kestrune {
namespace {

using Command = ViewPathList::Command;
using Kind = Command::Kind;
using Tile = GroupLinkLayout::Tile;

// Shared by the tiles' member records and by the boundary a split is expected to report, so a
// changed value here stays consistent on both sides of that comparison.
const GroupID group("G");
const WindowGroups::Location here{"display", 1, "top"};

// A move or a line has no control point, so the third field stays at its default; the expected
// paths are compared command by command with it included.
Command move(double x, double y) { return {Kind::move, {x, y}, {}}; }
Command line(double x, double y) { return {Kind::line, {x, y}, {}}; }
// The end point comes first and the control point second: curve(100, 5, 100, 0) ends at (100, 5)
// and bends around the corner (100, 0).
Command curve(double x, double y, double cx, double cy) { return {Kind::quadCurve, {x, y}, {cx, cy}}; }

TEST(GroupOutline, EachSideOpenOrClosedGivesItsPath) {
    struct Case {
        const char* what;
        GroupOutline outline;
        Size size;
        std::vector<Command> path;
    };
    // The three flags are vertical, leading open and trailing open, in that order. An open side
    // shows as a second move, which lifts the pen over the undrawn edge: with the trailing side
    // open the path goes to (100, 0), then moves to (100, 40). At 6 points high the two corners
    // meet, so the line to (100, 3) starts where it ends and still belongs to the path.
    const Case cases[] = {
        {"closed, larger than 10 both ways: radius 5", {false, false, false}, {100, 40},
         {move(5, 0), line(95, 0), curve(100, 5, 100, 0), line(100, 35), curve(95, 40, 100, 40), line(5, 40),
          curve(0, 35, 0, 40), line(0, 5), curve(5, 0, 0, 0)}},
        {"6 points across: radius 3", {false, false, false}, {100, 6},
         {move(3, 0), line(97, 0), curve(100, 3, 100, 0), line(100, 3), curve(97, 6, 100, 6), line(3, 6),
          curve(0, 3, 0, 6), line(0, 3), curve(3, 0, 0, 0)}},
        {"trailing open: square there, its end edge undrawn", {false, false, true}, {100, 40},
         {move(5, 0), line(100, 0), move(100, 40), line(5, 40), curve(0, 35, 0, 40), line(0, 5),
          curve(5, 0, 0, 0)}},
        {"both open: the two long edges, end to end", {false, true, true}, {100, 40},
         {move(0, 0), line(100, 0), move(100, 40), line(0, 40)}},
        {"vertical, leading open: the top edge undrawn", {true, true, false}, {40, 100},
         {move(0, 0), line(0, 95), curve(5, 100, 0, 100), line(35, 100), curve(40, 95, 40, 100), line(40, 0)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.outline.path(c.size), c.path) << c.what;
        for (const Command& command : c.outline.path(c.size))
            EXPECT_TRUE(command.kind == Kind::move || command.kind == Kind::line || command.kind == Kind::quadCurve);
    }
    // Half of the short side 6 gives 3, whichever way the group runs; half of 11 would be 5.5,
    // which the limit of 5 cuts down.
    EXPECT_EQ(GroupOutline::radius({6, 100}, true), 3);
    EXPECT_EQ(GroupOutline::radius({11, 11}, false), 5);
}

/// Four tiles 100 wide, 10 apart; 11, 12 and 14 are one group (12 and 13
/// share a stack column, so 13 speaks with 12).
std::vector<Tile> fourTiles() {
    // The column is named by one window of it, and next names the following column the same way;
    // no next means that no link can follow this tile.
    const auto member = [](std::uint32_t column, std::optional<std::uint32_t> next) {
        return WindowGroups::Member{group, column, next};
    };
    // Tile 13 has no height, so it takes no room but still carries a name for column 12. Tile 15
    // has no member record, which makes it the neighbour that must stay outside the outline and
    // get no link.
    return {Tile{11, {0, 0, 100, 80}, member(11, 12), here}, Tile{12, {110, 0, 100, 80}, member(12, 14), here},
            Tile{13, {110, 80, 100, 0}, member(12, 14), here}, Tile{14, {220, 0, 100, 80}, member(14, std::nullopt), here},
            Tile{15, {330, 0, 100, 80}, std::nullopt, here}};
}

// One strip with its chrome, ready to query. The root builder and the split callback both capture
// this object's address, so it must stay where it was constructed and not be copied or moved.
struct Chrome {
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    GroupChrome chrome;
    std::vector<WindowGroups::Boundary> splits;

    explicit Chrome(bool controls, GroupChrome::Contrast contrast = GroupChrome::Contrast::standard) {
        chrome.tiles = fourTiles();
        chrome.names = {{11, "Mail"}, {12, "Notes"}, {13, "Terminal"}, {14, "Editor"}, {15, "Music"}};
        chrome.identifierPrefix = "minimap";
        chrome.controlsEnabled = controls;
        chrome.contrast = contrast;
        // Recording the whole boundary, not just a count, lets a test check which windows and
        // which place a click stood for.
        chrome.onSplit = [this](const WindowGroups::Boundary& b) { splits.push_back(b); };
        host.setRoot(
            [this] {
                // The host's tiles, then the chrome over them, 5 points in.
                ViewNode root;
                root.kind = ViewNode::Kind::zstack;
                root.id = "strip";
                root.alignment = ViewNode::Alignment::topLeading;
                root.fixedWidth = 440;
                root.fixedHeight = 90;
                for (const Tile& tile : chrome.tiles) {
                    // Leaves out tile 13, which has no area to draw; it stays in the chrome's
                    // tiles, where the labels need it.
                    if (tile.frame.height() <= 0) continue;
                    ViewNode box;
                    box.kind = ViewNode::Kind::box;
                    box.id = "tile-" + std::to_string(tile.id);
                    box.placedAt = tile.frame.offsetBy(5, 5);
                    box.backgrounds.push_back(
                        ViewShape{ShapeKind::roundedRect, 4, ViewColor{0.3, 0.32, 0.36, 1}, std::nullopt, 0, {}});
                    root.children.push_back(std::move(box));
                }
                ViewNode over = chrome.body();
                // The tiles reach from 0 to 430, so an inset of 5 on each side fills the 440-point
                // strip, and tiles and chrome share one origin.
                over.placedAt = Rect{5, 5, 430, 80};
                root.children.push_back(std::move(over));
                root.backgrounds.push_back(
                    ViewShape{ShapeKind::roundedRect, 0, ViewColor{0.1, 0.1, 0.12, 1}, std::nullopt, 0, {}});
                return root;
            },
            440);
    }
    const PlacedNode* find(const std::string& id) const { return host.find(id); }
};

TEST(GroupChrome, TheOutlineIsGroupGreyOrWhiteByContrastAndTakesNoHits) {
    for (auto contrast : {GroupChrome::Contrast::standard, GroupChrome::Contrast::increased}) {
        Chrome view(true, contrast);
        const bool increased = contrast == GroupChrome::Contrast::increased;
        const PlacedNode* outline = view.find("minimap-group-outline-0");
        ASSERT_TRUE(outline);
        EXPECT_FALSE(view.find("minimap-group-outline-1")) << "one run of one group";
        // The plan's frame grows the run by a point; it is placed from the chrome's origin.
        EXPECT_EQ(outline->frame, Rect(5 - 1, 5 - 1, 322, 82));
        // The path depends on the size it is given, so it is asked for at the placed frame's size.
        // Tiles 11 to 14 span 320 by 80, and one more point on each side makes 322 by 82.
        const ViewPathList paths = outline->node->paths(outline->frame.size);
        EXPECT_EQ(paths.paint, ViewPathList::Paint::stroke);
        EXPECT_EQ(paths.color, increased ? UX::white : UX::groupGrey);
        EXPECT_EQ(paths.lineWidth, increased ? 2 : 1.5);
        EXPECT_EQ(paths.commands, (GroupOutline{false, false, false}.path({322, 82})));
        EXPECT_FALSE(outline->node->allowsHitTesting);
        EXPECT_TRUE(outline->node->accessibility.hidden);

        const PlacedNode* link = view.host.findAccessible("minimap-group-link-11-12");
        ASSERT_TRUE(link);
        ASSERT_EQ(link->node->overlays.size(), 1u);
        EXPECT_EQ(link->node->overlays[0].stroke, UX::groupGrey) << "the rim stays group grey";
        EXPECT_EQ(link->node->overlays[0].strokeWidth, 1);
    }
    EXPECT_EQ(UX::groupGrey, (ViewColor{0.88, 0.88, 0.90, 1}));
}

// A link sits between two neighbouring columns of the group, not between two windows: column 12
// holds 12 and 13, so the identifiers run 11-12 and 12-14 while the labels name both windows of
// that column.
TEST(GroupChrome, EachBoundaryHasALinkThatSplitsTheGroupThere) {
    Chrome view(true);
    const PlacedNode* first = view.host.findAccessible("minimap-group-link-11-12");
    const PlacedNode* second = view.host.findAccessible("minimap-group-link-12-14");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(view.host.findAccessible("minimap-group-link-14-15"));
    EXPECT_EQ(first->node->accessibility.label, "Split group between Mail and Notes, Terminal");
    EXPECT_EQ(second->node->accessibility.label, "Split group between Notes, Terminal and Editor");
    EXPECT_TRUE(first->node->accessibility.traits.count(AccessibilityTrait::button));
    ASSERT_TRUE(first->node->clipShape);
    EXPECT_EQ(first->node->clipShape->kind, ShapeKind::capsule);
    EXPECT_TRUE(first->node->clipShape->continuousCorners);

    ASSERT_EQ(first->children.size(), 1u);
    const ViewNode& symbol = *first->children[0].node;
    EXPECT_EQ(symbol.kind, ViewNode::Kind::symbol);
    EXPECT_EQ(symbol.symbol, "link");
    EXPECT_EQ(symbol.symbolWeight, FontWeight::bold);
    EXPECT_EQ(symbol.foreground, UX::white);
    EXPECT_EQ(symbol.symbolSize, 11) << "a 16-point link";

    // The centre is copied out before any event is sent, so nothing below reads the node pointers
    // again once the host has handled a click.
    const Point centre{second->frame.midX(), second->frame.midY()};
    (void)view.host.handle(PanelPointerEvent{PanelPointerEvent::Kind::leftDown, centre, 0, 1});
    (void)view.host.handle(PanelPointerEvent{PanelPointerEvent::Kind::leftUp, centre, 0, 1});
    ASSERT_EQ(view.splits.size(), 1u);
    // The right side is 14, the next column, and not 13, which belongs to the same column as 12.
    EXPECT_EQ(view.splits[0], (WindowGroups::Boundary{group, 12, 14, here}));

    // A press on the outline's edge, away from the links, splits nothing.
    (void)view.host.handle(PanelPointerEvent{PanelPointerEvent::Kind::leftDown, {60, 4}, 0, 1});
    (void)view.host.handle(PanelPointerEvent{PanelPointerEvent::Kind::leftUp, {60, 4}, 0, 1});
    EXPECT_EQ(view.splits.size(), 1u);

    // A link only 8 points high gets an 8-point symbol, while one of 20 points stays at 11, the
    // same as the 16-point link above.
    EXPECT_EQ(GroupChrome::symbolSize({20, 8}), 8);
    EXPECT_EQ(GroupChrome::symbolSize({30, 20}), 11);
}

TEST(GroupChrome, WithoutControlsOnlyTheOutlinesAreThere) {
    Chrome view(false);
    EXPECT_TRUE(view.find("minimap-group-outline-0"));
    EXPECT_FALSE(view.host.findAccessible("minimap-group-link-11-12"));
    EXPECT_FALSE(view.find("minimap-group-link-11-12"));
    const PlacedNode* chrome = view.find("minimap-group-chrome");
    ASSERT_TRUE(chrome);
    // The lookups above show that the links are absent altogether; this shows that what remains in
    // the chrome is not offered to accessibility either.
    for (const PlacedNode& child : chrome->children) EXPECT_TRUE(child.node->accessibility.hidden);
}

TEST(GroupChrome, AWindowIsSpokenByItsColumnsNamesElseItsNameElseItsNumber) {
    GroupChrome chrome;
    chrome.tiles = fourTiles();
    chrome.names = {{11, "Mail"}, {13, "Terminal"}, {15, "Music"}, {99, "Gone"}};
    struct Case {
        std::uint32_t window;
        const char* label;
    };
    // The order of the fallbacks matters. Window 12 has no name, so its column answers with 13's.
    // Window 14 has a column without names and gives an empty label, not its number; only 77,
    // found in neither the tiles nor the names, falls through to the number.
    const Case cases[] = {
        {11, "Mail"},
        {12, "Terminal"},  // its column's other tile is named, it is not
        {14, ""},          // a member whose column has no name
        {15, "Music"},     // a tile without member: its name
        {99, "Gone"},      // in no tile
        {77, "77"},        // nothing known
    };
    for (const Case& c : cases) EXPECT_EQ(chrome.windowLabel(c.window), c.label) << c.window;
}

TEST(GroupChrome, FourTilesWithAGroupOfThreeLookAsTheGoldenPicture) {
    Chrome view(true);
    // The surface takes the size of the laid-out tree at scale 2, which has to match the scale of
    // the stored @2x picture.
    ViewSurface surface(view.host.tree().frame.size, 2);
    view.host.render(surface);
    expectLikeGolden(surface,
                     std::filesystem::path(testSourceDir()) / "tests/Kestrune/GroupChrome/golden" / "group-chrome@2x.png");
}

}  // namespace
}  // namespace kestrune
