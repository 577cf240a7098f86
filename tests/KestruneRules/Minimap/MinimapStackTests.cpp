/*
 * Checks the layout of a stack of tiles: how shares become segment widths, where the viewport bar
 * lies within a tile, and which segments have rounded ends. Segments must follow each other
 * without gaps and add up to the full width. Input that is not finite or not positive has to give
 * a defined result, so many rows feed in NaN, infinity, zero or negative numbers.
 */
#include "KestruneRules/Minimap/MinimapStack.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kestrune::minimap_stack_tests {

using Segment = MinimapStack::Segment;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(MinimapStack, SegmentsFollowTheSharesPinTheNarrowOnesAndFillTheWidth) {
    struct Case {
        const char* shows;
        std::vector<double> shares;
        double width;
        double minWidth;
        std::vector<double> widths;
    };
    // Pinning has to repeat until nothing more falls below the minimum. With shares 1, 6, 13 in 40
    // the second first gets 12, but once the first is pinned at 10 it gets 30 * 6 / 19, about 9.5,
    // and is pinned too, leaving 20.
    const Case cases[] = {
        {"in proportion", {1, 1, 2}, 100, 10, {25, 25, 50}},
        {"the narrow one pinned at the minimum", {1, 20}, 42, 10, {10, 32}},
        {"a zero share takes the smallest positive one", {0, 3}, 40, 5, {20, 20}},
        {"shares of no number or below zero likewise", {nan, -1, 2}, 60, 5, {20, 20, 20}},
        {"no positive share: all count as 1", {0, -2}, 30, 5, {15, 15}},
        {"too narrow for the minimum: even", {1, 5, 9}, 20, 10, {20.0 / 3, 20.0 / 3, 20.0 / 3}},
        {"two pinned at once", {1, 1, 40}, 60, 10, {10, 10, 40}},
        {"a second pinned only once the first is", {1, 6, 13}, 40, 10, {10, 10, 20}},
        {"shares so large their sum overflows", {1e308, 1e308}, 10, 1, {5, 5}},
        {"a minimum of no number is no minimum", {1, 3}, 40, nan, {10, 30}},
    };
    for (const Case& c : cases) {
        const auto segments = MinimapStack::segments(c.shares, c.width, c.minWidth);
        // The loop below reads both lists by one index, so differing counts must end the test
        // here.
        ASSERT_EQ(segments.size(), c.widths.size()) << c.shows;
        double x = 0;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_DOUBLE_EQ(segments[i].width, c.widths[i]) << c.shows << " #" << i;
            EXPECT_DOUBLE_EQ(segments[i].x, x) << c.shows << " #" << i;
            x += segments[i].width;
        }
        EXPECT_DOUBLE_EQ(x, c.width) << c.shows;
    }
    // A total width that is not finite and positive gives no segments, unlike a bad share, which
    // is replaced.
    for (double width : {0.0, -10.0, nan, inf})
        EXPECT_TRUE(MinimapStack::segments(std::vector<double>{1, 2}, width, 5).empty()) << width;
    EXPECT_TRUE(MinimapStack::segments({}, 100, 5).empty());
}

TEST(MinimapStack, TheViewportBarIsScaledToTheTileAtLeastEightAndInsideIt) {
    struct Case {
        const char* shows;
        double offset, content, viewport, tileWidth;
        Segment bar;
    };
    // The bar's start and width are scaled by tile width over content. At offset 990 the width is
    // 100 / 1000 * 50 = 5, raised to 8, and the start of 49.5 is cut to 50 - 8 = 42, so the raise
    // has to come before the cut.
    const Case cases[] = {
        {"a short view is raised to the minimum", 0, 1000, 100, 50, {0, 8}},
        {"far along: cut to the tile's end", 990, 1000, 100, 50, {42, 8}},
        {"in proportion", 200, 400, 100, 40, {20, 10}},
        {"a view larger than the content fills the tile", 0, 100, 400, 40, {0, 40}},
        {"a negative offset starts at 0", -50, 1000, 500, 40, {0, 20}},
        {"a tile narrower than the minimum", 0, 1000, 10, 5, {0, 5}},
        {"no content: the whole tile", 0, 0, 100, 50, {0, 50}},
        {"content of no number: the whole tile", 10, nan, 100, 50, {0, 50}},
        {"infinite content: the whole tile", 10, inf, 100, 50, {0, 50}},
        {"a tile of no width", 10, 1000, 100, 0, {0, 0}},
        {"a tile of no number", 10, 1000, 100, nan, {0, 0}},
        {"a negative tile", 10, 1000, 100, -5, {0, 0}},
        {"an offset of no number starts at 0", nan, 1000, 500, 40, {0, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimapStack::viewportBar(c.offset, c.content, c.viewport, c.tileWidth), c.bar) << c.shows;
}

TEST(MinimapStack, OnlyTheEndSegmentsTakeTheRoundedCorners) {
    EXPECT_TRUE(MinimapStack::roundsLeading(0, 3));
    EXPECT_FALSE(MinimapStack::roundsLeading(1, 3));
    EXPECT_FALSE(MinimapStack::roundsLeading(2, 3));
    EXPECT_TRUE(MinimapStack::roundsTrailing(2, 3));
    EXPECT_FALSE(MinimapStack::roundsTrailing(0, 3));
    EXPECT_TRUE(MinimapStack::roundsLeading(0, 1) && MinimapStack::roundsTrailing(0, 1)) << "a single segment";
}

}  // namespace kestrune::minimap_stack_tests
