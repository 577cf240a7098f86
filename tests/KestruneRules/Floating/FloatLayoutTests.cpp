/*
 * Table test for centring a frame in an area: it is first cut to the share the margins leave, then
 * placed with the spare room split evenly.
 */
#include "KestruneRules/Floating/FloatLayout.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace float_layout_tests {

using namespace kestrune;

TEST(FloatLayout, CentresShrinkingToTheAllowedAreaButNeverBelowTheMinimumOrEnlarging) {
    const Rect screen{100, 50, 1440, 900};
    const Size minimum{320, 240}, none{0, 0};
    struct Case {
        const char* what;
        Rect current;
        Rect bounds;
        double horizontal;
        Size minimum;
        Rect expected;
    };
    // A margin counts on both sides: 0.1 leaves 80 % of 1440, 1152, and 0.14 leaves 72 % of 900,
    // 648. In the 400 by 300 area 72 % is 216, so the minimum lifts the height to 240. It only
    // limits shrinking: 200 by 150 lies under it and is not enlarged.
    const std::vector<Case> cases{
        {"too large: 80 % by 72 %", {0, 0, 3000, 2000}, screen, 0.1, minimum, {100 + 144, 50 + 126, 1152, 648}},
        {"small keeps its size", {900, 700, 200, 150}, screen, 0.1, minimum, {100 + 620, 50 + 375, 200, 150}},
        {"the minimum wins", {0, 0, 1300, 700}, {0, 0, 400, 300}, 0.1, minimum, {40, 30, 320, 240}},
        {"0.6 acts as 0.45", {0, 0, 3000, 600}, screen, 0.6, none, {100 + 648, 50 + 150, 144, 600}},
        {"0 allows the full width", {0, 0, 3000, 600}, screen, 0, minimum, {100, 50 + 150, 1440, 600}},
        {"below 0 too", {0, 0, 3000, 600}, screen, -0.2, minimum, {100, 50 + 150, 1440, 600}},
    };
    for (const Case& c : cases) {
        const Rect frame = FloatLayout::centeredFrame(c.current, c.bounds, c.horizontal, 0.14, c.minimum);
        // Fractions such as 0.14 have no exact binary form, so the edges are compared within a
        // tolerance.
        EXPECT_NEAR(frame.minX(), c.expected.minX(), 1e-9) << c.what;
        EXPECT_NEAR(frame.minY(), c.expected.minY(), 1e-9) << c.what;
        EXPECT_NEAR(frame.width(), c.expected.width(), 1e-9) << c.what;
        EXPECT_NEAR(frame.height(), c.expected.height(), 1e-9) << c.what;
    }
    EXPECT_EQ(FloatLayout::centeredOrigin({200, 100}, screen), (Point{100 + 620, 50 + 400}));
}

}  // namespace float_layout_tests
