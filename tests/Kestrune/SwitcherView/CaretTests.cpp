#include "Kestrune/SwitcherView/Caret.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrune {
namespace {

TEST(Caret, ItBlinksOnTheHalfSecondsOfAbsoluteTime) {
    struct Case {
        double since;
        double opacity;
    };
    // Seconds after the reference date; before it the count is truncated towards zero.
    const Case cases[] = {{0, 1}, {0.49, 1}, {0.5, 0.15}, {0.99, 0.15}, {1.0, 1}, {7.5, 0.15},
                          {-0.4, 1}, {-0.5, 0.15}, {-1.2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Caret::blinkOpacity(Caret::referenceDate + c.since), c.opacity) << c.since;
    EXPECT_EQ(Caret::blinkOpacity(std::numeric_limits<double>::quiet_NaN()), 1);
}

TEST(Caret, TheBarIsAnAccentStrokeAndStandsStillUnderReduceMotion) {
    const ViewColor accent{0.1, 0.4, 0.9, 1};
    const double dimTime = Caret::referenceDate + 0.5;
    const ViewNode blinking = Caret{true, 19}.body(accent, dimTime);
    EXPECT_EQ(blinking.fixedWidth, 2);
    EXPECT_EQ(blinking.fixedHeight, 19);
    ASSERT_EQ(blinking.backgrounds.size(), 1u);
    EXPECT_EQ(blinking.backgrounds[0].fill, accent);
    EXPECT_EQ(blinking.backgrounds[0].cornerRadius, 1);
    EXPECT_TRUE(blinking.backgrounds[0].continuousCorners);
    EXPECT_EQ(blinking.opacity, 0.15);
    // The same instant, rebuilt steady: the full bar at once.
    const ViewNode steady = Caret{false, 15}.body(accent, dimTime);
    EXPECT_EQ(steady.opacity, 1);
    EXPECT_EQ(steady.fixedHeight, 15);
}

}  // namespace
}  // namespace kestrune
