/*
 * Drags tiles over the board and checks what each release sends: a reorder, a block move, a send
 * elsewhere, a lane drop, a refusal or nothing. Most tests press on a tile's centre, move in steps
 * and release through the scene, then compare drops with the expected strings. During the drag the
 * view keeps the zone under the pointer, the gap and any lane preview; the release turns these
 * into a callback, and atRest confirms that they are cleared. Where a test needs exact drag values
 * or a broken scale, it calls tileDragChanged and tileDragEnded itself.
 */
#include "tests/Kestrune/MinimapView/MinimapTileDragFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using Kind = PanelPointerEvent::Kind;
using Strings = std::vector<std::string>;

/// Four windows 500 wide side by side: at scale 0.288 on the 576-point board.
std::vector<MinimapItem> fourWindows() {
    // On the board each window is then 144 points wide, with centres at 72, 216, 360 and 504.
    return {boardItem(1, 0, 500), boardItem(2, 500, 500), boardItem(3, 1000, 500), boardItem(4, 1500, 500)};
}

TEST(MinimapTileDrag, FivePointsClickSixPointsDrag) {
    MinimapTileDragScene s;
    s.singleStrip({boardItem(1, 0, 800), boardItem(2, 800, 600)}, 2000);
    const Point from = s.tileCentre(1);
    s.tileDrag(from, 5, 0);
    EXPECT_EQ(s.drops(), (Strings{"select 0", "select box 1 replace"}));
    EXPECT_EQ(s.count("began"), 0u);

    s.calls.clear();
    // Six points start a drag, but at scale 0.288 they are only about 21 canvas points. The tile
    // lands in its own place, so the interaction begins and ends without a reorder or a click.
    s.tileDrag(from, 6, 0);
    EXPECT_EQ(s.drops(), Strings{});
    EXPECT_GE(s.count("began"), 1u);
    EXPECT_EQ(s.count("ended"), 1u);
    EXPECT_TRUE(s.atRest());
}

TEST(MinimapTileDrag, LaneTileClickReadsTheModifiersAtMouseDown) {
    struct Case {
        std::uint64_t modifiers;
        Strings calls;
    };
    // Command and shift change the selection and leave the focus alone; a plain click does both,
    // focus first. A lane's tile names its window when it focuses, where the single strip's tile
    // above sends an index through select.
    const Case cases[] = {
        {modifierFlag::command, {"select box 3 toggle"}},
        {modifierFlag::shift, {"select box 3 extend"}},
        {0, {"focus 3", "select box 3 replace"}},
    };
    for (const auto& c : cases) {
        MinimapTileDragScene s;
        s.press(s.tileCentre(3), c.modifiers);
        s.release(s.tileCentre(3));
        EXPECT_EQ(s.drops(), c.calls) << c.modifiers;
    }
}

TEST(MinimapTileDrag, FirstChangePreparesTheDragAndLaterReportsOfAnEndedPressAreIgnored) {
    MinimapTileDragScene s;
    s.singleStrip({boardItem(1, 0, 800), boardItem(2, 800, 600)}, 2000);
    int prepared = 0;
    // Counts how often the drop targets are collected. That belongs to the first change of a drag,
    // not to every move.
    s.model.dragTargets = [&prepared] {
        ++prepared;
        return std::vector<MinimapDragTargets::Group>{};
    };
    const Point from = s.tileCentre(1);
    s.press(from);
    s.dragBy(from, 20, 4, 2);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(s.model.draggingIndex(), std::optional<std::int64_t>(0));
    // The moves arrive at 10 and 20 points. The first one prepares the drag, and its position and
    // translation are kept as the starting values, while dragMain below goes on to the full 20
    // counted from the press.
    EXPECT_EQ(s.view->state.dragStartMouse.x, from.x + 10);
    EXPECT_EQ(s.view->state.dragInitialTranslation.width, 10);
    EXPECT_TRUE(s.view->state.boxDragActive);
    // Reported once for each of the two moves, not once for each drag.
    EXPECT_EQ(s.count("began"), 2u);
    EXPECT_EQ(s.view->state.dragMain, 20);

    // The model ends the drag (the panel is suspended): the rest of the press is no drag.
    s.model.setDraggingIndex(std::nullopt);
    s.rebuild();
    s.calls.clear();
    // Another 40 points with the button down would be far enough to start a drag, had the press
    // not been marked as ended.
    s.dragBy({from.x + 20, from.y + 4}, 40, 0, 2);
    s.release({from.x + 60, from.y + 4});
    EXPECT_EQ(s.drops(), Strings{});
    EXPECT_EQ(s.count("began"), 0u);
    EXPECT_TRUE(s.atRest());
}

