/*
 * Checks how the switcher's views report their frames as preferences and how those reports are
 * read back. Small trees are built by the helpers, laid out without a window by `reported`, and
 * the collected preferences are then read through each key's `value`. Frames pass through nested
 * spaces: the panel, the board at (10, 20), and a strip area at (30, 40) of the board, so a card
 * at (8, 4) in its area lies at (48, 64) in the panel. Other tests skip layout and call `combine`
 * or `blockEntry` directly, or write raw reports by hand to stand for views not yet measured.
 */
#include "Kestrune/SwitcherView/SwitcherPreferences.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// Serves once as a frame's x and once as a scale, two places where a number that is not finite has
// to be turned away.
constexpr double unmeasuredNaN = std::numeric_limits<double>::quiet_NaN();

ViewNode framedBox(Rect frame, std::string id = {}) {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = std::move(id);
    node.placedAt = frame;
    return node;
}

ViewNode placedStack(Rect frame, std::vector<ViewNode> children, std::string id = {}) {
    ViewNode node = framedBox(frame, std::move(id));
    node.kind = ViewNode::Kind::zstack;
    node.alignment = ViewNode::Alignment::topLeading;
    node.children = std::move(children);
    return node;
}

ViewNode panel(std::vector<ViewNode> children) {
    ViewNode root = placedStack({0, 0, 800, 600}, std::move(children), "panel");
    // The root has no parent to be placed in, so the frame set by placedStack is dropped and a
    // fixed size takes its place.
    root.placedAt.reset();
    root.fixedWidth = 800;
    root.fixedHeight = 600;
    return root;
}

// Lays the tree out at the panel's width of 800 and collects what its nodes reported. Each call
// starts from nothing, so no report survives from an earlier tree.
ViewPreferences reported(const ViewNode& root) {
    static const TextSystem text;
    return ViewLayout::preferences(ViewLayout::layout(root, 800, text));
}

/// A card at `frame` in its strip area, its frame read from a reader behind it.
ViewNode card(std::string_view block, WindowNumber window, Rect frame, std::optional<double> dragScale = {}) {
    // The reader fills the card from its own (0, 0), so its frame is the card's frame, including
    // any offset a test later gives the card.
    ViewNode reader = framedBox({0, 0, frame.size.width, frame.size.height});
    BoxFrameKey::report(reader, block, window);
    ViewNode node = placedStack(frame, {std::move(reader)}, "card-" + std::to_string(window));
    // Without a drag scale the node keeps its default scale, and the empty optional is passed on
    // to the report.
    if (dragScale) node.scale = *dragScale;
    DragBoxAnchors::report(node, window, dragScale);
    return node;
}

/// The board at (10, 20) of the panel, declaring "switcherCard".
ViewNode cardBoard(std::vector<ViewNode> children) {
    ViewNode node = placedStack({10, 20, 700, 560}, std::move(children), "board");
    SwitcherSpaces::declareCard(node);
    return node;
}

const std::string desktop5 = SwitcherSpaces::block(SpaceId{5}, 1);

/// Desktop 5's strip area at (30, 40) of the board: two cards and two strip rows.
ViewNode stripArea(std::vector<ViewNode> extra = {}) {
    std::vector<ViewNode> children{card(desktop5, 11, {8, 4, 100, 56}), card(desktop5, 12, {116, 4, 200, 56})};
    // Rows 0, 1 and 2 lie at y 0, 67 and 134, each 64 high. The index is what gets reported; it
    // becomes a lane only when a reader supplies its list of lanes.
    for (std::int64_t strip = 0; strip < 3; ++strip) {
        ViewNode row = framedBox({0, 67.0 * static_cast<double>(strip), 400, 64});
        LaneFrameKey::report(row, desktop5, strip);
        children.push_back(std::move(row));
    }
    for (auto& node : extra) children.push_back(std::move(node));
    ViewNode area = placedStack({30, 40, 400, 200}, std::move(children), "strip-5");
    // Names the space in which the cards and rows above are read back, while the area's own frame
    // is read in the board's space.
    area.coordinateSpace = SwitcherSpaces::strip(SpaceId{5}, "Desktop 1");
    SelfCardFrameKey::report(area, desktop5);
    return area;
}

// The rest stays at its defaults, as the tests match a lane by its id and its position in the
// list.
SwitcherLane namedLane(std::string id) {
    SwitcherLane lane;
    lane.id = std::move(id);
    return lane;
}

