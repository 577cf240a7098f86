#include "KestruneRules/Minimap/MinimapLanes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace kestrune::minimap_lanes_tests {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(MinimapLanes, RowHeightsScaleTheFullRowAndNeverFallBelowTheMinimum) {
    struct Row {
        const char* shows;
        std::vector<double> crosses;
        double tileCross;
        std::vector<double> heights;
    };
    // Full row 50, minimum 18, as the minimap publication asks.
    const Row rows[] = {
        {"a full, a half and a tenth of the cross size", {800, 400, 80}, 800, {50, 25, 18}},
        {"exactly the minimum is kept", {288}, 800, {18}},
        {"larger than the full cross size grows", {1600}, 800, {100}},
        {"no lanes", {}, 800, {}},
        {"a zero cross size over zero is not a number", {0}, 0, {18}},
        {"a NaN cross size", {nan}, 800, {18}},
        {"an infinite share is kept, as it is not below the minimum", {inf}, 800, {inf}},
        {"a negative cross size", {-400}, 800, {18}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MinimapLanes::rowHeights(row.crosses, row.tileCross, 50, 18), row.heights) << row.shows;
    }
}

TEST(MinimapLanes, ANaNMinimumStillAnswersForEveryLane) {
    const std::vector<double> crosses = {400};
    const auto heights = MinimapLanes::rowHeights(crosses, 800, 50, nan);
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_TRUE(std::isnan(heights[0]));
}

TEST(MinimapLanes, RowSpansStackRowsAndGiveNamedRowsACaptionBand) {
    using Span = MinimapLanes::RowSpan;
    struct Row {
        const char* shows;
        std::vector<double> heights;
        std::set<std::size_t> named;
        std::vector<Span> spans;
    };
    const Row rows[] = {
        {"no rows", {}, {}, {}},
        {"unnamed rows are a gap apart and end at their bottom", {20, 30}, {}, {{0, 20, {}, 20}, {23, 53, {}, 53}}},
        {"a named second row takes its caption and a gap after it",
         {20, 30},
         {1},
         {{0, 20, {}, 20}, {23, 53, std::pair{56.0, 70.0}, 73}}},
        {"a named first row pushes the next below its caption",
         {20, 30},
         {0},
         {{0, 20, std::pair{23.0, 37.0}, 40}, {40, 70, {}, 70}}},
        {"a name past the rows changes nothing", {10}, {5}, {{0, 10, {}, 10}}},
    };
    for (const Row& row : rows) EXPECT_EQ(MinimapLanes::rowSpans(row.heights, 3, row.named), row.spans) << row.shows;
}

}  // namespace kestrune::minimap_lanes_tests