TEST(MinimapTileDrag, SingleStripGapDecidesTheReorder) {
    {
        MinimapTileDragScene s;
        s.singleStrip({boardItem(1, 0, 800), boardItem(2, 800, 600)}, 2000);
        // 288 board points are 1000 canvas points, so the pointer goes from window 1's centre at
        // 400 to 1400, past window 2's centre at 1100, and window 1 lands after it.
        s.tileDrag(s.tileCentre(1), 288, 0);
        EXPECT_EQ(s.drops(), Strings{"reorder 0 1"});
        EXPECT_EQ(s.count("ended"), 1u);
    }
    struct Case {
        WindowNumber window;
        double dx;
        Strings calls;
    };
    // Centres lie at 250, 750, 1250 and 1750 canvas points; dx in board points.
    const Case cases[] = {
        {3, (100 - 1250) * 0.288, {"reorder 2 0"}},
        {2, (1900 - 750) * 0.288, {"reorder 1 3"}},
        {2, (1000 - 750) * 0.288, {}},  // gap 2: its own next place
        {2, (600 - 750) * 0.288, {}},   // gap 1: its own place
    };
    for (const auto& c : cases) {
        MinimapTileDragScene s;
        s.singleStrip(fourWindows(), 2000);
        s.tileDrag(s.tileCentre(c.window), c.dx, 0);
        EXPECT_EQ(s.drops(), c.calls) << c.window << " by " << c.dx;
        EXPECT_TRUE(s.atRest());
    }
}

TEST(MinimapTileDrag, SelectedBlockSendsItsGap) {
    MinimapTileDragScene s;
    s.singleStrip(fourWindows(), 2000);
    s.model.setSelectedIDs({1, 2});
    // A release at 1900 passes all four centres. A block sends that gap as it is, 4, and not
    // reduced to an index as a single window's move is.
    s.tileDrag(s.tileCentre(1), (1900 - 250) * 0.288, 0);
    EXPECT_EQ(s.drops(), Strings{"block 4"});
}

TEST(MinimapTileDrag, ZonesBesideAndAboveTheStrip) {
    struct Case {
        const char* name;
        double x;  // the release point from the board's top-left corner
        double y;
        Strings calls;
    };
    // The rows at 29 and 27 points lie on either side of the distance at which leaving the strip
    // sideways becomes a send. Nearer than that, the release still counts as the first place in
    // the strip.
    const Case cases[] = {
        {"above", 300, -19, {"float 2"}},
        {"29 left", -29, 25, {"send 2 -1"}},
        {"27 left", -27, 25, {"reorder 1 0"}},
        {"past the right", 576 + 29, 25, {"send 2 1"}},
    };
    for (const auto& c : cases) {
        MinimapTileDragScene s;
        s.singleStrip(fourWindows(), 2000);
        const Point from = s.tileCentre(2);
        const Point to = s.at(c.x, c.y);
        s.tileDrag(from, to.x - from.x, to.y - from.y);
        EXPECT_EQ(s.drops(), c.calls) << c.name;
        EXPECT_EQ(s.count("ended"), 1u) << c.name;
        EXPECT_TRUE(s.atRest()) << c.name;
    }
}

TEST(MinimapTileDrag, HeaderZonesNearerCentreWinsAndATieFloats) {
    struct Case {
        Rect floatZone;
        Rect minimizeZone;
        Strings calls;
    };
    // The pointer ends 19 points above the board at x 300; both zones reach it.
    const Case cases[] = {
        {{250, -40, 40, 10}, {300, -40, 30, 10}, {"minimize 2"}},
        {{290, -40, 20, 10}, {310, -40, 30, 10}, {"float 2"}},
        {{280, -40, 20, 10}, {300, -40, 20, 10}, {"float 2"}},  // centres 10 either side
    };
    for (const auto& c : cases) {
        MinimapTileDragScene s;
        s.singleStrip(fourWindows(), 2000);
        const Point origin = s.at(0, 0);
        const Point from = s.tileCentre(2);
        const Point to = s.at(300, -19);
        // The header's own Floating and Minimized groups write their frames
        // at every rebuild of the drag: the zones under test are set again
        // before each event that reads them.
        const auto zones = [&] {
            // The cases are written from the board's corner while the view keeps these frames in
            // panel coordinates, hence the offset.
            s.view->state.floatZoneFrame = c.floatZone.offsetBy(origin.x, origin.y);
            s.view->state.minimizeZoneFrame = c.minimizeZone.offsetBy(origin.x, origin.y);
        };
        s.press(from);
        s.dragBy(from, 10, 0, 2);
        zones();
        // The remaining way is a single move, because the zones set above hold for just one event
        // before a rebuild may overwrite them.
        s.dragBy({from.x + 10, from.y}, to.x - from.x - 10, to.y - from.y, 1);
        zones();
        s.release(to);
        EXPECT_EQ(s.drops(), c.calls);
    }
}

