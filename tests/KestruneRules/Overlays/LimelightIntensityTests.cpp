#include "KestruneRules/Overlays/LimelightIntensity.hpp"
#include "KestruneRules/Overlays/LimelightToggle.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace limelight_intensity_tests {

using namespace kestrune;
using Pair = LimelightIntensity::Pair;

TEST(LimelightIntensity, StepsByATenthAndRemembersWhatWasOn) {
    EXPECT_EQ(LimelightIntensity::step, 0.1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double intensity, remembered;
        std::int64_t direction;
        Pair expected;
    } cases[] = {
        {0.55, 0.0, +1, {0.65, 0.65}},
        {0.1, 0.3, -1, {0, 0.1}},    // off, remembering the step's start
        {0.0, 0.3, -1, {0, 0.3}},    // already off: the old memory stays
        {0.0, 0.45, +1, {0.1, 0.1}},  // on again from the bottom
        {0.3, 0.0, -1, {0.2, 0.2}},   // rounded to two decimals
        {0.95, 0.0, +1, {1, 1}},
        {1.7, 2.0, 0, {1, 1}},       // direction 0: the inputs within 0 and 1
        {1.5, 2.0, -1, {0.9, 0.9}},  // inputs kept within 0 and 1 first
        {0.2, 0.0, 2, {0.3, 0.3}},   // one step, whatever the direction's size
        {0.5, 0.0, -5, {0.4, 0.4}},
        {0.125, 0.0, +1, {0.23, 0.23}},  // 22.5 hundredths: halves away from zero
        {0.625, 0.0, -1, {0.53, 0.53}},  // 52.5 hundredths
        {nan, nan, 0, {0, 0}},
        {nan, 0.4, -1, {0, 0.4}},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), +1, {0.1, 0.1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimelightIntensity::adjust(c.intensity, c.remembered, c.direction), c.expected)
            << c.intensity << " " << c.remembered << " " << c.direction;
}

TEST(LimelightToggle, SwitchesOffRememberingAndOnAtTheMemoryOrTheFallback) {
    EXPECT_EQ(LimelightToggle::fallback, 0.7);
    const struct {
        double intensity, remembered;
        Pair expected;
    } cases[] = {
        {0.4, 0, {0, 0.4}},
        {0, 0, {0.7, 0}},
        {0, 0.5, {0.5, 0.5}},
        {1.8, 0.2, {0, 1.8}},  // no clamping here
        {0, 1.6, {1.6, 1.6}},
        {-0.3, -0.2, {0.7, -0.2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimelightToggle::toggle(c.intensity, c.remembered), c.expected) << c.intensity << " " << c.remembered;
}

}  // namespace limelight_intensity_tests
