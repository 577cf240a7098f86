/*
 * Checks decisions and area sums that need only plain values. SoloWidth::decide maps the state of
 * a strip to the next latch and an effect, so a caller has to pass the returned latch back in on
 * the next pass. DisplayBand derives the strip's area from the full and visible display, and
 * NeighborBleed measures how much of a frame lies over other rectangles.
 */
#include "KestruneRules/Strip/DisplayBand.hpp"
#include "KestruneRules/Strip/NeighborBleed.hpp"
#include "KestruneRules/Strip/SoloWidth.hpp"

#include <gtest/gtest.h>

namespace solo_width_and_band_tests {

using namespace kestrune;

TEST(SoloWidth, DecisionTable) {
    using E = SoloWidth::Effect;
    using L = SoloWidth::Latch;
    struct Row {
        const char* what;
        bool enabled;
        int members, recorded;
        bool loneIsFull;
        L latch;
        bool hidden;
        SoloWidth::Decision expected;
    };
    // The rows show which condition wins. Being off beats a hidden member, and a hidden member
    // beats the member count and leaves the latch as it was. When a second window arrives and
    // records exist, a latch of {true, false} gives retile, and {true, true} or {false, false}
    // gives revert.
    const Row rows[] = {
        {"off with records", false, 1, 1, false, {true, true}, false, {{}, E::revert, true}},
        {"off without records", false, 1, 0, true, {true, true}, true, {{}, E::none, false}},
        {"hidden member freezes", true, 2, 1, false, {true, true}, true, {{true, true}, E::none, false}},
        {"empty strip", true, 0, 3, false, {true, false}, false, {{}, E::none, false}},
        {"lone, first pass", true, 1, 0, false, {false, true}, false, {{true, true}, E::stretch, false}},
        {"lone, full already", true, 1, 0, true, {}, false, {{true, false}, E::none, false}},
        {"lone, latched", true, 1, 1, false, {true, false}, false, {{true, false}, E::none, false}},
        {"second arrives, confirmed", true, 2, 1, false, {true, false}, false, {{}, E::retile, true}},
        {"second arrives, pending", true, 2, 1, false, {true, true}, false, {{}, E::revert, true}},
        {"second arrives, unlatched", true, 2, 1, false, {false, false}, false, {{}, E::revert, true}},
        {"two, no records", true, 2, 0, false, {true, false}, false, {{}, E::none, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SoloWidth::decide(row.enabled, row.members, row.recorded, row.loneIsFull, row.latch, row.hidden),
                  row.expected);
    }
}

TEST(DisplayBand, ReachesTheBottomAndDropsASideDockOnlyWhenItStays) {
    const Rect full{0, 0, 1440, 900};
    // The visible area ends at 825, but the band runs on to 900: 25 + 875. The top stays at 25 in
    // all cases.
    EXPECT_EQ(DisplayBand::strip(full, Rect(0, 25, 1440, 800), false), Rect(0, 25, 1440, 875));
    EXPECT_EQ(DisplayBand::strip(full, Rect(0, 25, 1440, 800), true), Rect(0, 25, 1440, 875));
    EXPECT_EQ(DisplayBand::strip(full, Rect(80, 25, 1360, 875), false), Rect(80, 25, 1360, 875));
    // With the flag set, the band takes the full width from 0 and ignores the 80 points missing at
    // the side.
    EXPECT_EQ(DisplayBand::strip(full, Rect(80, 25, 1360, 875), true), Rect(0, 25, 1440, 875));
}

TEST(NeighborBleed, AreasAndFractions) {
    const Rect display{0, 0, 1000, 1000};
    EXPECT_EQ(NeighborBleed::area(Rect::null()), 0);
    // A negative width is read from the other edge, so the area is 50 and not -50.
    EXPECT_EQ(NeighborBleed::area(Rect(0, 0, -10, 5)), 50);
    // Half of the frame, 500 to 1000, lies on the display. A frame without area gives 0 instead of
    // dividing by zero.
    EXPECT_EQ(NeighborBleed::fraction(Rect(500, 0, 1000, 100), display), 0.5);
    EXPECT_EQ(NeighborBleed::fraction(Rect(0, 0, 0, 100), display), 0);
    EXPECT_EQ(NeighborBleed::fraction(Rect(2000, 0, 10, 10), display), 0);
    const std::vector<Rect> overlapping{Rect(1000, 0, 1000, 1000), Rect(1000, 0, 1000, 1000)};
    // Each neighbour covers the same half, and the two 0.5 shares are added: overlaps are counted
    // twice, not merged.
    EXPECT_EQ(NeighborBleed::neighborFractionSum(Rect(500, 0, 1000, 100), overlapping), 1.0);
    EXPECT_EQ(NeighborBleed::neighborFractionSum(Rect(500, 0, 1000, 100), {}), 0);
}

}  // namespace solo_width_and_band_tests