TEST(MinimapTileDrag, DragReorderOffKeepsTheZoneDrops) {
    MinimapTileDragScene s;
    s.defaults->setBool("dragReorder", false);
    s.singleStrip(fourWindows(), 2000);
    // With the switch on this would take window 1 to the end of the strip. With it off the drag
    // still runs but its reorder is not sent, while the drop above the strip below still floats
    // the window.
    s.tileDrag(s.tileCentre(1), (1900 - 250) * 0.288, 0);
    EXPECT_EQ(s.drops(), Strings{});
    const Point from = s.tileCentre(2);
    const Point above = s.at(300, -19);
    s.tileDrag(from, above.x - from.x, above.y - from.y);
    EXPECT_EQ(s.drops(), Strings{"float 2"});
}

TEST(MinimapTileDrag, DesktopPillsAndTheirRefusals) {
    // Leaves the button down on the pill, so a test can look at the zone before it releases at the
    // returned point.
    const auto pillDrag = [](MinimapTileDragScene& s) {
        const Point from = s.tileCentre(2);
        const Point pill = s.centre(MinimapView::desktopPillID(1));
        s.press(from);
        s.dragBy(from, pill.x - from.x, pill.y - from.y);
        return pill;
    };
    {
        MinimapTileDragScene s;
        s.singleStrip(fourWindows(), 2000);
        const Point pill = pillDrag(s);
        EXPECT_EQ(s.view->state.boxZone, MinimapView::DragZone::Value{MinimapView::DragZone::Desktop{1}});
        EXPECT_TRUE(s.view->state.dragPillHit);
        s.release(pill);
        // The zone holds the pill's index, 1, but the call sends the id of the desktop behind it,
        // 101, for window 2.
        EXPECT_EQ(s.drops(), Strings{"to desktop 2 101"});
    }
    {
        // The window's group holds it on its desktop.
        MinimapTileDragScene s;
        s.singleStrip(fourWindows(), 2000);
        s.model.sendRefused = [](WindowNumber) { return true; };
        const Point pill = pillDrag(s);
        // A refused pill is not taken as the zone, so it does not light up as a target. The
        // release still has to report the refusal instead of falling back to a reorder.
        EXPECT_EQ(s.view->state.boxZone, MinimapView::DragZone::Value{MinimapView::DragZone::Reorder{}});
        EXPECT_FALSE(s.view->state.dragPillHit);
        s.release(pill);
        EXPECT_EQ(s.drops(), Strings{"send refused 2"});
        EXPECT_EQ(s.count("ended"), 1u);
        EXPECT_FALSE(s.view->state.sendDropRefused);
    }
    {
        // A refused scratchpad drop still asks for the scratchpad, which explains the refusal.
        MinimapTileDragScene s;
        s.singleStrip(fourWindows(), 2000);
        s.model.setScratchpad(MinimapScratchpad{});
        s.model.scratchpadSendRefused = [](WindowNumber) { return true; };
        s.view->state.scratchpadPillFrame = Rect{500, 5, 30, 16};
        s.view->state.desktopPillViewport = Rect{0, 0, 600, 30};
        const MinimapItem item = s.model.state().items[1];
        const Rect strip = s.view->state.stripFrame;
        // The pill's centre is (515, 13) in the panel. The drag values are given in the strip's
        // own coordinates, so the strip's origin is taken off.
        const Point over{515 - strip.minX(), 13 - strip.minY()};
        s.view->tileDragChanged(ViewDragValue{{over.x, 40}, over, {0, over.y - 40}}, std::nullopt, item, 1, true,
                                strip.size, 0.288);
        EXPECT_TRUE(s.view->state.scratchpadDropRefused);
        EXPECT_EQ(s.view->state.boxZone, MinimapView::DragZone::Value{MinimapView::DragZone::Reorder{}});
        s.view->tileDragEnded(1, item);
        EXPECT_EQ(s.drops(), Strings{"scratchpad 2"});
    }
}