SwitcherWindow windowNumbered(WindowNumber id) {
    SwitcherWindow window;
    window.windowID = id;
    return window;
}

// Both sides' entries are kept, and on a shared key the next value replaces the current one whole,
// as window 2 shows by taking both the new anchor and the new scale.
TEST(SwitcherPreferenceKeys, MapsMergeTheNextWinningADuplicateAndTheCardFrameSkipsZero) {
    const Rect a{1, 2, 3, 4}, b{5, 6, 7, 8}, c{9, 10, 11, 12};
    EXPECT_EQ(BoxFrameKey::combine({{1, a}, {2, b}}, {{2, c}, {3, a}}), (BoxFrameKey::Value{{1, a}, {2, c}, {3, a}}));
    EXPECT_EQ(LaneFrameKey::combine({{"x", a}, {"y", b}}, {{"y", c}}), (LaneFrameKey::Value{{"x", a}, {"y", c}}));
    EXPECT_EQ(DesktopDropFrameKey::combine({{5, a}}, {{5, b}, {6, c}}), (DesktopDropFrameKey::Value{{5, b}, {6, c}}));
    const BlockBoxes one{false, {{11, a}}}, other{true, {{12, b}}};
    EXPECT_EQ(CardBoxesKey::combine({{5, one}, {6, one}}, {{6, other}}), (CardBoxesKey::Value{{5, one}, {6, other}}));
    DragBoxAnchors::Value anchors;
    anchors.emplace(1, DragBoxAnchors::Box{a, {}, 1.03});
    anchors.emplace(2, DragBoxAnchors::Box{a, {}, 1.03});
    DragBoxAnchors::Value next;
    next.emplace(2, DragBoxAnchors::Box{b, {}, 1.05});
    const auto merged = DragBoxAnchors::combine(std::move(anchors), std::move(next));
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged.at(1).anchor, a);
    EXPECT_EQ(merged.at(2).anchor, b);
    EXPECT_EQ(merged.at(2).scale, 1.05);

    struct Case {
        Rect current, next, folded;
    };
    // Only a rectangle that is zero in all four numbers is skipped. One with just a height of 5,
    // or just an x of 3, still replaces the current frame.
    for (const Case& k : {Case{a, b, b}, Case{a, Rect::zero(), a}, Case{Rect::zero(), b, b},
                          Case{a, {0, 0, 0, 5}, {0, 0, 0, 5}}, Case{a, {3, 0, 0, 0}, {3, 0, 0, 0}}})
        EXPECT_EQ(SelfCardFrameKey::combine(k.current, k.next), k.folded)
            << toString(k.current) << " then " << toString(k.next);

    // Nothing reported: the defaults.
    const ViewPreferences none;
    EXPECT_TRUE(BoxFrameKey::value(none, desktop5).empty());
    EXPECT_TRUE(LaneFrameKey::value(none, desktop5, {namedLane("a")}).empty());
    EXPECT_EQ(SelfCardFrameKey::value(none, desktop5), Rect::zero());
    EXPECT_TRUE(DesktopDropFrameKey::value(none).empty());
    EXPECT_TRUE(DragBoxAnchors::value(none, {}).empty());
    // With no board declared the origin falls back to (0, 0), so subtracting it changes nothing.
    EXPECT_EQ(SwitcherSpaces::cardOrigin(none), (Point{0, 0}));
}

// Equality is what tells a changed report from a repeated one, so the flag, the ids, the frames
// down to half a point and the order of the boxes all count.
TEST(SwitcherPreferenceKeys, BlockBoxesAreEqualByTheirFlagAndTheirBoxesInOrder) {
    const BlockBoxes::Box first{11, {0, 0, 100, 56}}, second{12, {108, 0, 96, 56}};
    EXPECT_EQ(first, (BlockBoxes::Box{11, {0, 0, 100, 56}}));
    EXPECT_NE(first, (BlockBoxes::Box{12, {0, 0, 100, 56}}));
    EXPECT_NE(first, (BlockBoxes::Box{11, {0, 0, 100, 56.5}}));
    EXPECT_EQ((BlockBoxes{false, {first, second}}), (BlockBoxes{false, {first, second}}));
    EXPECT_NE((BlockBoxes{false, {first, second}}), (BlockBoxes{false, {second, first}}))
        << "another order is a change";
    EXPECT_NE((BlockBoxes{false, {first}}), (BlockBoxes{true, {first}}));
    EXPECT_NE((BlockBoxes{false, {first}}), (BlockBoxes{false, {first, second}}));
}

