/*
 * Checks the lane geometry with hand-computed numbers: how tall each lane is, where its band lies,
 * how the vertical offset is clamped, and what becomes of windows that do not fit. The small
 * builders make a lane board on a display of 1000 by 1000 with gaps of 10, so that results can be
 * worked out by hand. Sizes are tested first, then bands, then whole plans built on both. Several
 * plan tests compare with StripLayout directly, because a lane is laid out as a strip within its
 * band.
 */
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrune::lane_layout_tests {

using LL = LaneLayout;
using Slot = StripLayout::Slot;

// The outer gaps are not set here; the one test that needs them sets its own.
StripLayout::Configuration configuration(double minLaneCross = 100) {
    StripLayout::Configuration c;
    c.innerGap = 10;
    c.minVisibleMain = 40;
    c.neighborMinHomeFraction = 0.6;
    c.neighborHysteresis = 0.05;
    c.parkSliver = 1;
    c.centeringMode = CenteringMode::alwaysCenter;
    c.peekTailMode = PeekTailMode::park;
    c.minLaneCross = minLaneCross;
    return c;
}

// Tile cross 1000 on either axis.
const StripLayout::Display screen{1, Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000), Axis::horizontal};
const StripLayout::Display tall{1, Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000), Axis::vertical};
// Shares the edge at x = 1000 with the main display, so a window running off the right side lands
// on it.
const StripLayout::Display rightNeighbour{2, Rect(1000, 0, 1000, 1000), Rect(1000, 0, 1000, 1000), Axis::horizontal};

Slot slot(uint32_t id, double width, double minCross = 0) {
    Slot s;
    s.id = id;
    s.width = width;
    s.minCross = minCross;
    return s;
}

// The strip is always packed with the default test configuration, even when a test later plans
// with a changed one.
LaneStrip lane(std::string id, double fraction, std::vector<Slot> slots = {}, std::optional<uint32_t> focus = {}) {
    StripLayout::Strip strip;
    strip.slots = std::move(slots);
    strip.focusedID = focus;
    return {LaneID(std::move(id)), StripLayout::packStrip(std::move(strip), configuration()), fraction, std::nullopt};
}

