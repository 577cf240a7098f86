/*
 * Table test for choosing the floats to dim: windows are read from the front up to the sheet, and
 * the floats met on the way are kept in that order unless highlighted.
 */
#include "KestruneRules/Floating/FloatOcclusion.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace float_occlusion_tests {

using namespace kestrune;
using Ids = std::vector<std::uint32_t>;

TEST(FloatOcclusion, PlansTheUnhighlightedFloatsInFrontOfTheSheet) {
    constexpr std::uint32_t F1 = 11, F2 = 12, W = 5, S = 100;
    struct Case {
        const char* what;
        Ids frontToBack;
        std::set<std::uint32_t> highlighted;
        Ids plan;
    };
    // In the first row F2 lies behind the sheet and is left out. Without S in the list the plan is
    // empty, though both floats are there.
    const std::vector<Case> cases{
        {"one float in front", {F1, W, S, F2}, {}, {F1}},
        {"the float in front highlighted", {F1, W, S, F2}, {F1}, {}},
        {"the sheet first", {S, F1, F2}, {}, {}},
        {"no sheet", {F1, W, F2}, {}, {}},
        {"only a plain window in front", {W, S, F1}, {}, {}},
        {"both in front, front first", {F2, W, F1, S}, {}, {F2, F1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatOcclusion::dimOverlayPlan(c.frontToBack, {F1, F2}, c.highlighted, S), c.plan) << c.what;
}

}  // namespace float_occlusion_tests
