/*
 * Table test for the rule that shifts a floating frame sideways until a strip of it shows past an
 * obstacle; it compares whole rectangles, so a stray vertical shift or resize fails too.
 */
#include "KestruneRules/Floating/FloatDodge.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace float_dodge_tests {

using namespace kestrune;

TEST(FloatDodge, ShowsASliverBesideTheObstacleWithTheShortestMove) {
    const Rect obstacle{400, 300, 400, 300};
    // 100 points of room on every side.
    const Rect roomy{300, 200, 600, 500};
    struct Case {
        const char* what;
        Rect floating;
        Rect bounds;
        double sliver;
        Rect expected;
    };
    // The obstacle spans x 400 to 800. The centred frame spans 370 to 830, so showing 48 takes 18
    // more either way and the tie goes right, to x 388. With 30 of room on the left, the frame
    // stops at the bounds' edge, 370, and shows less than asked.
    const std::vector<Case> cases{
        {"a 48 overhang already shows", {352, 300, 400, 300}, roomy, 48, {352, 300, 400, 300}},
        {"centred, 30 each side: the right side wins", {370, 270, 460, 360}, roomy, 48, {388, 270, 460, 360}},
        {"only 30 of room, on the left", {420, 310, 300, 200}, {370, 300, 430, 300}, 48, {370, 310, 300, 200}},
        {"a move of 5 stays", {443, 310, 400, 200}, roomy, 48, {443, 310, 400, 200}},
        {"no sliver asked for", {420, 310, 300, 200}, roomy, 0, {420, 310, 300, 200}},
        {"a negative sliver", {420, 310, 300, 200}, roomy, -5, {420, 310, 300, 200}},
        {"no room anywhere", {420, 310, 300, 200}, obstacle, 48, {420, 310, 300, 200}},
    };
    // The final 8 is the smallest move worth making: the frame ending at 843 lacks only 5 and
    // stays.
    for (const Case& c : cases)
        EXPECT_EQ(FloatDodge::dodgedFrame(c.floating, obstacle, c.bounds, c.sliver, 8), c.expected) << c.what;
}

}  // namespace float_dodge_tests
