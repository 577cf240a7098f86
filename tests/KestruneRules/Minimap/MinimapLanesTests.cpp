#include "KestruneRules/Minimap/MinimapLanes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

}  // namespace kestrune::minimap_lanes_tests
