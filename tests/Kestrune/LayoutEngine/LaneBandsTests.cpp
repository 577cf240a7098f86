/*
 * Checks the vertical bands that lanes get on a display, and the layout and scroll answers that
 * build on them. Each case fills the fixture's canvas with windows and lanes, sets focus, offsets
 * or overrides on it, and then calls the free layout functions, which read that canvas. Expected
 * values often come from a second route, such as the same call with lanes off or the LaneLayout
 * and StripLayout functions called directly. Canvas state therefore has to be in place before the
 * call that is meant to see it.
 */
#include "tests/Kestrune/LayoutEngine/LayoutEngineFixture.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"

namespace kestrune {
namespace {

using testing::LayoutEngineFixture;

class LaneBandsTest : public LayoutEngineFixture {};

// A lane whose only window is hidden, like H, and a lane the canvas does not have both answer with
// no band at all, not with an empty one.
TEST_F(LaneBandsTest, OccupiedLanesGetBandsOneAboveTheOther) {
    addAll({1, 2, 3});
    add(4, {.hidden = true});
    lanes({{"A", {1, 2}}, {"B", {3}}, {"H", {4}}});
    const auto a = laneBands(*canvas, LaneID("A"), display, configuration);
    const auto b = laneBands(*canvas, LaneID("B"), display, configuration);
    // Both answers are optionals that are dereferenced below, so the case stops here if either is
    // missing.
    ASSERT_TRUE(a && b);
    EXPECT_LE(a->maxY(), b->minY());
    EXPECT_EQ(laneBands(*canvas, LaneID("H"), display, configuration), std::nullopt);
    EXPECT_EQ(laneBands(*canvas, LaneID("gone"), display, configuration), std::nullopt);

    // The active lane's strip lies on its band.
    focus(3);
    const auto active = activeLaneDisplay(*canvas, display, configuration);
    EXPECT_EQ(active.strip.slots.size(), 1u);
    EXPECT_EQ(active.display, LaneLayout::laneDisplay(stripDisplay(display), *b, configuration));
}

// During a lane height drag the drag offset stands in for the stored one. With verticalOffset at 0
// and laneHeightDragOffset at 123, lane B lies where a stored 123 had put it, and the focus reveal
// answers 123 as well.
TEST_F(LaneBandsTest, ALaneHeightDragHoldsTheVerticalOffset) {
    addAll({1, 2});
    lanes({{"A", {1}}, {"B", {2}}});
    canvas->verticalOffset = 123;
    const auto stored = laneBands(*canvas, LaneID("B"), display, configuration);
    canvas->verticalOffset = 0;
    canvas->laneHeightDragOffset = 123;
    EXPECT_EQ(laneBands(*canvas, LaneID("B"), display, configuration), stored);
    EXPECT_EQ(laneFocusVerticalOffset(*canvas, display, configuration), 123);
}

TEST_F(LaneBandsTest, OneLaneBehavesAsLanesOff) {
    addAll({1, 2, 3});
    window(2)->requestedWidth = 900;
    focus(2);
    // Taken before lanes() is called, so these are the lanes-off results that the single-lane
    // board has to equal.
    const auto off = layoutAllLanes(*canvas, display, configuration);
    const auto offBounds = scrollBounds(*canvas, display, std::nullopt, configuration);
    lanes({{"A", {1, 2, 3}}});
    canvas->laneSelected[LaneID("A")] = 2;
    EXPECT_EQ(layoutAllLanes(*canvas, display, configuration), off);
    EXPECT_EQ(scrollBounds(*canvas, display, std::nullopt, configuration), offBounds);
    EXPECT_EQ(off.size(), 3u);
}

TEST_F(LaneBandsTest, WithoutAFocusedColumnTheStoredOffsetIsClamped) {
    addAll({1, 2, 3, 4});
    lanes({{"A", {1, 2, 3}}, {"B", {4}}});
    canvas->laneSelected[LaneID("A")] = 4;  // no longer in lane A
    canvas->laneScroll[LaneID("A")] = 1e6;
    const auto bounds = scrollBounds(*canvas, display, LaneID("A"), configuration);
    // The stale selection names no column of lane A, so the stored offset is used, limited to the
    // lane's bounds: 1e6 comes back as the maximum and, below, -1e6 as the minimum.
    EXPECT_EQ(laneScrollTarget(*canvas, LaneID("A"), display, configuration, configuration), bounds.max);
    canvas->laneScroll[LaneID("A")] = -1e6;
    EXPECT_EQ(laneScrollTarget(*canvas, LaneID("A"), display, configuration, configuration), bounds.min);

    canvas->laneSelected[LaneID("A")] = 3;
    // With a valid selection the stored -1e6 no longer counts. The target is the focus offset of
    // lane A's strip, measured on the lane's own band and not on the whole display.
    const auto onBand = LaneLayout::laneDisplay(
        stripDisplay(display), *laneBands(*canvas, LaneID("A"), display, configuration), configuration);
    EXPECT_EQ(laneScrollTarget(*canvas, LaneID("A"), display, configuration, configuration),
              StripLayout::focusOffset(laneStrip(*canvas, LaneID("A")), onBand, configuration));
}

TEST_F(LaneBandsTest, LaneCenteringCountsOnlyWithLanesOn) {
    addAll({1});
    canvas->laneCentering[LaneID::defaultLane()] = CenteringMode::edgePacked;
    EXPECT_EQ(laneConfiguration(*canvas, LaneID::defaultLane(), configuration), configuration);
    // The override is stored before and after this line; switching lanes on is what makes it
    // count.
    canvas->lanesEnabled = true;
    EXPECT_EQ(laneConfiguration(*canvas, LaneID::defaultLane(), configuration).centeringMode,
              CenteringMode::edgePacked);
}

TEST_F(LaneBandsTest, StackMembersShareTheirColumnTopToBottom) {
    addAll({1, 2, 3, 4});
    lanes({{"A", {1, 2, 3}}, {"B", {4}}});
    stack("S", {1, 2});
    const auto frames = layoutAllLanes(*canvas, display, configuration);
    ASSERT_EQ(frames.size(), 4u);
    const Rect& top = frames.at(1);
    const Rect& bottom = frames.at(2);
    const auto band = *laneBands(*canvas, LaneID("A"), display, configuration);
    EXPECT_EQ(top.minX(), bottom.minX());
    EXPECT_EQ(top.width(), bottom.width());
    EXPECT_EQ(bottom.minY(), top.maxY() + configuration.innerGap);
    EXPECT_LE(band.minY(), top.minY());
    // The stack may pass the lower edge of the band by at most half a unit.
    EXPECT_LE(bottom.maxY(), band.maxY() + 0.5);
}

TEST_F(LaneBandsTest, BandsAndTheRevealAnswerAsTheWholeBoardLaidOut) {
    // Strips interleaved in canvas order, a hidden window, a stacked column
    // whose lower member is the tallest, and one whose head gives no minimum.
    addAll({1, 2, 3, 4, 5, 6, 7});
    add(8, {.hidden = true});
    lanes({{"A", {1, 3, 5}}, {"B", {2, 4}}, {"E", {}}, {"C", {6, 7, 8}}});
    stack("S", {1, 3});
    stack("T", {6, 7});
    window(3)->minCross = 700;
    window(1)->minCross = 120;
    window(7)->minCross = 90;
    window(8)->minCross = 990;
    canvas->laneHeight[LaneID("B")] = 0.25;
    canvas->laneHeight[LaneID("C")] = 0.4;
    // Works out the reference answers from the complete board. The bands come back in the order of
    // board.lanes, so bands[i] belongs to lanes[i]. It reads the canvas at the moment it is
    // called, so focus and offset must be set first.
    const auto whole = [&] {
        const LaneBoard board = laneLayoutInputs(*canvas);
        const auto bands =
            LaneLayout::bands(board, stripDisplay(display), configuration, effectiveVerticalOffset(*canvas));
        std::vector<std::pair<LaneID, Rect>> out;
        for (std::size_t i = 0; i < board.lanes.size(); ++i) out.emplace_back(board.lanes[i].id, bands[i]);
        const auto vertical = LaneLayout::verticalStrip(board, stripDisplay(display), configuration);
        return std::pair(out, StripLayout::focusOffset(vertical.strip, vertical.display, vertical.configuration));
    };
    // Focus visits lanes A, B and C in turn, with vertical offsets of 40, 160 and 240.
    for (const std::uint32_t focused : {1u, 4u, 6u}) {
        focus(focused);
        canvas->verticalOffset = focused * 40.0;
        const auto [bands, reveal] = whole();
        EXPECT_EQ(allLaneBands(*canvas, display, configuration), bands) << focused;
        EXPECT_EQ(laneFocusVerticalOffset(*canvas, display, configuration), reveal) << focused;
        // Lanes A, B and C have bands; the empty lane E has none.
        EXPECT_EQ(bands.size(), 3u);
    }
}

}  // namespace
}  // namespace kestrune
