/*
 * Tests how the board places window tiles, lanes and drop markers, and what it works out for a
 * drag. Canvas positions become board points by taking off the content's origin and multiplying by
 * board width over content extent; the fixture's helpers then give frames relative to the board.
 * Scene tests edit the model or the view's drag state and rebuild before reading frames, since a
 * frame belongs to the last rebuild. Titles, insertion points, carried windows and drag contexts
 * are also asked of the view directly.
 */
#include "Kestrune/Views/UX.hpp"
#include "tests/Kestrune/MinimapView/MinimapBoardFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrune {
namespace {

// Three 100-wide windows from canvas x 0; the content 300 long, so a canvas
// point is 576 / 300 = 1.92 board points.
MinimapState boardThree() {
    // Each item is given as id, canvas x and width, and the three touch without gaps, so the tile
    // edges fall at 0, 192, 384 and 576 on the board.
    MinimapState state;
    state.items = {boardItem(1, 0, 100), boardItem(2, 100, 100), boardItem(3, 200, 100)};
    state.contentOrigin = 0;
    state.contentExtent = 300;
    state.viewportWidth = 300;
    return state;
}

TEST(MinimapStripBoard, TheBoardFollowsTheLanesTheirHeightAndTheAxis) {
    struct Case {
        const char* shows;
        std::vector<double> rowHeights;
        Axis axis;
        bool laneBoard;
    };
    // 50 is the limit for a single lane: at 50 it is drawn as the plain strip, at 51 as a lane
    // board. A second lane brings the lane board whatever the heights.
    for (const Case& c : {Case{"no lanes", {}, Axis::horizontal, false}, Case{"one plain lane", {50}, Axis::horizontal, false},
                          Case{"one taller lane", {51}, Axis::horizontal, true},
                          Case{"two lanes", {50, 50}, Axis::horizontal, true}, Case{"vertical", {}, Axis::vertical, false}}) {
        MinimapViewScene s;
        s.size = c.axis == Axis::vertical ? Size{130, 500} : Size{600, 200};
        s.model.editState([&](MinimapState& state) {
            // The next line replaces the whole state, so the scene's own desktops are kept aside
            // and put back.
            const auto desktops = state.desktops;
            state = boardThree();
            state.desktops = desktops;
            state.axis = c.axis;
            // Only the first lane is active and holds tiles; the second is there for its row
            // alone.
            for (std::size_t i = 0; i < c.rowHeights.size(); ++i)
                state.lanes.push_back(boardLane(std::to_string(i), i == 0 ? state.items : std::vector<MinimapItem>{},
                                                c.rowHeights[i], i == 0));
        });
        s.rebuild();
        EXPECT_EQ(s.find("minimap-lane-row-0") != nullptr, c.laneBoard) << c.shows;
        // The menu target belongs to the plain strip and needs a lane to act on, so it is missing
        // both on a lane board and when there are no lanes.
        EXPECT_EQ(s.find("minimap-strip-menu-target") != nullptr, !c.laneBoard && !c.rowHeights.empty()) << c.shows;
        const Rect tile = tileOnBoard(s, 2);
        if (c.axis == Axis::vertical) {
            EXPECT_EQ(tile.minX(), 0) << "the vertical strip runs top to bottom";
            EXPECT_GT(tile.minY(), tileOnBoard(s, 1).maxY() - 1);
        } else {
            // 100 * 1.92 = 192, and the same 3-point inset from the top, in the plain strip and in
            // the first row of a lane board alike.
            EXPECT_DOUBLE_EQ(tile.minX(), 192) << c.shows;
            EXPECT_EQ(tile.minY(), 3) << c.shows;
        }
    }
}

TEST(MinimapStripBoard, CanvasPointsMapByTheScaleWithMinimumWidthsAndStackSegments) {
    MinimapViewScene s;
    MinimapItem stacked = boardItem(3, 900, 400);
    stacked.stackShares = {1, 1, 1};
    stacked.stackIndex = 1;
    MinimapItem broken = boardItem(5, std::numeric_limits<double>::infinity(), std::nan(""));
    s.model.editState([&](MinimapState& state) {
        // The scale is 576 / 1152 = 0.5. Item 1 runs from (100 - 100) * 0.5 = 0 for 200 points;
        // item 2 would be half a point wide and is raised to 9; the stack starts at (900 - 100) *
        // 0.5 = 400, and its index 1 of three equal shares moves it on by a third of 200.
        state.items = {boardItem(1, 100, 400), boardItem(2, 500, 1), stacked, broken};
        state.contentOrigin = 100;
        state.contentExtent = 1152;
        // Far beyond the content on purpose: if the offset entered the mapping, every expected
        // position below would be wrong.
        state.scrollOffset = 4000;
    });
    s.rebuild();
    EXPECT_EQ(tileOnBoard(s, 1), (Rect{0, 3, 200, 44})) << "scale 0.5 from the origin; no scroll offset enters";
    EXPECT_EQ(tileOnBoard(s, 2).width(), 9) << "a 1-point window still gets 9";
    const Rect segment = tileOnBoard(s, 3);
    EXPECT_NEAR(segment.minX(), 400 + 200.0 / 3, 1e-9) << "the middle of three even segments of a 200-wide stack";
    EXPECT_NEAR(segment.width(), 200.0 / 3, 1e-9);
    EXPECT_EQ(tileOnBoard(s, 5), (Rect{0, 3, 9, 44})) << "a broken place and width draw as 9 points at the start";

    // With a content of at most one point the scale is the board's width.
    s.model.editState([&](MinimapState& state) {
        // The extent of 0 counts as 1, which avoids a division by zero: 0.25 * 576 = 144 and 0.5 *
        // 576 = 288.
        state.items = {boardItem(1, 0.25, 0.5)};
        state.contentOrigin = 0;
        state.contentExtent = 0;
    });
    s.rebuild();
    EXPECT_EQ(tileOnBoard(s, 1), (Rect{144, 3, 288, 44}));
}

TEST(MinimapStripBoard, FittedTitlesUseTheAppNameForAnEmptyTitleAndDropWhatCannotFit) {
    MinimapViewScene s;
    // The tile's width on the board is passed beside the item; the item's own width of 1 is only a
    // filler here.
    const auto sized = [](WindowNumber id, std::string title, std::string app, double width) {
        MinimapItem item = boardItem(id, 0, 1);
        item.title = std::move(title);
        item.appName = std::move(app);
        return MinimapView::SizedTile{item, width};
    };
    const auto titles = s.view->fittedTitles({sized(1, "Notes", "Editor", 400), sized(2, "", "Mail", 400),
                                              sized(3, "", "", 400), sized(4, "Something long", "App", 60),
                                              sized(5, "Quarterly report draft.pdf", "Pages", 230),
                                              sized(6, "Quarterly report final.pdf", "Pages", 230),
                                              sized(7, "\xff\xfe broken \xcc\x81", "App", 400)});
    EXPECT_EQ(titles.at(1), "Notes");
    EXPECT_EQ(titles.at(2), "Mail") << "the application name for an empty title";
    EXPECT_FALSE(titles.contains(3)) << "no title and no name";
    EXPECT_FALSE(titles.contains(4)) << "narrower than 50 and four characters";
    // Must stop the test on failure, because the look-ups with at() below need both entries.
    ASSERT_TRUE(titles.contains(5) && titles.contains(6));
    EXPECT_NE(titles.at(5), titles.at(6)) << "namesakes get the endings that tell them apart";
    EXPECT_TRUE(titles.contains(7)) << "invalid UTF-8 is measured without a crash";
}

TEST(MinimapStripBoard, ARebuildOfTheSameTitlesMeasuresNothingAndTheMemoryEmptiesAbove4000) {
    TextSystem text;
    // Declared before the scene, so it is destroyed after it; the view keeps a plain pointer to it
    // and must not outlive it.
    MinimapTitleMeasure measure(text);
    MinimapViewScene s;
    s.view->titleMeasure = &measure;
    s.model.editState([&](MinimapState& state) {
        const auto desktops = state.desktops;
        state = boardThree();
        state.desktops = desktops;
    });
    s.rebuild();
    const auto measured = measure.measuredCount();
    EXPECT_GT(measured, 0u);
    EXPECT_EQ(s.node(MinimapView::tileID(1) + "-edge-trailing").frame.height(), 44);
    // A focus change gives the rebuild something new to draw while titles and widths stay as they
    // were, so a higher count would mean a text was measured again.
    s.model.editState([&](MinimapState& state) { state.items[0].isFocused = true; });
    s.rebuild();
    EXPECT_EQ(measure.measuredCount(), measured) << "same titles and widths";

    EXPECT_EQ(measure("Ab"), measure("Ab"));
    EXPECT_EQ(measure("Ab"), std::ceil(measure("Ab"))) << "whole points";
    // 4002 different texts push the memory past its limit, which drops "Ab" with the rest. Asking
    // for it again must then cost exactly one more measurement.
    for (int i = 0; i < 4002; ++i) measure(std::to_string(i));
    const auto before = measure.measuredCount();
    measure("Ab");
    EXPECT_EQ(measure.measuredCount(), before + 1) << "emptied above 4000 texts";
}

TEST(MinimapStripBoard, TheSingleStripSizesItsTilesMovesForALanePreviewAndCarriesTheStripMenu) {
    MinimapViewScene s;
    s.size = {600, 200};
    s.model.editState([&](MinimapState& state) {
        const auto desktops = state.desktops;
        state = boardThree();
        state.desktops = desktops;
        state.lanes = {boardLane("a", state.items, 50, true)};
    });
    // The first number is the row the band opens before and the last is its height. Tiles go from
    // 3 to 3 + 16 = 19, while the menu target checked below stays at the top of the board.
    s.view->state.lanePreview = MinimapLanes::Preview{0, 0, 16};
    s.rebuild();
    EXPECT_EQ(tileOnBoard(s, 1), (Rect{0, 19, 192, 44})) << "50 − 6 high, moved down by the band above row 0";
    const auto& target = s.node("minimap-strip-menu-target");
    EXPECT_EQ(onBoard(s, "minimap-strip-menu-target"), (Rect{0, 0, 576, 50}));
    // Being below and first among the children leaves the tiles above it, so it only gets the
    // pointer where no tile is.
    EXPECT_EQ(target.node->zIndex, -2);
    EXPECT_EQ(target.node->helpText, "Strip a");
    const auto& board = s.node(MinimapView::boardID);
    EXPECT_EQ(board.children.front().node->id, "minimap-strip-menu-target") << "drawn under everything";

    s.view->state.lanePreview = MinimapLanes::Preview{1, 0, 16};
    s.rebuild();
    EXPECT_EQ(tileOnBoard(s, 1).minY(), 3) << "a band below the strip leaves it in place";
}

TEST(MinimapStripBoard, TheDropGapMarkerSkipsTheDraggedTilesOwnPlace) {
    struct Case {
        const char* shows;
        std::optional<std::int64_t> dragging;
        std::optional<std::int64_t> slot;
        std::optional<std::int64_t> dropGap;
        bool fromFloat;
        std::optional<double> canvasX;
    };
    // A slot counts the tiles without the dragged one, while a drop gap counts them all. With tile
    // 1 dragged, slot 1 and gap 2 are therefore both its own place and show nothing. With tile 0
    // dragged, slot 1 lies before the last tile: 200 - 4 = 196. Slot 2 of the two remaining tiles
    // is past the end: 300 + 4 = 304. A gap of -1 counts as the start.
    const Case cases[] = {
        {"its own place", 1, 1, std::nullopt, false, std::nullopt},
        {"just after it", 1, std::nullopt, 2, false, std::nullopt},
        {"before the first", 1, 0, std::nullopt, false, -4},
        {"one place further", 1, 2, std::nullopt, false, 304},
        {"inside", 0, 1, std::nullopt, false, 196},
        {"a float drop before the first", std::nullopt, std::nullopt, -1, true, -4},
        {"no drag, no float", std::nullopt, std::nullopt, 1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        MinimapViewScene s;
        s.model.editState([&](MinimapState& state) {
            const auto desktops = state.desktops;
            state = boardThree();
            state.desktops = desktops;
        });
        s.model.setDraggingIndex(c.dragging);
        s.model.setDropGap(c.dropGap);
        s.model.setDropFromFloat(c.fromFloat);
        if (c.slot) s.view->state.laneDrop = MinimapLanes::Lane{0, *c.slot};
        s.rebuild();
        const auto* marker = s.find("minimap-drop-gap");
        ASSERT_EQ(marker != nullptr, c.canvasX.has_value()) << c.shows;
        if (!marker) continue;
        const Rect frame = onBoard(s, "minimap-drop-gap");
        // The marker is 2.5 wide and centred on its canvas point, hence half of that, 1.25, taken
        // off.
        EXPECT_NEAR(frame.minX(), 1.92 * *c.canvasX - 1.25, 1e-9) << c.shows;
        EXPECT_EQ(frame.size, (Size{2.5, 50})) << c.shows;
        EXPECT_FALSE(marker->node->allowsHitTesting);
    }
    MinimapViewScene empty;
    EXPECT_EQ(empty.view->insertionX(3), 0) << "no items";
}

TEST(MinimapStripBoard, TheLaneBoardPreviewsHeightsAndDrawsTheInsertionLineAndDropMarkers) {
    MinimapViewScene s;
    s.size = {600, 300};
    s.model.editState([&](MinimapState& state) {
        const auto desktops = state.desktops;
        state = boardThree();
        state.desktops = desktops;
        state.lanes = {boardLane("a", {boardItem(1, 0, 100), boardItem(2, 100, 100)}, 50, false),
                       boardLane("b", {boardItem(3, 0, 150), boardItem(4, 150, 150)}, 50, true),
                       boardLane("c", {boardItem(5, 0, 300)}, 50, false)};
        // The state's items must match those of the active lane, here "b"; the float drop below
        // finds its gap among them.
        state.items = state.lanes[1].items;
    });
    MinimapLaneHeightDrag height;
    height.laneID = "a";
    height.preview = 0.2;
    s.model.setLaneHeightDrag(height);
    s.rebuild();
    // The preview is a share of the full 50 points, so 0.2 asks for 10 and the minimum of 18 wins.
    // The next row starts 3 points lower, at 18 + 3 = 21, and its tiles another 3 in, at 24.
    EXPECT_EQ(onBoard(s, "minimap-lane-row-a").height(), 18) << "max(0.2 × 50, 18)";
    EXPECT_EQ(onBoard(s, "minimap-lane-row-b").minY(), 21) << "the rows below move with it";
    EXPECT_EQ(tileOnBoard(s, 3).minY(), 24);
    EXPECT_EQ(tileOnBoard(s, 3).height(), 44);

    s.model.setLaneHeightDrag(std::nullopt);
    // A strip drag, a float drop and a lane drop are set together, so one rebuild shows that each
    // marker is placed by its own state. At full height the rows start at 0, 53 and 106.
    StripReorderPreview strip;
    strip.request.source = "b";
    strip.offset = 7;
    strip.caretY = 40;
    s.model.setStripDrag(strip);
    s.model.setDropFromFloat(true);
    s.model.setDropGap(1);
    s.model.setDraggingIndex(0);
    s.view->state.laneDrop = MinimapLanes::Lane{2, 0};
    s.view->state.lanePreview = MinimapLanes::Preview{1, 0, 16};
    s.rebuild();
    const auto* line = s.host.findAccessible(MinimapView::stripInsertionID);
    ASSERT_TRUE(line);
    // Two points high and centred on the caret at 40, so it starts at 39.
    EXPECT_EQ(onBoard(s, MinimapView::stripInsertionID), (Rect{0, 39, 576, 2}));
    EXPECT_EQ(line->node->zIndex, 4);
    EXPECT_FALSE(line->node->allowsHitTesting);
    const auto& source = s.node("minimap-lane-row-b");
    EXPECT_EQ(onBoard(s, "minimap-lane-row-b").minY(), 53 + 16 + 7) << "the band and the strip drag's offset";
    EXPECT_EQ(source.node->opacity, 0.85);
    EXPECT_EQ(source.node->zIndex, 1);
    // The float drop's gap in the active lane: item 4 of the shown items at 150 − 4.
    EXPECT_NEAR(onBoard(s, "minimap-float-drop").minX(), 1.92 * 146 - 1.25, 1e-9);
    // Expected at the unmoved top of row "b", although the row itself is drawn lower by the band
    // and the strip drag.
    EXPECT_EQ(onBoard(s, "minimap-float-drop").minY(), 53);
    // This marker sits on the tile's start itself, 0 * 1.92 - 1.25, without the 4 points that the
    // float drop's gap takes off.
    EXPECT_EQ(onBoard(s, "minimap-lane-drop"), (Rect{-1.25, 106 + 16, 2.5, 50})) << "lowered by the band before row 1";

    s.model.editState([&](MinimapState& state) {
        // The drop gap and float flag stay set, so the float marker can only vanish because no
        // lane is active.
        for (auto& lane : state.lanes) lane.isActive = false;
    });
    // Lane "a" has two tiles, so slot 5 is far past its end; the marker falls back to where tile 2
    // ends, 100 + 100 = 200.
    s.view->state.laneDrop = MinimapLanes::Lane{0, 5};
    s.rebuild();
    EXPECT_FALSE(s.find("minimap-float-drop")) << "no active lane";
    // Slot past the lane's other tiles: the end of the last of them (the dragged window 1 left out).
    EXPECT_NEAR(onBoard(s, "minimap-lane-drop").minX(), 1.92 * 200 - 1.25, 1e-9);
}

TEST(MinimapStripBoard, TheDraggedBlockSpansItsGroupAndTheCarriedSetFollowsGroupsAndSelection) {
    MinimapViewScene s;
    std::vector<MinimapItem> items = {boardItem(1, 0, 100), boardItem(2, 100, 100), boardItem(3, 200, 50),
                                      boardItem(4, 250, 100)};
    // Windows 2 and 3 form a group that covers canvas 100 to 250, a run of 150. Dragging either
    // end of it has to carry both.
    items[1].groupID = "g";
    items[2].groupID = "g";
    // The 8 points are added before scaling, so a scale of 2 gives 2 * 158 = 316 and not 308.
    EXPECT_DOUBLE_EQ(s.view->dragBlockExtent(items[1], items, 2), 2 * (150 + 8)) << "over the group's run";
    EXPECT_DOUBLE_EQ(s.view->dragBlockExtent(items[0], items, 2), 2 * (100 + 8)) << "its own width";
    EXPECT_EQ(s.view->carriedWindows(items[1], items), (WindowGroups::WindowSet{2, 3}));
    // Window 1 has no group, so window 4 can only be carried along through the selection.
    s.model.setSelectedIDs({1, 4});
    EXPECT_EQ(s.view->carriedWindows(items[0], items), (WindowGroups::WindowSet{1, 4})) << "a selected window takes the selection";

    EXPECT_FALSE(s.view->singleStripDragContext(0, 1)) << "no lanes";
    MinimapLane named = boardLane("a", items);
    named.tagMode = LaneName::TagMode::nameOnly;
    s.model.editState([&](MinimapState& state) {
        state.items = items;
        state.contentOrigin = 0;
        state.lanes = {named};
    });
    const auto context = s.view->singleStripDragContext(2, 0.5);
    // Without a context the lines below would read an empty optional, so the test has to stop
    // here.
    ASSERT_TRUE(context);
    ASSERT_EQ(context->rows.size(), 1u);
    EXPECT_EQ(context->rows[0].minY, 0);
    EXPECT_EQ(context->rows[0].maxY, 50);
    // Compared with the function that works out the row spans, so the drag and the drawn board
    // agree on where the row ends.
    EXPECT_EQ(context->rows[0].endY, minimapLaneRowSpans({named}).front().endY);
    // Each item is recorded with its middle in board points: (250 + 100 / 2) * 0.5 = 150.
    EXPECT_EQ(context->rows[0].items.at(3), (MinimapLanes::Row::Item{4, 150}));
    EXPECT_EQ(context->laneIDs, (std::vector<std::string>{"a"}));
    EXPECT_EQ(context->sourcePosition, 2);
    EXPECT_TRUE(context->sourceActive);
}

}  // namespace
}  // namespace kestrune