// The lanes scene: rows "a" (active), "b", "c" of two windows 288 wide each, at scale 1.
TEST(MinimapTileDrag, LaneDrops) {
    struct Case {
        const char* name;
        WindowNumber window;
        double x;  // the release point from the board's top-left corner; y: the row's, by index
        int row;
        double extraY;
        Strings calls;
    };
    // The two windows of a row have their centres at 144 and 432, so x 500 and x 590 are past both
    // and give slot 2. At 590 the pointer is 14 points beyond the board's edge: the lane is still
    // found, but the drop is refused.
    const Case cases[] = {
        {"own place", 1, 100, 0, 0, {}},
        // Crossing into row "b" opens a band before it, which moves the row down by the band's height.
        {"another lane", 1, 500, 1, 16, {"lane drop 1 lane(b,2)"}},
        {"below the last row", 5, 144, 2, 40, {"lane drop 5 newLane(none)"}},
        {"beside the strip", 1, 590, 1, 16, {"lane refused 1 lane(b,2)"}},
    };
    // Also as the manager publishes lanes: the state's items hold the active strip alone.
    for (const bool activeItemsOnly : {false, true})
    for (const auto& c : cases) {
        MinimapTileDragScene s;
        if (activeItemsOnly) {
            s.model.editState([](MinimapState& st) {
                st.items = st.lanes[0].items;
                st.count = static_cast<std::int64_t>(st.items.size());
            });
            s.rebuild();
        }
        // Taken before the press, so these spans do not include the band that opens during the
        // drag; extraY in the table makes up for it.
        const auto spans = s.spans();
        const Point from = s.tileCentre(c.window);
        const auto& span = spans[static_cast<std::size_t>(c.row)];
        const Point to = s.at(c.x, (span.minY + span.maxY) / 2 + c.extraY);
        s.press(from);
        s.dragBy(from, to.x - from.x, to.y - from.y);
        if (std::string(c.name) == "below the last row") {
            // The room opened for the new lane while the button is down. The release has to give
            // it back, which atRest checks as a preview height of 0.
            EXPECT_EQ(s.model.lanePreviewHeight(), 16);
            EXPECT_TRUE(s.view->state.lanePreview);
        }
        s.release(to);
        EXPECT_EQ(s.drops(), c.calls) << c.name << (activeItemsOnly ? ", the active strip's items" : "");
        EXPECT_EQ(s.count("ended"), 1u) << c.name;
        EXPECT_TRUE(s.atRest()) << c.name;
    }
}

TEST(MinimapTileDrag, BlockOfTheActiveSecondLaneSendsItsSlotAndRefusesAnotherLane) {
    MinimapTileDragScene s;
    s.model.editState([](MinimapState& st) {
        st.lanes[0].isActive = false;
        st.lanes[1].isActive = true;
    });
    s.model.setSelectedIDs({3, 4});
    s.rebuild();
    const auto spans = s.spans();
    const Point from = s.tileCentre(3);
    const Point past = s.at(560, (spans[1].minY + spans[1].maxY) / 2);
    s.tileDrag(from, past.x - from.x, past.y - from.y);
    // The slot counts within lane "b", where x 560 is past both windows. Over the whole item list
    // the same gap would be 4.
    EXPECT_EQ(s.drops(), Strings{"block 2"});

    s.calls.clear();
    const Point other = s.at(500, (spans[2].minY + spans[2].maxY) / 2);
    s.tileDrag(s.tileCentre(3), other.x - s.tileCentre(3).x, other.y - s.tileCentre(3).y);
    // A selected block can be moved only inside its own lane. The refusal names the window that
    // was grabbed, not the whole block.
    EXPECT_EQ(s.drops(), Strings{"lane refused 3 lane(c,2)"});
}

TEST(MinimapTileDrag, ChordDragsTheStripWithTwoLanesAndTheTileWithOne) {
    {
        MinimapTileDragScene s;
        const auto spans = s.spans();
        const Point from = s.tileCentre(1);
        // Two points under the last row's tiles is still inside that row, which reaches on to
        // endY, so the strip goes to the end instead of being dropped outside the rows.
        const Point to = s.at(144, spans[2].maxY + 2);
        s.press(from, MinimapLaneScene::chord);
        s.dragBy(from, to.x - from.x, to.y - from.y);
        EXPECT_TRUE(s.model.stripDrag());
        EXPECT_FALSE(s.model.draggingIndex());
        s.release(to);
        EXPECT_EQ(s.callsLike("reorder"), Strings{"reorder a before end drag"});
        EXPECT_TRUE(s.atRest());
    }
    {
        MinimapTileDragScene s;
        s.model.editState([](MinimapState& st) {
            // The items are cut to the two windows of lane "a" so that both lists still agree. A
            // single strip has nowhere to go, so the same chord has to drag the tile.
            st.lanes.resize(1);
            st.items.resize(2);
            st.lanes[0].rowHeight = 40;
        });
        s.rebuild();
        const Point from = s.tileCentre(1);
        s.press(from, MinimapLaneScene::chord);
        s.dragBy(from, 30, 0);
        EXPECT_FALSE(s.model.stripDrag());
        EXPECT_EQ(s.model.draggingIndex(), std::optional<std::int64_t>(0));
        s.release({from.x + 30, from.y});
    }
}

