/*
 * Checks the decisions behind a border that rides along with a window: which action follows from
 * the ridden and target windows, whether its swept path stays clear of other displays, and where
 * the ring starts.
 */
#include "KestruneRules/Pointer/BorderRide.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace border_ride_tests {

using namespace kestrune;

// With nothing ridden the answer is place, whatever the flags say. If the target is the ridden
// window, riddenGliding picks between keep and land. Another window gets a transfer only while it
// glides itself; otherwise the ride lands.
TEST(BorderRide, ActionFollowsTheRowsFromTheTop) {
    using A = BorderRide::Action;
    struct Row {
        std::optional<std::uint32_t> ridden;
        bool riddenGliding;
        std::optional<std::uint32_t> target;
        bool targetGliding;
        A action;
    } rows[] = {
        {std::nullopt, false, std::nullopt, false, A::place},
        {std::nullopt, true, 7, true, A::place},
        {7, true, std::nullopt, true, A::land},
        {7, true, 7, false, A::keep},
        {7, false, 7, true, A::land},
        {7, false, 8, true, A::transfer},
        {7, true, 8, false, A::land},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BorderRide::action(row.ridden, row.riddenGliding, row.target, row.targetGliding), row.action)
            << (row.ridden ? *row.ridden : 0) << " → " << (row.target ? *row.target : 0);
}

TEST(BorderRide, TheSweptPathMustMeetNoOtherDisplay) {
    const Rect home{0, 0, 1920, 1080};
    const Rect right{1920, 0, 1440, 900};
    const std::vector<Rect> both{home, right};
    const Rect border{1500, 100, 300, 200};
    EXPECT_TRUE(BorderRide::staysOnDisplay(both, border, {100, 0}, home)) << "ends touching the edge";
    EXPECT_FALSE(BorderRide::staysOnDisplay(both, border, {200, 0}, home)) << "crosses into the right display";
    // The path is the union: a jump that starts and ends on home still
    // sweeps across a display lying between.
    const Rect between{600, 0, 100, 50};
    // The sweep covers x 100 to 1150 and so crosses the display at 600 to 700, though neither end
    // touches it.
    EXPECT_FALSE(BorderRide::staysOnDisplay(std::vector<Rect>{home, between}, Rect{100, 0, 50, 50}, {1000, 0}, home));
    // Leaving home for empty space is allowed, since only other displays can stop the ride.
    EXPECT_TRUE(BorderRide::staysOnDisplay(std::vector<Rect>{home}, border, {5000, 5000}, home)) << "one display";
    EXPECT_TRUE(BorderRide::staysOnDisplay(std::vector<Rect>{home, home}, border, {0, 0}, home))
        << "a copy of home never counts";
}

}  // namespace border_ride_tests

namespace border_ride_tests {

// The distance left is from minus to, here -200 + 600 = 400, which puts the frame at 1400. The
// width of 3 then moves the origin back to 1397 and adds 6 to each dimension.
TEST(BorderRide, TheRingStartsBackByTheDistanceLeftAndGrownByItsWidth) {
    // Presented at x 1000 once the host lands at -600 from -200: 400 to the right now.
    EXPECT_EQ(BorderRide::ringFrame({1000, 100, 300, 200}, {-200, 0}, {-600, 0}, 3), (Rect{1397, 97, 306, 206}));
    EXPECT_EQ(BorderRide::ringFrame({10, 20, 30, 40}, {5, 5}, {5, 5}, 0), (Rect{10, 20, 30, 40}));
}

}  // namespace border_ride_tests