TEST(SwitcherPreferenceKeys, FramesAreReadInTheirNamedSpacesWhereverTheBoardIsDrawn) {
    const std::vector<SwitcherLane> lanes{namedLane("a"), namedLane("b")};
    // A card moved by a drag publishes its moved frame; its scale moves only its drawing.
    ViewNode dragged = card(desktop5, 13, {8, 80, 100, 56});
    // The offset moves the reported frame from (8, 80) to (13, 77). The scale of 1.5 leaves it at
    // 100 by 56.
    dragged.offsetX = 5;
    dragged.offsetY = -3;
    dragged.scale = 1.5;
    const ViewNode tree = panel({cardBoard({stripArea({std::move(dragged)})})});
    const ViewPreferences found = reported(tree);

    // The board's origin is what turns panel coordinates into board ones: the area lies at (40,
    // 60) in the panel and reads as (30, 40).
    EXPECT_EQ(SwitcherSpaces::cardOrigin(found), (Point{10, 20}));
    EXPECT_EQ(SelfCardFrameKey::value(found, desktop5), (Rect{30, 40, 400, 200}));
    EXPECT_EQ(BoxFrameKey::value(found, desktop5),
              (BoxFrameKey::Value{{11, {8, 4, 100, 56}}, {12, {116, 4, 200, 56}}, {13, {13, 77, 100, 56}}}));
    EXPECT_EQ(LaneFrameKey::value(found, desktop5, lanes),
              (LaneFrameKey::Value{{"a", {0, 0, 400, 64}}, {"b", {0, 67, 400, 64}}}))
        << "the third row names no lane";

    // The canvas draws the board through a camera: frames stay board coordinates.
    ViewNode layer = placedStack({0, 0, 800, 600}, {cardBoard({stripArea()})});
    // If the camera leaked into the frames, the 400-wide area would read as 200 wide and be
    // shifted by (-40, 12).
    layer.contentTransform = ViewScaleOffset{0.5, {-40, 12}};
    const ViewPreferences onCanvas = reported(panel({std::move(layer)}));
    EXPECT_EQ(SelfCardFrameKey::value(onCanvas, desktop5), (Rect{30, 40, 400, 200}));
    EXPECT_EQ(BoxFrameKey::value(onCanvas, desktop5).at(12), (Rect{116, 4, 200, 56}));
}

// Both blocks report window 40 and strip 0, and their strip space carries the same name, since
// that name is made without the monitor. The block key does include the monitor's number, and that
// keeps the reports apart.
TEST(SwitcherPreferenceKeys, BlocksWhoseIdsRepeatReadOnlyTheirOwnReports) {
    // Two "Other" blocks of two monitors: the same window ids and strip indexes.
    const std::string otherOn2 = SwitcherSpaces::block(std::nullopt, 2);
    const std::string otherOn3 = SwitcherSpaces::block(std::nullopt, 3);
    EXPECT_EQ(SwitcherSpaces::strip(std::nullopt, "Other"), "switcherStrip-Other");
    EXPECT_EQ(SwitcherSpaces::strip(SpaceId{5}, "Desktop 1"), "switcherStrip-5");
    const auto other = [](const std::string& block, Rect frame, Rect cardFrame) {
        ViewNode row = framedBox({0, 0, 300, 64});
        LaneFrameKey::report(row, block, 0);
        ViewNode area = placedStack(frame, {card(block, 40, cardFrame), std::move(row)});
        SelfCardFrameKey::report(area, block);
        return area;
    };
    const ViewPreferences found = reported(panel({cardBoard({other(otherOn2, {0, 0, 300, 100}, {8, 4, 90, 56}),
                                                             other(otherOn3, {0, 200, 300, 100}, {20, 4, 96, 56})})}));
    EXPECT_EQ(BoxFrameKey::value(found, otherOn2), (BoxFrameKey::Value{{40, {8, 4, 90, 56}}}));
    EXPECT_EQ(BoxFrameKey::value(found, otherOn3), (BoxFrameKey::Value{{40, {20, 4, 96, 56}}}));
    // The second area is 200 lower on the board, yet its card still reads as (20, 4) above,
    // measured from its own area and not from the first one.
    EXPECT_EQ(SelfCardFrameKey::value(found, otherOn3), (Rect{0, 200, 300, 100}));
    EXPECT_EQ(LaneFrameKey::value(found, otherOn3, {namedLane("only")}),
              (LaneFrameKey::Value{{"only", {0, 0, 300, 64}}}));
}