TEST(MinimapTileDrag, NonFiniteScaleAndFarPointersSendNothingOdd) {
    MinimapTileDragScene s;
    s.singleStrip(fourWindows(), 2000);
    // 1e308 is close to the largest double, so adding to it or scaling it can overflow, and a
    // scale of 0 cannot be divided by. A pointer that far up must still read as above the strip.
    s.view->tileDragChanged(ViewDragValue{{10, 10}, {1e308, -1e308}, {1e308, -1e308}}, std::nullopt,
                            s.model.state().items[1], 1, true, {576, 50}, 0);
    EXPECT_EQ(s.view->state.boxZone, MinimapView::DragZone::Value{MinimapView::DragZone::Float{}});
    s.view->tileDragChanged(ViewDragValue{{10, 10}, {200, 20}, {190, 10}}, std::nullopt, s.model.state().items[1], 1,
                            true, {576, 50}, std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE(s.model.dropGap());
    // A NaN scale gives no usable canvas position. The gap then comes out as 4, the end of the
    // four windows, so the drop below sends the valid move from 1 to 3.
    EXPECT_EQ(*s.model.dropGap(), 4);
    s.view->tileDragEnded(1, s.model.state().items[1]);
    EXPECT_EQ(s.drops(), Strings{"reorder 1 3"});
}

// A lane that a height change above it moves keeps its tiles whole, only
// placed anew: their drags take the rows and the lanes area as the board is
// now built, as on a board that built its tiles at their new place.
TEST(MinimapTileDrag, TilesKeptWholeThroughAHeightChangeAboveDragByTheRowsNowBuilt) {
    const auto lower = [](MinimapState& st) { st.lanes[0].rowHeight = 30; };
    struct Case {
        const char* name;
        WindowNumber window;
        std::uint64_t modifiers;
        int row;  // the release row, by index; past the last: below it
        Strings calls;
    };
    // The release x is 300, between the centres at 144 and 432, hence slot 1 in the first case.
    // Row 3 is past the last index, 2, and stands for a point just below the last row's tiles.
    const Case cases[] = {
        {"into the lane above", 5, 0, 1, {"lane drop 5 lane(b,1)"}},
        {"a strip below the last row", 3, MinimapLaneScene::chord, 3, {"reorder b before end drag"}},
    };
    for (const Case& c : cases) {
        const auto dragged = [&](MinimapTileDragScene& s) {
            const auto spans = s.spans();
            const double y = c.row < static_cast<int>(spans.size())
                                 ? (spans[static_cast<std::size_t>(c.row)].minY + spans[static_cast<std::size_t>(c.row)].maxY) / 2
                                 : spans.back().maxY + 2;
            const Point from = s.tileCentre(c.window);
            const Point to = s.at(300, y);
            s.press(from, c.modifiers);
            s.dragBy(from, to.x - from.x, to.y - from.y);
            s.release(to);
            // Asking for "lane" picks up refusals as well as drops, so a tile that worked with
            // outdated rows and was refused would show in the comparison.
            return s.callsLike(c.modifiers ? "reorder" : "lane");
        };
        MinimapTileDragScene kept;
        const Rect before = kept.node(MinimapView::tileID(c.window)).frame;
        kept.model.editState(lower);
        kept.rebuild();
        // Shows that the tile really moved up when lane "a" shrank to 30 points; otherwise the
        // drags below would say nothing about a moved tile.
        ASSERT_LT(kept.node(MinimapView::tileID(c.window)).frame.minY(), before.minY()) << c.name;

        // The reference builds its tiles at their new place, none kept.
        MinimapTileDragScene fresh;
        // Has to come before the rebuild, or that rebuild could reuse the tiles this scene is
        // meant to build anew.
        forgetKeptTiles(fresh);
        fresh.model.editState(lower);
        fresh.rebuild();
        EXPECT_EQ(kept.node(MinimapView::tileID(c.window)).frame, fresh.node(MinimapView::tileID(c.window)).frame);
        EXPECT_EQ(dragged(kept), c.calls) << c.name;
        EXPECT_EQ(dragged(fresh), c.calls) << c.name;
    }
}

}  // namespace
}  // namespace kestrune
