/*
 * Checks how a cursor near a display edge turns into scrolling: side picks the edge, tickDelta
 * scales the speed by how deep the cursor is in the band, and maxDelta turns a speed and a tick's
 * duration into the most one tick may scroll.
 */
#include "KestruneRules/Pointer/EdgeScroll.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace edge_scroll_rule_tests {

using namespace kestrune;

// The band's inner border is outside it, so 30 from the edge with a band of 30 gives no side. At
// 20 of 40 both edges are equally near and max wins.
TEST(EdgeScroll, TheBandPicksTheNearerEdgeAndTiesGoToMax) {
    using S = EdgeScroll::Side;
    struct Row {
        const char* what;
        double cursor, min, max, band;
        std::optional<S> side;
    } rows[] = {
        {"15 from the right", 1905, 0, 1920, 30, S::max},
        {"on the left edge", 0, 0, 1920, 30, S::min},
        {"exactly a band inside", 30, 0, 1920, 30, std::nullopt},
        {"middle", 960, 0, 1920, 30, std::nullopt},
        {"beyond the right edge", 1930, 0, 1920, 30, S::max},
        {"narrow display, tie", 20, 0, 40, 30, S::max},
        {"narrow display, nearer min", 15, 0, 40, 30, S::min},
        {"no band", 0, 0, 1920, 0, std::nullopt},
        {"NaN band", 0, 0, 1920, NAN, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(EdgeScroll::side(row.cursor, row.min, row.max, row.band), row.side) << row.what;
}

// 1905 is 15 deep in a band of 30, which gives half of 24. Depth counts as full beyond the edge,
// and the min side scrolls negative.
TEST(EdgeScroll, SpeedGrowsLinearlyToTheEdgeAndStaysThere) {
    struct Row {
        const char* what;
        double cursor, band, maxSpeed, direction, delta;
    } rows[] = {
        {"halfway into the right band", 1905, 30, 24, 1, 12},
        {"on the left edge", 0, 30, 24, 1, -24},
        {"beyond the left edge", -50, 30, 24, 1, -24},
        {"at the band's inner border", 30, 30, 24, 1, 0},
        {"reversed direction", 1905, 30, 24, -1, -12},
        {"no speed", 1919, 30, 0, 1, 0},
        {"no band", 1919, 0, 24, 1, 0},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(EdgeScroll::tickDelta(row.cursor, 0, 1920, row.band, row.maxSpeed, row.direction), row.delta)
            << row.what;
}

TEST(EdgeScroll, MaxDeltaNeedsPositiveSpeedAndTime) {
    EXPECT_DOUBLE_EQ(EdgeScroll::maxDelta(1440, 1.0 / 60), 24);
    EXPECT_EQ(EdgeScroll::maxDelta(0, 1.0 / 60), 0);
    EXPECT_EQ(EdgeScroll::maxDelta(-960, 1.0 / 60), 0);
    EXPECT_EQ(EdgeScroll::maxDelta(1440, 0), 0);
    EXPECT_EQ(EdgeScroll::maxDelta(NAN, 1), 0);
}

}  // namespace edge_scroll_rule_tests
