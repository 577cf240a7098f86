#include "KestruneRules/Strip/StripLayout.hpp"
#include "StripFixtures.hpp"

#include <gtest/gtest.h>

namespace strip_plan_tests {

using namespace kestrune;
using namespace kestrune::testing;

using Place = StripLayout::Place;
using Park = StripLayout::Park;

// Display 1 at the origin and display 2 to its right.
const StripLayout::Display home = laptop(1, 0);
const StripLayout::Display right = laptop(2, 1440);

StripLayout::Input input(std::vector<StripLayout::Slot> slots, std::optional<std::uint32_t> focused,
                         double offset, StripLayout::Configuration config,
                         std::vector<StripLayout::Display> displays = {home}) {
    return StripLayout::Input{StripLayout::Strip{std::move(slots), focused, offset, std::nullopt}, displays.front(),
                              displays, config};
}

const StripLayout::Disposition& dispositionOf(const StripLayout::Plan& plan, std::uint32_t id) {
    for (const auto& item : plan.items) {
        if (item.id == id) return item.disposition;
    }
    throw std::out_of_range("no item");
}

TEST(StripPlan, EmptyStripKeepsItsOffset) {
    const auto plan = StripLayout::plan(input({}, 3, 42, appConfiguration()), false, false, {});
    EXPECT_EQ(plan.effectiveScrollOffset, 42);
    EXPECT_TRUE(plan.items.empty());
}

TEST(StripPlan, OneDisplayParksColumnsShowingLessThanTheMinimum) {
    // Columns at 0 (focused), 700 and a third whose visible part is 40, then 39 points.
    for (double third : {1400.0, 1401.0}) {
        SCOPED_TRACE(third);
        const auto plan = StripLayout::plan(
            input({slot(1, 692, 0), slot(2, 692, 700), slot(3, 700, third)}, 1, 0, appConfiguration()), false, false,
            {});
        EXPECT_EQ(plan.effectiveScrollOffset, 0);
        ASSERT_EQ(plan.items.size(), 3u);
        EXPECT_EQ(plan.items[2].logicalFrame, Rect(third, 25, 700, 875));
        EXPECT_EQ(std::get<Place>(plan.items[0].disposition), (Place{Rect(0, 25, 692, 875), false, false, {}}));
        const auto& last = plan.items[2].disposition;
        if (third == 1400) {
            // Placed untrimmed; the off-screen part only shows as clipped.
            EXPECT_EQ(std::get<Place>(last), (Place{Rect(1400, 25, 700, 875), true, false, {}})) << describe(last);
        } else {
            ASSERT_TRUE(std::holds_alternative<Park>(last)) << describe(last);
        }
    }
}

TEST(StripPlan, ColumnsRunningOntoANeighbour) {
    struct Row {
        const char* what;
        double homePart;  // of a 1000-point column
        bool wasParked;
        PeekTailMode mode;
        bool presented;
        const char* expected;  // "whole", "trimmed" or "parked"
    };
    const Row rows[] = {
        {"55% home, trim", 550, false, PeekTailMode::trim, false, "trimmed"},
        {"55% home, park", 550, false, PeekTailMode::park, false, "parked"},
        {"62% home", 620, false, PeekTailMode::park, false, "whole"},
        {"62% home after parking needs 65%", 620, true, PeekTailMode::park, false, "parked"},
        {"66% home after parking", 660, true, PeekTailMode::park, false, "whole"},
        {"30 points home, trim leaves too little", 30, false, PeekTailMode::trim, false, "parked"},
        {"55% home, presented", 550, false, PeekTailMode::trim, true, "whole"},
        {"30 points home, presented", 30, false, PeekTailMode::trim, true, "parked"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto second = slot(2, 1000, 1440 - row.homePart);
        second.wasParked = row.wasParked;
        const auto config = appConfiguration(CenteringMode::fillToEdges, row.mode);
        const auto plan =
            StripLayout::plan(input({slot(1, 400, 0), second}, 1, 0, config, {home, right}), row.presented, false, {});
        EXPECT_EQ(plan.effectiveScrollOffset, 0);
        const auto& d = dispositionOf(plan, 2);
        const std::string expected = row.expected;
        if (expected == "parked") {
            EXPECT_TRUE(std::holds_alternative<Park>(d)) << describe(d);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Place>(d)) << describe(d);
        const auto& place = std::get<Place>(d);
        if (expected == "whole") {
            EXPECT_EQ(place.target, Rect(1440 - row.homePart, 25, 1000, 875));
            EXPECT_FALSE(place.trimmed);
            EXPECT_EQ(place.clipped, !row.presented);
            EXPECT_FALSE(place.trimFailurePark);
        } else {
            EXPECT_EQ(place.target, Rect(1440 - row.homePart, 25, row.homePart, 875));
            EXPECT_TRUE(place.trimmed);
            ASSERT_TRUE(place.trimFailurePark);
            EXPECT_FALSE(place.trimFailurePark->keepOrigin);
            EXPECT_FALSE(place.trimFailurePark->physicalDisplay);
        }
    }
}

TEST(StripPlan, FocusedColumnOutOfViewMovesTheOffset) {
    const auto config = appConfiguration(CenteringMode::edgePacked);
    const auto in = input({slot(1, 700, 0), slot(2, 700, 708), slot(3, 700, 1416)}, 3, 0, config);
    const auto plan = StripLayout::plan(in, false, false, {});
    EXPECT_EQ(plan.effectiveScrollOffset, 676);
    EXPECT_EQ(plan.items[2].logicalFrame, Rect(740, 25, 700, 875));
    EXPECT_EQ(plan.items[0].logicalFrame, Rect(-676, 25, 700, 875));
    EXPECT_TRUE(std::holds_alternative<Park>(plan.items[0].disposition));  // 24 points left in view
}

TEST(StripPlan, FocusedColumnMostlyOnANeighbourIsRefocusedOnlyWhenFramed) {
    // The focused column shows 300 of 1000 points at home: enough to be seen, too little to stay.
    const auto config = appConfiguration(CenteringMode::alwaysCenter);
    const auto in = input({slot(1, 1000, 1140)}, 1, 0, config, {home, right});
    EXPECT_EQ(StripLayout::plan(in, false, false, {}).effectiveScrollOffset, 1140 - 220);
    EXPECT_EQ(StripLayout::plan(in, true, false, {}).effectiveScrollOffset, 0);
    EXPECT_EQ(StripLayout::plan(in, true, false, {1}).effectiveScrollOffset, 1140 - 220);
}

TEST(StripPlan, PresentedPathPlacesEverythingWithHostAllOrWithoutFocus) {
    const auto config = appConfiguration();
    const std::vector<StripLayout::Slot> slots{slot(1, 700, 0), slot(2, 700, 5000)};
    for (auto [focused, hostAll] : {std::pair{std::optional<std::uint32_t>{1}, true},
                                    std::pair{std::optional<std::uint32_t>{9}, false},
                                    std::pair{std::optional<std::uint32_t>{}, false}}) {
        const auto plan = StripLayout::plan(input(slots, focused, 0, config), true, hostAll, {});
        EXPECT_EQ(plan.effectiveScrollOffset, 0);
        EXPECT_EQ(std::get<Place>(plan.items[1].disposition), (Place{Rect(5000, 25, 700, 875), false, false, {}}));
    }
    // Without either, the far column is parked; an unpresented column takes the frame path.
    EXPECT_TRUE(std::holds_alternative<Park>(
        StripLayout::plan(input(slots, 1, 0, config), true, false, {}).items[1].disposition));
    EXPECT_TRUE(std::holds_alternative<Park>(
        StripLayout::plan(input(slots, 1, 0, config), true, true, {2}).items[1].disposition));
}

TEST(StripPlan, VerticalStripNeverPlacesAWindowAboveTheTop) {
    const auto vertical = laptop(1, 0, Axis::vertical);
    const auto config = appConfiguration(CenteringMode::alwaysCenter);
    const std::vector<StripLayout::Slot> slots{slot(1, 300, 0), slot(2, 300, 308)};

    auto plan = StripLayout::plan(input(slots, 2, 30, config, {vertical}), false, false, {});
    EXPECT_EQ(plan.effectiveScrollOffset, 30);
    EXPECT_EQ(plan.items[0].logicalFrame, Rect(0, -5, 1440, 300));
    const auto& cut = std::get<Place>(plan.items[0].disposition);
    EXPECT_EQ(cut.target, Rect(0, 25, 1440, 270));
    EXPECT_TRUE(cut.trimmed);
    EXPECT_TRUE(cut.clipped);
    EXPECT_TRUE(cut.trimFailurePark);

    // The focused column is neither trimmed nor left above the top, where the
    // platform would hold it lower than planned: the strip scrolls back until
    // its top shows, and the columns below follow. A rotated display's old offset
    // leaves it far above; a shorter overshoot is still shown whole.
    for (const double offset : {30.0, 255.0, 5.0}) {
        SCOPED_TRACE(offset);
        plan = StripLayout::plan(input(slots, 1, offset, config, {vertical}), false, false, {});
        EXPECT_EQ(plan.effectiveScrollOffset, 0);
        EXPECT_EQ(std::get<Place>(plan.items[0].disposition), (Place{Rect(0, 25, 1440, 300), false, false, {}}));
        EXPECT_EQ(std::get<Place>(plan.items[1].disposition), (Place{Rect(0, 333, 1440, 300), false, false, {}}));
    }
    // Below the top it keeps its offset; in a tile host, which clips it, it stays above.
    EXPECT_EQ(StripLayout::plan(input(slots, 1, -20, config, {vertical}), false, false, {}).effectiveScrollOffset, -20);
    plan = StripLayout::plan(input(slots, 1, 30, config, {vertical}), true, false, {});
    EXPECT_EQ(plan.effectiveScrollOffset, 30);
    EXPECT_EQ(std::get<Place>(plan.items[0].disposition).target, Rect(0, -5, 1440, 300));
}

// A window trimmed to what shows is resized to it: below the smallest size a
// managed window has (50 points) it is parked instead.
TEST(StripPlan, ATrimBelowTheSmallestManagedSizeParks) {
    const auto vertical = laptop(1, 0, Axis::vertical);
    const std::vector<StripLayout::Slot> slots{slot(1, 300, 0), slot(2, 300, 308)};
    for (const auto& [offset, trimmed] : {std::pair{250.0, true}, std::pair{255.0, false}}) {
        SCOPED_TRACE(offset);
        const auto plan = StripLayout::plan(
            input(slots, 2, offset, appConfiguration(CenteringMode::alwaysCenter), {vertical}), false, false, {});
        EXPECT_EQ(plan.effectiveScrollOffset, offset);
        const auto& above = plan.items[0].disposition;
        if (trimmed)
            EXPECT_EQ(std::get<Place>(above).target, Rect(0, 25, 1440, 50)) << describe(above);
        else
            EXPECT_TRUE(std::holds_alternative<Park>(above)) << describe(above);
    }
}

TEST(StripParking, SixCandidatesInOrder) {
    const auto config = appConfiguration();
    const std::array<Point, 6> horizontal{Point{1439, 899}, Point{-799, 899}, Point{1439, -574},
                                          Point{-799, -574}, Point{0, 899}, Point{0, -574}};
    EXPECT_EQ(StripLayout::parkCandidates(home, Size{800, 600}, config), horizontal);
    const auto vertical = StripLayout::parkCandidates(laptop(1, 0, Axis::vertical), Size{800, 600}, config);
    EXPECT_EQ(vertical[4], (Point{1439, 25}));
    EXPECT_EQ(vertical[5], (Point{-799, 25}));
}

TEST(StripParking, KeepsAParkedOriginUntilADisplayArrivesThere) {
    const auto config = appConfiguration();
    auto parked = slot(1, 800);
    parked.wasParked = true;
    parked.parkedOrigin = Point{1439, 899};
    parked.lastManagedRect = Rect(100, 25, 800, 600);

    auto plan = StripLayout::parkPlan(parked, home, {}, config, true, std::nullopt);
    EXPECT_EQ(plan.keepOrigin, (Point{1439, 899}));
    EXPECT_EQ(plan.fallbackOrigin, (Point{1439, 899}));
    EXPECT_TRUE(plan.attemptOrigins.empty());
    EXPECT_EQ(plan.size, (Size{800, 600}));
    EXPECT_FALSE(plan.hasNoSpot());

    // Not current: candidates are tried even though the origin would do.
    plan = StripLayout::parkPlan(parked, home, {}, config, false, std::nullopt);
    EXPECT_FALSE(plan.keepOrigin);
    EXPECT_EQ(plan.attemptOrigins.size(), 6u);
    EXPECT_EQ(plan.fallbackOrigin, (Point{100, 25}));  // nothing competed: the last managed origin
    parked.lastManagedRect.reset();
    EXPECT_EQ(StripLayout::parkPlan(parked, home, {}, config, false, std::nullopt).fallbackOrigin,
              (Point{1439, 899}));
    parked.lastManagedRect = Rect(100, 25, 800, 600);

    const std::vector<Rect> below{Rect(0, 900, 1440, 900)};
    plan = StripLayout::parkPlan(parked, home, below, config, true, std::nullopt);
    EXPECT_FALSE(plan.keepOrigin);
    EXPECT_EQ(plan.attemptOrigins, (std::vector<Point>{{1439, -574}, {-799, -574}, {0, -574}}));
    EXPECT_EQ(plan.fallbackOrigin, (Point{1439, 899}));  // least overlap with the display below
}

TEST(StripParking, FallbackIsTheLeastOverlapEarliestOnTies) {
    const auto config = appConfiguration();
    const auto window = slot(1, 800);  // size 800 × 875 from the visible frame
    std::vector<Rect> around{Rect(-1440, 0, 1440, 900), Rect(1440, 0, 1440, 900), Rect(0, -900, 1440, 900),
                             Rect(0, 900, 1440, 900)};
    auto plan = StripLayout::parkPlan(window, home, around, config, true, std::nullopt);
    EXPECT_TRUE(plan.hasNoSpot());
    EXPECT_EQ(plan.size, (Size{800, 875}));
    EXPECT_EQ(plan.fallbackOrigin, (Point{1439, 899}));  // ties with below-left

    around.push_back(Rect(1440, 900, 1440, 900));  // a display below right makes below-left the least bad
    plan = StripLayout::parkPlan(window, home, around, config, true, std::nullopt);
    EXPECT_TRUE(plan.hasNoSpot());
    EXPECT_EQ(plan.fallbackOrigin, (Point{-799, 899}));
}

TEST(StripParking, PhysicalDisplayLimitsExposure) {
    const auto config = appConfiguration();
    auto parked = slot(1, 800);
    parked.wasParked = true;
    parked.parkedOrigin = Point{100, 100};  // visible on the physical display: not kept
    parked.lastManagedRect = Rect(0, 0, 800, 600);
    const Rect physical{0, 0, 1000, 700};
    const auto plan = StripLayout::parkPlan(parked, home, {}, config, true, physical);
    EXPECT_FALSE(plan.keepOrigin);
    EXPECT_EQ(plan.physicalDisplay, physical);
    EXPECT_EQ(plan.maxPhysicalSliver, 1);
    ASSERT_FALSE(plan.attemptOrigins.empty());
    EXPECT_EQ(plan.attemptOrigins.front(), (Point{999, 699}));

    const auto plain = StripLayout::parkPlan(parked, home, {}, config, true, std::nullopt);
    EXPECT_EQ(plain.keepOrigin, (Point{100, 100}));
    EXPECT_FALSE(plain.physicalDisplay);
    EXPECT_FALSE(plain.maxPhysicalSliver);
}

TEST(StripNeighbours, OverflowConfinementAndFreedom) {
    const std::vector<Rect> neighbors{right.fullFrameTopLeftCG};
    const Rect spill{1000, 25, 1000, 875};
    const Rect leftSpill{-200, 25, 1000, 875};  // runs off where no display is
    EXPECT_TRUE(StripLayout::overflowBordersNeighbor(spill, home, neighbors));
    EXPECT_FALSE(StripLayout::overflowBordersNeighbor(leftSpill, home, neighbors));
    EXPECT_FALSE(StripLayout::overflowBordersNeighbor(spill, home, {}));
    EXPECT_EQ(StripLayout::confinedFrame(spill, home, neighbors), Rect(1000, 25, 440, 875));
    EXPECT_EQ(StripLayout::confinedFrame(leftSpill, home, neighbors), leftSpill);
    EXPECT_TRUE(StripLayout::isNeighborFree(spill, {}));
    EXPECT_FALSE(StripLayout::isNeighborFree(spill, neighbors));
    EXPECT_TRUE(StripLayout::isNeighborFree(Rect(0, 0, 1440, 900), neighbors));  // touching is not meeting
}

TEST(StripNeighbours, RealisedTrimAndRefusedPortraitTrim) {
    const std::vector<Rect> neighbors{right.fullFrameTopLeftCG};
    EXPECT_FALSE(StripLayout::realizedTrimNeedsParking(Rect(940, 25, 1000, 875), home, neighbors));  // half and half
    EXPECT_TRUE(StripLayout::realizedTrimNeedsParking(Rect(1040, 25, 1000, 875), home, neighbors));
    EXPECT_FALSE(StripLayout::realizedTrimNeedsParking(Rect(1040, 25, 1000, 875), home, {}));

    const Size asked{500, 400};
    EXPECT_FALSE(StripLayout::portraitTrimRemainsRefused(asked, std::nullopt));
    EXPECT_TRUE(StripLayout::portraitTrimRemainsRefused(asked, Size{500.5, 600}));
    EXPECT_FALSE(StripLayout::portraitTrimRemainsRefused(asked, Size{501, 600}));
    EXPECT_FALSE(StripLayout::portraitTrimRemainsRefused(asked, Size{500, 401}));
}

TEST(StripFrameWrite, NeverCrossesTheTrailingEdgeOnTheWay) {
    int asked = 0;
    auto current = [&asked](double extent) {
        return [&asked, extent] {
            ++asked;
            return extent;
        };
    };
    // A target that runs past the trailing edge: the current extent is never read.
    auto plan = StripLayout::frameWritePlan(Rect(1000, 25, 600, 875), home, current(100));
    EXPECT_EQ(plan, (StripLayout::FrameWritePlan{{840, 25}, false}));
    EXPECT_EQ(asked, 0);

    plan = StripLayout::frameWritePlan(Rect(800, 25, 400, 875), home, current(900));
    EXPECT_EQ(plan, (StripLayout::FrameWritePlan{{540, 25}, true}));
    plan = StripLayout::frameWritePlan(Rect(800, 25, 400, 875), home, current(2000));
    EXPECT_EQ(plan, (StripLayout::FrameWritePlan{{0, 25}, true}));
    plan = StripLayout::frameWritePlan(Rect(800, 25, 400, 875), home, current(300));
    EXPECT_EQ(plan, (StripLayout::FrameWritePlan{{800, 25}, true}));
    EXPECT_EQ(asked, 3);
}

}  // namespace strip_plan_tests