TEST(LaneLayoutSizes, LaneCross) {
    struct Case {
        const char* what;
        LaneStrip lane;
        double minLaneCross;
        double want;
    };
    // Two halves and the gap between them must fill the display, so a half is (1000 + 10) * 0.5 -
    // 10 = 495. By the same sum a fraction of 0.1 gives 91, which is raised to the lane minimum or
    // to the tallest window's need, 300 here. The display's extent caps the result last, so a need
    // of 2000 still gives 1000.
    const Case cases[] = {
        {"half of the tile cross less a gap", lane("A", 0.5), 100, 495},
        {"whole", lane("A", 1), 100, 1000},
        {"raised to the lane minimum", lane("A", 0.1), 200, 200},
        {"raised to the tallest window", lane("A", 0.1, {slot(1, 100, 300), slot(2, 100, 250)}), 100, 300},
        {"lowered to the tile cross", lane("A", 0.1, {slot(1, 100, 2000)}), 100, 1000},
        {"more than whole", lane("A", 3), 100, 1000},
        {"never below one point", lane("A", 0), 0, 1},
        {"a fraction that is not a number", lane("A", std::nan("")), 120, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LL::laneCross(c.lane, 1000, configuration(c.minLaneCross)), c.want) << c.what;
    // With neither the extent nor the minimum a number, the floor of one point is all that
    // remains.
    EXPECT_EQ(LL::laneCross(lane("A", 0.5), std::nan(""), configuration(std::nan(""))), 1);
}

TEST(LaneLayoutSizes, FractionForCross) {
    const auto c = configuration();
    // The inverse of laneCross: (495 + 10) / (1000 + 10) = 0.5. Results are held between 0 and 1.
    EXPECT_EQ(LL::fraction(495, 1000, c), 0.5);
    EXPECT_EQ(LL::fraction(1000, 1000, c), 1);
    EXPECT_EQ(LL::fraction(5000, 1000, c), 1);
    EXPECT_EQ(LL::fraction(-500, 1000, c), 0);
    EXPECT_EQ(LL::fraction(100, 0, c), 1);
    EXPECT_EQ(LL::fraction(std::nan(""), 1000, c), 1);
    EXPECT_EQ(LL::fraction(INFINITY, 1000, c), 1);
    // An extent of -10 plus the gap of 10 makes the divisor zero. The answer is a whole lane
    // instead of a value that is not a number.
    EXPECT_EQ(LL::fraction(-10, -10, configuration()), 1);
}

TEST(LaneLayoutSizes, SnappedFraction) {
    const std::vector<double> presets{0.25, 0.75};
    struct Case {
        const char* what;
        double raw;
        std::vector<double> presets;
        std::optional<double> edge;
        double presetTolerance;
        double want;
    };
    // The smallest positive double. Bad or negative input gives this instead of 0, so a snapped
    // fraction stays above zero.
    const double tiny = std::numeric_limits<double>::denorm_min();
    // The loop passes 0.9 as the threshold for full height and 5 as the reach of the edge. So 0.95
    // becomes 1, and an edge distance of -4 also gives 1 while 40 does not. A raw value of 0.5 is
    // exactly 0.25 from both presets, and since the tolerance of 0.25 includes its limit, the
    // larger preset wins; with 0.2 neither is in reach.
    const Case cases[] = {
        {"full threshold", 0.95, presets, std::nullopt, 0.3, 1},
        {"near the edge", 0.3, presets, -4.0, 0.3, 1},
        {"far from the edge", 0.3, presets, 40.0, 0.01, 0.3},
        {"a tie takes the larger preset", 0.5, presets, std::nullopt, 0.25, 0.75},
        {"out of tolerance", 0.5, presets, std::nullopt, 0.2, 0.5},
        {"nearest preset", 0.3, presets, std::nullopt, 0.1, 0.25},
        {"no presets", 0.3, {}, std::nullopt, 1, 0.3},
        {"not a number", std::nan(""), {}, std::nullopt, 1, tiny},
        {"negative", -3, {}, std::nullopt, 1, tiny},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LL::snappedFraction(c.raw, c.presets, c.edge, 0.9, 5, c.presetTolerance), c.want) << c.what;
}

TEST(LaneLayoutSizes, FullHeightToggleAndSavedHeight) {
    auto once = LL::fullHeightToggle(0.4, std::nullopt);
    // The first toggle goes to full and remembers 0.4; the second returns to 0.4 and forgets it.
    EXPECT_EQ(once, (LL::HeightToggle{1, 0.4}));
    EXPECT_EQ(LL::fullHeightToggle(once.fraction, once.saved), (LL::HeightToggle{0.4, std::nullopt}));
    // 0.99995 already counts as full, and with nothing saved there is no height to return to, so
    // nothing changes. A saved height that itself counts as full is no use either, as the next
    // case shows.
    EXPECT_EQ(LL::fullHeightToggle(0.99995, std::nullopt), (LL::HeightToggle{0.99995, std::nullopt}));
    EXPECT_EQ(LL::fullHeightToggle(1, 1.00005), (LL::HeightToggle{1, 1.00005}));

    // A height is saved only when the first argument is full. The second argument is preferred
    // unless it is full itself, and then the third is used. A first argument of 0.9999 is just
    // outside the tolerance and saves nothing.
    EXPECT_EQ(LL::savedHeight(1, 0.3, 0.6), 0.3);
    EXPECT_EQ(LL::savedHeight(1, 1, 0.6), 0.6);
    EXPECT_EQ(LL::savedHeight(1, 1, std::nullopt), std::nullopt);
    EXPECT_EQ(LL::savedHeight(0.9999, 0.3, 0.6), std::nullopt);
}

TEST(LaneLayoutBands, TwoHalvesFillTheTileCross) {
    LaneBoard board{{lane("A", 0.5), lane("B", 0.5)}, LaneID("A"), 0};
    EXPECT_EQ(LL::bands(board, screen, configuration(), 0), (std::vector<Rect>{{0, 0, 1000, 495}, {0, 505, 1000, 495}}));
    // A larger offset moves the bands towards the top: 505 - 100 = 405.
    EXPECT_EQ(LL::bands(board, screen, configuration(), 100),
              (std::vector<Rect>{{0, -100, 1000, 495}, {0, 405, 1000, 495}}));
    // On a vertical display the lanes lie side by side, so the same numbers apply to x and width.
    EXPECT_EQ(LL::bands(board, tall, configuration(), 0), (std::vector<Rect>{{0, 0, 495, 1000}, {505, 0, 495, 1000}}));
    EXPECT_TRUE(LL::bands({{}, LaneID("A"), 0}, screen, configuration(), 0).empty());

    // Outer gaps: bands stay inside the tile band; the lane display widens the band by the cross gap.
    auto gapped = configuration();
    // The vertical gap of 30 on both sides leaves 940, so a half is (940 + 10) * 0.5 - 10 = 465
    // and the second band starts at 30 + 465 + 10 = 505.
    gapped.outerGapHorizontal = 20;
    gapped.outerGapVertical = 30;
    auto bands = LL::bands(board, screen, gapped, 0);
    EXPECT_EQ(bands[0], Rect(20, 30, 960, 465));
    auto laneScreen = LL::laneDisplay(screen, bands[1], gapped);
    EXPECT_EQ(laneScreen.visibleFrameTopLeftCG, Rect(0, bands[1].minY() - 30, 1000, 465 + 60));
    // Taking the gaps off the lane display must give back exactly the band it was made from;
    // otherwise the strip layout would inset the lane's windows a second time.
    EXPECT_EQ(StripLayout::tileBand(laneScreen, gapped), bands[1]);
    EXPECT_EQ(laneScreen.fullFrameTopLeftCG, screen.fullFrameTopLeftCG);
    EXPECT_EQ(LL::laneDisplay(screen, StripLayout::tileBand(screen, gapped), gapped), screen);
}

TEST(LaneLayoutPlan, OneLaneIsTheStripPlan) {
    // Three windows of 600 overflow the display on purpose, so the comparison with the plain strip
    // plan covers more than windows that simply fit.
    LaneStrip only = lane("A", 1, {slot(1, 600), slot(2, 600), slot(3, 600)}, 2);
    LaneBoard board{{only}, LaneID("A"), 0};
    const std::vector<StripLayout::Display> all{screen, rightNeighbour};
    auto plan = LL::plan(board, screen, all, configuration(), true, false, {}, std::nullopt);
    EXPECT_EQ(plan.bands.at(LaneID("A")), StripLayout::tileBand(screen, configuration()));
    EXPECT_EQ(plan.plans.at(LaneID("A")),
              StripLayout::plan({only.strip, screen, all, configuration()}, true, false, {}));
    EXPECT_EQ(plan.effectiveVerticalOffset, 0);
}

TEST(LaneLayoutPlan, VerticalOffset) {
    // Three lanes of 495 points: 1505 in all, so the offset runs from 0 to 505.
    LaneBoard board{{lane("A", 0.5), lane("B", 0.5), lane("C", 0.5)}, LaneID("C"), 0};
    // The held value is separate from the board's own offset, and the active lane is C unless a
    // case names another.
    auto offset = [&](double vertical, std::optional<double> held = std::nullopt, std::string active = "C") {
        LaneBoard b = board;
        b.verticalOffset = vertical;
        b.activeLaneID = LaneID(active);
        return LL::plan(b, screen, {screen}, configuration(), false, false, {}, held).effectiveVerticalOffset;
    };
    EXPECT_EQ(LL::verticalBounds(board, screen, configuration()), (StripLayout::Bounds{0, 505}));
    EXPECT_EQ(offset(0), 505) << "the active lane is brought into view";
    // Lane C spans 1010 to 1505, so at 504.6 its lower edge is at 1000.4. An overhang of 0.4 is
    // tolerated and one of 0.6 is not, which keeps rounding from moving the board.
    EXPECT_EQ(offset(504.6), 504.6) << "sticks out by 0.4: left alone";
    EXPECT_EQ(offset(504.4), 505) << "sticks out by 0.6";
    EXPECT_EQ(offset(9999), 505) << "clamped";
    // Held, -50 passes through although the bounds start at 0; the next case shows the same value
    // being clamped when it is not held.
    EXPECT_EQ(offset(-50, -50.0), -50) << "a held offset is used as it is";
    EXPECT_EQ(offset(-50, std::nullopt, "A"), 0);
    EXPECT_EQ(offset(9999, std::nullopt, "nowhere"), 505) << "no active lane: only clamped";
    auto plan = LL::plan(board, screen, {screen}, configuration(), false, false, {}, std::nullopt);
    EXPECT_EQ(plan.bands.at(LaneID("C")), Rect(0, 505, 1000, 495));
    // A lane scrolled out of view still gets its band, here wholly above the display, and its own
    // plan.
    EXPECT_EQ(plan.bands.at(LaneID("A")), Rect(0, -505, 1000, 495));
    EXPECT_EQ(plan.plans.size(), 3u);
}

TEST(LaneLayoutPlan, ParkingIsRedoneAgainstTheWholeDisplay) {
    // Window 2 follows 1 and would run onto the right neighbour: it is parked.
    Slot kept = slot(2, 900);
    // The recorded origin puts window 2 at x from -2000 to -1100, clear of both displays, so the
    // first plan can keep it there.
    kept.wasParked = true;
    kept.parkedOrigin = Point{-2000, 0};
    LaneStrip top = lane("A", 0.5, {slot(1, 900), kept}, 1);
    LaneBoard board{{top, lane("B", 0.5)}, LaneID("A"), 0};
    const std::vector<StripLayout::Display> all{screen, rightNeighbour};
    auto configurationAt = configuration();
    configurationAt.centeringMode = CenteringMode::edgePacked;

    auto planFor = [&](const LaneBoard& b) {
        auto plan = LL::plan(b, screen, all, configurationAt, false, false, {}, std::nullopt);
        // Index 1 is window 2. If it were not parked, the empty plan returned below lets the test
        // report that without reading a missing value.
        const auto& item = plan.plans.at(LaneID("A")).items.at(1);
        const auto* park = std::get_if<StripLayout::Park>(&item.disposition);
        EXPECT_TRUE(park);
        return park ? park->plan : StripLayout::ParkPlan{};
    };
    auto keep = planFor(board);
    EXPECT_EQ(keep.keepOrigin, Point(-2000, 0));
    EXPECT_EQ(keep.fallbackOrigin, Point(-2000, 0));
    EXPECT_TRUE(keep.attemptOrigins.empty());
    EXPECT_EQ(keep.size, Size(900, 1000)) << "the whole display's cross extent, not the band's";
    EXPECT_EQ(keep.physicalDisplay, std::nullopt);

    // At x = 1500 the window would stand on the right neighbour, so the old origin can no longer
    // be kept and new ones have to be found.
    board.lanes[0].strip.slots[1].parkedOrigin = Point{1500, 0};
    auto fresh = planFor(board);
    EXPECT_EQ(fresh.keepOrigin, std::nullopt);
    ASSERT_FALSE(fresh.attemptOrigins.empty());
    for (Point p : fresh.attemptOrigins) EXPECT_FALSE(Rect(p, fresh.size).intersects(rightNeighbour.fullFrameTopLeftCG));
    // Works out the expected fallback independently: among the candidates that do touch the
    // neighbour, the one covering the least of it. Candidates that touch nothing are skipped, and
    // on a tie the earlier one stays.
    auto candidates = StripLayout::parkCandidates(screen, fresh.size, configurationAt);
    double least = INFINITY;
    std::optional<Point> leastAt;
    for (Point p : candidates) {
        Rect overlap = Rect(p, fresh.size).intersection(rightNeighbour.fullFrameTopLeftCG);
        if (overlap.isEmpty()) continue;
        if (overlap.width() * overlap.height() < least) {
            least = overlap.width() * overlap.height();
            leastAt = p;
        }
    }
    ASSERT_TRUE(leastAt);
    EXPECT_EQ(fresh.fallbackOrigin, *leastAt);
}

TEST(LaneLayoutPlan, TallWindowsOverflowOutwards) {
    auto configurationAt = configuration();
    // Each lane holds one focused window numbered 10 plus the lane's index, and only the lane at
    // tallIn has one that needs 1200. An index past the last lane would make none tall.
    auto board = [&](size_t lanes, uint32_t tallIn) {
        LaneBoard b{{}, LaneID("L0"), 0};
        for (size_t i = 0; i < lanes; ++i)
            b.lanes.push_back(lane("L" + std::to_string(i), 1.0 / static_cast<double>(lanes),
                                   {slot(static_cast<uint32_t>(10 + i), 400, i == tallIn ? 1200 : 0)},
                                   static_cast<uint32_t>(10 + i)));
        return b;
    };
    // Passes a held offset of 0, so bringing the active lane into view cannot shift the bands the
    // expected numbers rely on.
    auto crossOf = [&](const LaneBoard& b, size_t laneIndex, bool fullSize, std::set<uint32_t> unpresented = {}) {
        auto plan = LL::plan(b, screen, {screen}, configurationAt, fullSize, false, unpresented, 0.0);
        const auto& item = plan.plans.at(LaneID("L" + std::to_string(laneIndex))).items.at(0);
        const auto& place = std::get<StripLayout::Place>(item.disposition);
        EXPECT_EQ(item.logicalFrame.minY(), place.target.minY());
        return std::pair{place.target.minY(), place.target.height()};
    };
    // A lane grows to its tallest window but not past the tile cross (1000):
    // a window needing 1200 overflows its band.
    EXPECT_EQ(crossOf(board(2, 0), 0, true), std::pair(1000.0 - 1200, 1200.0)) << "top lane: bottom-aligned";
    // The first lane takes 495 and the gap 10, so this band starts at 505 and the excess runs down
    // past the display's edge. In the top lane the window's lower edge stays at 1000 and the
    // excess goes up, to -200. Either way it points away from the other lane.
    EXPECT_EQ(crossOf(board(2, 1), 1, true), std::pair(505.0, 1200.0)) << "bottom lane: top-aligned";
    EXPECT_EQ(crossOf(board(2, 0), 0, false).second, 1000) << "only with full-size presentation";
    EXPECT_EQ(crossOf(board(2, 0), 0, true, {10}).second, 1000) << "not for unpresented windows";
    EXPECT_EQ(crossOf(board(3, 1), 1, true).second, 1000) << "a middle lane moves nothing";
}

TEST(LaneLayoutPositions, PositionAndCrossPlacement) {
    EXPECT_EQ(LL::position(0, 1), LL::LanePosition::only);
    // An empty board counts as having a single lane, whatever the index.
    EXPECT_EQ(LL::position(5, 0), LL::LanePosition::only);
    EXPECT_EQ(LL::position(0, 3), LL::LanePosition::top);
    EXPECT_EQ(LL::position(1, 3), LL::LanePosition::middle);
    EXPECT_EQ(LL::position(2, 3), LL::LanePosition::bottom);
    // Finding the last lane must not overflow, even with the largest count.
    EXPECT_EQ(LL::position(INT64_MAX - 1, INT64_MAX), LL::LanePosition::bottom);

    const Rect band(0, 100, 1000, 400);
    struct Case {
        double window;
        LL::LanePosition position;
        Axis axis;
        LL::CrossPlacement want;
    };
    // The band is 400 high, from 100 to 500. A window of 401 still fits and one of 402 does not.
    // In the top lane it is placed at 500 - 402 = 98, keeping its lower edge on the band's; in the
    // bottom lane it starts at 100. A middle lane has neighbours on both sides, so the answer is
    // Rehome. On a vertical axis the band's width of 1000 is what counts, so 900 fits.
    const Case cases[] = {
        {401, LL::LanePosition::top, Axis::horizontal, LL::Fits{}},
        {402, LL::LanePosition::top, Axis::horizontal, LL::Place{500 - 402}},
        {402, LL::LanePosition::bottom, Axis::horizontal, LL::Place{100}},
        {402, LL::LanePosition::middle, Axis::horizontal, LL::Rehome{}},
        {402, LL::LanePosition::only, Axis::horizontal, LL::Fits{}},
        {1002, LL::LanePosition::top, Axis::vertical, LL::Place{1000 - 1002}},
        {900, LL::LanePosition::middle, Axis::vertical, LL::Fits{}},
        {std::nan(""), LL::LanePosition::middle, Axis::horizontal, LL::Fits{}},
    };
    for (const Case& c : cases) EXPECT_EQ(LL::crossPlacement(c.window, band, c.position, c.axis), c.want) << c.window;
}

}  // namespace kestrune::lane_layout_tests