TEST(SwitcherPreferenceKeys, ReportsOfATreeNotYetMeasuredAreLeftOut) {
    ViewPreferences found;
    // These reports are written in panel coordinates, as layout would give them, so the board's
    // (10, 20) still has to come off.
    found[SwitcherSpaces::card] = {{0, {10, 20, 700, 560}}};
    // The last entry is not zero as written, but becomes zero once the board's origin is
    // subtracted, so it must be skipped as well.
    found[SelfCardFrameKey::key(desktop5)] = {{0, {40, 60, 400, 200}}, {1, Rect::zero()}, {2, {10, 20, 0, 0}}};
    // Window 11 reads as (48 - 40, 64 - 60) = (8, 4). The zero frame and the one with a NaN are
    // dropped, so that neither passes for a measured card.
    found[BoxFrameKey::key(desktop5)] = {{11, {48, 64, 100, 56}}, {12, Rect::zero()}, {13, {unmeasuredNaN, 0, 10, 10}}};
    found[DesktopDropFrameKey::key] = {{5, Rect::zero()}, {6, {40, 60, 400, 150}}};
    // A zero report, and one that is zero in "switcherCard", leave the frame reported before them.
    EXPECT_EQ(SelfCardFrameKey::value(found, desktop5), (Rect{30, 40, 400, 200}));
    EXPECT_EQ(BoxFrameKey::value(found, desktop5), (BoxFrameKey::Value{{11, {8, 4, 100, 56}}}));
    // Desktop 6 moves to (30, 40) on the board and then grows by 6 above and 6 below, giving y 34
    // and height 162. Desktop 5's zero frame is left out, not grown into a target 12 high.
    EXPECT_EQ(DesktopDropFrameKey::value(found), (DesktopDropFrameKey::Value{{6, {30, 34, 400, 162}}}));
    // Without a measured strip area no card frame can be read in its space.
    found[SelfCardFrameKey::key(desktop5)] = {{0, Rect::zero()}};
    EXPECT_TRUE(BoxFrameKey::value(found, desktop5).empty());
    EXPECT_EQ(SelfCardFrameKey::value(found, desktop5), Rect::zero());
}

