/*
 * Checks the small value types that the strip layout is built on. Axis lets the same layout code
 * run sideways or downwards by mapping main and cross onto x and y, so a swapped pair would turn a
 * whole strip. The mode enums must survive a trip through their texts, and the records must give
 * defined results for odd input such as reversed bounds or NaN.
 */
#include "KestruneRules/Strip/Axis.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/PeekTailMode.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace axis_and_records_tests {

using namespace kestrune;

TEST(Axis, MapsMainAndCrossOntoEachAxis) {
    const Rect r{10, 20, 300, 400};
    const Axis h = Axis::horizontal;
    const Axis v = Axis::vertical;
    EXPECT_EQ(h.mainExtent(r), 300);
    EXPECT_EQ(v.mainExtent(r), 400);
    EXPECT_EQ(h.crossExtent(r), 400);
    EXPECT_EQ(v.crossExtent(r), 300);
    EXPECT_EQ(h.mainMin(r), 10);
    EXPECT_EQ(v.mainMin(r), 20);
    EXPECT_EQ(v.mainMax(r), 420);
    EXPECT_EQ(v.mainMid(r), 220);
    EXPECT_EQ(v.crossMin(r), 10);
    EXPECT_EQ(v.crossMax(r), 310);
    EXPECT_EQ(v.mainCoord(Point{1, 2}), 2);
    EXPECT_EQ(v.crossCoord(Point{1, 2}), 1);
    EXPECT_EQ(v.mainExtent(Size{3, 4}), 4);
    EXPECT_EQ(v.crossExtent(Size{3, 4}), 3);

    // The arguments are main start, main length, cross start and cross length. On the vertical
    // axis 10 and 200 become y and height, while 5 and 800 become x and width.
    EXPECT_EQ(v.makeRect(10, 200, 5, 800), Rect(5, 10, 800, 200));
    EXPECT_EQ(h.makeRect(10, 200, 5, 800), Rect(10, 5, 200, 800));
    EXPECT_EQ(v.makeSize(1, 2), (Size{2, 1}));
    EXPECT_EQ(v.makePoint(1, 2), (Point{2, 1}));

    // A negative width reads from the other edge.
    EXPECT_EQ(h.mainMin(Rect(110, 0, -100, 10)), 10);
    // An empty rectangle has no extent for the OrZero form, on either axis.
    EXPECT_EQ(v.mainExtentOrZero(Rect(0, 0, 0, 50)), 0);
    // The plain form still reports the height, since it does not look at the zero width.
    EXPECT_EQ(v.mainExtent(Rect(0, 0, 0, 50)), 50);
    EXPECT_EQ(h.mainExtentOrZero(Rect::null()), 0);
}

TEST(StripModes, RawTextsAndCycling) {
    EXPECT_EQ(parseCenteringMode("fillToEdges"), CenteringMode::fillToEdges);
    EXPECT_EQ(parseCenteringMode("always-center"), std::nullopt);  // the settings layer translates kebab-case
    EXPECT_EQ(parseCenteringMode("EdgePacked"), std::nullopt);
    // Covers each listed mode, so one whose text does not parse back to it fails here.
    for (CenteringMode mode : allCenteringModes) EXPECT_EQ(parseCenteringMode(toString(mode)), mode);
    EXPECT_EQ(next(CenteringMode::alwaysCenter), CenteringMode::fillToEdges);
    // The cycle wraps from the last mode to the first.
    EXPECT_EQ(next(CenteringMode::edgePacked), CenteringMode::alwaysCenter);

    EXPECT_EQ(parsePeekTailMode("trim"), PeekTailMode::trim);
    EXPECT_EQ(parsePeekTailMode("park"), PeekTailMode::park);
    EXPECT_EQ(parsePeekTailMode("Trim"), std::nullopt);
    EXPECT_EQ(toString(PeekTailMode::trim), "trim");
}

TEST(StripRecords, EffectiveWidthBoundsAndNoSpot) {
    StripLayout::Slot s;
    s.width = 300;
    s.minMain = 500;
    // The larger of the width and the minimum wins, whichever way round they are.
    EXPECT_EQ(s.effectiveWidth(), 500);
    s.width = 500;
    s.minMain = 300;
    EXPECT_EQ(s.effectiveWidth(), 500);

    EXPECT_EQ((StripLayout::Bounds{10, 5}).clamp(0), 5);  // min above max clamps to max
    EXPECT_EQ((StripLayout::Bounds{0, 100}).clamp(-3), 0);
    EXPECT_EQ((StripLayout::Bounds{0, 100}).clamp(130), 100);
    // NaN compares false with everything, so it needs a fixed result of its own: the lower bound.
    EXPECT_EQ((StripLayout::Bounds{0, 100}).clamp(std::numeric_limits<double>::quiet_NaN()), 0);

    StripLayout::ParkPlan plan;
    // A plan has no spot as long as it lists no origins to attempt; a single one is enough.
    EXPECT_TRUE(plan.hasNoSpot());
    plan.attemptOrigins.push_back({1, 2});
    EXPECT_FALSE(plan.hasNoSpot());
}

}  // namespace axis_and_records_tests