// Covers which cards a block publishes and in what order. Boxes are listed when the cards share
// one row or the block has strips; with several rows and no strips the entry stays, with its flag
// and an empty list. Without a Space there is no key to publish under, so there is no entry.
TEST(SwitcherPreferenceKeys, BuildingTheBlockBoxes) {
    const std::vector<SwitcherWindow> windows{windowNumbered(11), windowNumbered(12), windowNumbered(13)};
    const std::map<WindowNumber, Rect> frames{{11, {0, 0, 100, 56}}, {12, {108, 0, 96, 56}}, {13, {0, 64, 96, 56}}};
    const Rect area{30, 40, 400, 200};
    // The expected box is the card's frame moved from its area to the board by the area's origin:
    // window 12 at (108, 0) becomes (138, 40).
    const auto box = [&](WindowNumber id) { return BlockBoxes::Box{id, frames.at(id).offsetBy(30, 40)}; };
    const std::map<SpaceId, std::vector<SwitcherLane>> strips{{5, {namedLane("a")}}};
    // Desktop 5 has a list with nothing in it and the only real strip belongs to desktop 6, so
    // neither may count as a strip of desktop 5.
    const std::map<SpaceId, std::vector<SwitcherLane>> noStrips{{5, {}}, {6, {namedLane("a")}}};
    struct Case {
        const char* what;
        std::optional<SpaceId> space;
        bool vertical;
        std::map<SpaceId, std::vector<SwitcherLane>> lanes;
        std::map<WindowNumber, std::int64_t> rows;
        std::map<WindowNumber, Rect> frames;
        CardBoxesKey::Value entry;
    };
    // In the strips case window 12 has row 0 and window 11 row 1, so 12 comes first, and 13, which
    // has no row, goes last. In the one-row case the shared index is 3: what counts is that the
    // rows agree, not that they are 0.
    const std::vector<Case> cases{
        {"one preview row", 5, false, {}, {}, frames, {{5, {false, {box(11), box(12), box(13)}}}}},
        {"one row index for all", 5, true, {}, {{11, 3}, {12, 3}, {13, 3}}, frames,
         {{5, {true, {box(11), box(12), box(13)}}}}},
        {"two preview rows, no strips", 5, false, {}, {{11, 0}, {12, 1}}, frames, {{5, {false, {}}}}},
        {"an empty strip list or another Space's strips are none", 5, false, noStrips, {{11, 0}, {12, 1}}, frames,
         {{5, {false, {}}}}},
        {"strips: display order, rows ascending, windows without a row last", 5, false, strips, {{11, 1}, {12, 0}},
         frames, {{5, {false, {box(12), box(11), box(13)}}}}},
        {"unmeasured cards left out", 5, false, {}, {}, {{11, frames.at(11)}, {13, frames.at(13)}},
         {{5, {false, {box(11), box(13)}}}}},
        {"no Space", std::nullopt, false, strips, {}, frames, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardBoxesKey::blockEntry(c.space, c.vertical, windows, c.lanes, c.rows, c.frames, area), c.entry)
            << c.what;

    // From a laid-out block: its cards' frames and its strip area's.
    const ViewPreferences found = reported(panel({cardBoard({stripArea()})}));
    // The windows are passed with 12 before 11 and the boxes keep that order. Window 12 at (116,
    // 4) in its area lands at (146, 44) on the board.
    EXPECT_EQ(CardBoxesKey::blockEntry(5, false, {windowNumbered(12), windowNumbered(11)}, {}, {},
                                       BoxFrameKey::value(found, desktop5), SelfCardFrameKey::value(found, desktop5)),
              (CardBoxesKey::Value{{5, {false, {{12, {146, 44, 200, 56}}, {11, {38, 44, 100, 56}}}}}}));
}

// A block's drop frame grows by 6 at the top and at the bottom and keeps its width, while a chip's
// frame is used as it is. Full-screen desktops 6 and 8 and the block without a Space yield no
// entry.
TEST(SwitcherPreferenceKeys, DropFramesGrowABlockAndNeverNameAFullScreenDesktop) {
    const auto block = [](Rect frame, std::optional<SpaceId> space, bool fullscreen) {
        ViewNode node = framedBox(frame);
        DesktopDropFrameKey::reportBlock(node, space, fullscreen);
        return node;
    };
    const auto chip = [](Rect frame, SpaceId space, bool fullscreen) {
        ViewNode node = framedBox(frame);
        DesktopDropFrameKey::reportChip(node, space, fullscreen);
        return node;
    };
    const ViewPreferences found = reported(panel({cardBoard({
        block({30, 40, 400, 150}, 5, false),
        block({30, 200, 400, 100}, 6, true),
        block({30, 310, 400, 100}, std::nullopt, false),
        chip({30, 420, 90, 28}, 7, false),
        chip({130, 420, 90, 28}, 8, true),
    })}));
    EXPECT_EQ(DesktopDropFrameKey::value(found),
              (DesktopDropFrameKey::Value{{5, {30, 34, 400, 162}}, {7, {30, 420, 90, 28}}}));
}

TEST(SwitcherPreferenceKeys, ALiftedCardCoversTheBoundsItIsDrawnOver) {
    ViewNode dragged = card(desktop5, 42, {100, 50, 100, 55}, 1.03);
    // Scaling about the centre pushes each side out by half the growth: 100 * 0.03 / 2 = 1.5
    // across and 55 * 0.03 / 2 = 0.825 down. The offset cancels this, so the drawn card keeps its
    // corner at (100, 50) and measures 103 by 56.65.
    dragged.offsetX = 1.5;
    dragged.offsetY = 0.825;
    const ViewNode tree = panel({std::move(dragged), card(desktop5, 43, {300, 50, 100, 55})});
    const ViewPreferences found = reported(tree);

    DragBoxAnchors::Value looks;
    looks.emplace(42, DragBoxAnchors::Box{{}, framedBox({}, "lifted-42"), 1.03});
    // No card in the tree reports window 44, so this look has no frame to be drawn at and must
    // drop out.
    looks.emplace(44, DragBoxAnchors::Box{{}, framedBox({}, "lifted-44"), 1.03});
    const auto anchors = DragBoxAnchors::value(found, std::move(looks));
    ASSERT_EQ(anchors.size(), 1u) << "only a dragged card with a frame is drawn lifted";
    const Rect drawn = anchors.at(42).anchor;
    EXPECT_NEAR(drawn.minX(), 100, 1e-9);
    EXPECT_NEAR(drawn.minY(), 50, 1e-9);
    EXPECT_NEAR(drawn.width(), 103, 1e-9);
    EXPECT_NEAR(drawn.height(), 56.65, 1e-9);

    // The overlay's copy: laid out at the card's own size, scaled about its centre.
    const TextSystem text;
    // `lifted` reverses the growth: 103 / 1.03 = 100 wide, and about the centre x of 151.5 that
    // starts at 101.5. Laying the copy out at the enlarged size and scaling it again would draw it
    // too large.
    const ViewNode overlayTree = panel({DragBoxAnchors::lifted(anchors.at(42))});
    const PlacedNode overlay = ViewLayout::layout(overlayTree, 800, text);
    ASSERT_EQ(overlay.children.size(), 1u);
    const PlacedNode& copy = overlay.children[0];
    EXPECT_EQ(copy.node->id, "lifted-42");
    EXPECT_NEAR(copy.frame.minX(), 101.5, 1e-9);
    EXPECT_NEAR(copy.frame.minY(), 50.825, 1e-9);
    EXPECT_NEAR(copy.frame.width(), 100, 1e-9);
    EXPECT_NEAR(copy.frame.height(), 55, 1e-9);
    EXPECT_EQ(copy.node->scale, 1.03);

    // A scale that is no scale draws the copy as it is.
    const ViewNode unscaled = DragBoxAnchors::lifted({drawn, framedBox({}), unmeasuredNaN});
    EXPECT_EQ(unscaled.scale, 1);
    EXPECT_EQ(*unscaled.placedAt, drawn);
}

// Two cards report the same window under the same keys, as can be seen in both the box frames and
// the drag anchors. The later child wins, and once it is gone the earlier one's frame returns.
TEST(SwitcherPreferenceKeys, TheLaterOfTwoReportsWinsAndAReporterThatLeavesIsGone) {
    bool both = true;
    const auto tree = [&] {
        std::vector<ViewNode> cards{card(desktop5, 42, {8, 4, 100, 56}, 1.03)};
        if (both) cards.push_back(card(desktop5, 42, {116, 4, 200, 56}, 1.03));
        ViewNode area = placedStack({30, 40, 400, 200}, std::move(cards));
        SelfCardFrameKey::report(area, desktop5);
        return panel({cardBoard({std::move(area)})});
    };
    const auto lookOf42 = [] {
        DragBoxAnchors::Value looks;
        // The scale here is 1 although the cards carry 1.03. The anchor is grown by the look's
        // scale, so the frames below come back at their plain size.
        looks.emplace(42, DragBoxAnchors::Box{{}, framedBox({}), 1});
        return looks;
    };
    ViewPreferences found = reported(tree());
    EXPECT_EQ(BoxFrameKey::value(found, desktop5), (BoxFrameKey::Value{{42, {116, 4, 200, 56}}}));
    // Anchors are in panel coordinates, unlike the box frames: 10 + 30 + 116 = 156 and 20 + 40 + 4
    // = 64.
    EXPECT_EQ(DragBoxAnchors::value(found, lookOf42()).at(42).anchor, (Rect{156, 64, 200, 56}));

    both = false;
    found = reported(tree());
    EXPECT_EQ(BoxFrameKey::value(found, desktop5), (BoxFrameKey::Value{{42, {8, 4, 100, 56}}}));
    EXPECT_EQ(DragBoxAnchors::value(found, lookOf42()).at(42).anchor, (Rect{48, 64, 100, 56}));
}

TEST(SwitcherPreferenceKeys, UnchangedFramesCallNoHandler) {
    TextSystem text;
    double now = 0;
    ViewHost host(text, [&] { return now; });
    Rect moving{8, 4, 100, 56};
    std::vector<BoxFrameKey::Value> seen;
    // Set before the root, so that the very first report is counted too.
    host.onPreferences = [&](const ViewPreferences& found, bool) {
        seen.push_back(BoxFrameKey::value(found, desktop5));
        return false;
    };
    // The builder reads `moving` by reference on each build, so changing the variable moves card
    // 11 at the next rebuild.
    host.setRoot([&] {
        ViewNode area =
            placedStack({30, 40, 400, 200}, {card(desktop5, 11, moving), card(desktop5, 12, {116, 4, 200, 56})});
        SelfCardFrameKey::report(area, desktop5);
        return panel({cardBoard({std::move(area)})});
    }, 800);
    host.rebuild();
    host.rebuild();
    ASSERT_EQ(seen.size(), 1u) << "the same frames again call nothing";
    // Only card 11 moves, and that one difference is enough for a second call. The new frame
    // arrives in the area's coordinates, equal to `moving` itself.
    moving = {8, 70, 100, 56};
    host.rebuild();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].at(11), moving);
}

}  // namespace
}  // namespace kestrune
