/*
 * These tests check where the children of a scrolled stack are drawn and how each window is
 * clipped, with expected rectangles worked out by hand. A plan places a child in the content box,
 * cuts it to what is visible and then adds room for its shadow, except on an edge where the box
 * has cut it. During a glide the same plan gives a moving clip, either from its viewport or by
 * shifting a fixed shape. The last tests cover riding, parking, whole-child placement and the
 * parsing of shadow policies.
 */
#include "KestruneRules/Stack/StackLayout.hpp"

#include "tests/KestruneRules/Strip/StripFixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace stack_clips_tests {

using namespace kestrune;

const Rect screen{0, 0, 1440, 900};
// About 5.86 points: how far in, on each axis, the middle of a quarter circle of radius 20 lies
// from the corner of its square.
const double cardInset = 20 - 20 / std::sqrt(2.0);

// A content box of 400 × 500 at (100, 100) with three 300-point children, gap 10, scrolled by 200:
// the first child is cut at the top, the second shows whole, the third is cut at the bottom.
const Rect box{100, 100, 400, 500};
// Ids and heights are matched by index. At scroll 200 the children start at y -100, 210 and 520,
// in a box that ends at 600.
const std::vector<std::uint32_t> ids{1, 2, 3};
const std::vector<double> heights{300, 300, 300};

TEST(StackClips, DisplayClipIsNeverEmpty) {
    EXPECT_EQ(StackLayout::displayClip(Rect(100, 100, 50, 50), screen), Rect(100, 100, 50, 50));
    // The frame only touches the display at x 0. With nothing to show, the clip becomes one point
    // in the display's own top-left corner, here at y 25.
    EXPECT_EQ(StackLayout::displayClip(Rect(-50, 0, 50, 900), Rect(0, 25, 1440, 875)), Rect(0, 25, 1, 1));
    // Half a point of overlap, from 1439.5 to 1440, counts as nothing too.
    EXPECT_EQ(StackLayout::displayClip(Rect(1439.5, 10, 50, 50), screen), Rect(0, 0, 1, 1));
    // visibleRect also rejects the half-point sliver from 50 to 50.5, but says so with an empty
    // result instead of a one-point rectangle.
    EXPECT_EQ(StackLayout::visibleRect(Rect(0, 0, 100, 100), Rect(50, 50, 100, 100), Rect(0, 0, 50.5, 200)),
              std::nullopt);
    EXPECT_EQ(StackLayout::visibleRect(Rect(0, 0, 100, 100), Rect(50, 50, 100, 100), screen), Rect(50, 50, 50, 50));
}

TEST(StackClips, ShadowRoomOnlyWhereTheWindowEnds) {
    const Rect frame{100, 0, 400, 300};
    const Rect cutAtTop{100, 100, 400, 200};
    // The sides get 32, so x runs from 68 to 532. The top is cut and stays at 100, and the bottom
    // moves from 300 to 310, the 10 allowed towards a sibling.
    EXPECT_EQ(StackLayout::childClip(cutAtTop, frame, 32, 10, false, true, std::nullopt, screen),
              Rect(68, 100, 464, 210));
    // Now the sibling is above: the top gets 10 and the free bottom 32, so y runs from 90 to 432.
    EXPECT_EQ(StackLayout::childClip(frame.offsetBy(0, 100), frame.offsetBy(0, 100), 32, 10, true, false,
                                     std::nullopt, screen),
              Rect(68, 90, 464, 342));
    // The card's clip bounds the room, and the display bounds everything.
    const Rect card{92, 92, 416, 516};
    const Rect clipped = StackLayout::childClip(frame.offsetBy(0, 100), frame.offsetBy(0, 100), 64, 64, false, false,
                                                card, screen);
    EXPECT_TRUE(StackLayout::cardClip(card).contains(clipped));
    EXPECT_EQ(StackLayout::cardClip(card), card.insetBy(cardInset, cardInset));
    // childClip may come out empty when the display lies elsewhere; displayClip may not.
    EXPECT_TRUE(StackLayout::childClip(frame, frame, 32, 32, false, false, std::nullopt, Rect(2000, 0, 10, 10))
                    .isEmpty());
    // A single margin of 5 on the three uncut sides, and none on the cut top.
    EXPECT_EQ(StackLayout::clipRect(cutAtTop, frame, 5, screen), Rect(95, 100, 410, 205));
}

TEST(StackClips, HostedPlanWithoutPolicyUsesTheDefaultRoom) {
    const auto plans = StackLayout::hostedPlan(ids, heights, box, 200, 10, screen, screen, StackLayout::shadowMargin,
                                               std::nullopt, std::nullopt);
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(plans[0].drawn, Rect(100, -100, 400, 300));
    EXPECT_EQ(plans[0].visible, Rect(100, 100, 400, 100));
    EXPECT_EQ(plans[0].shape, Rect(68, 100, 464, 132));  // cut at the top: no room there; 32 towards the sibling below
    // This child is whole, from 210 to 510, so it gets 32 above and below: 178 to 542.
    EXPECT_EQ(plans[1].shape, Rect(68, 178, 464, 364));
    // Visible from 520 to 600 and cut by the box at the bottom, so the room is added only above:
    // 488 to 600.
    EXPECT_EQ(plans[2].glideShape, Rect(68, 488, 464, 112));
    EXPECT_EQ(plans[1].viewport, (StackLayout::ChildViewport{box, std::nullopt, 32, 32, true, true}));
    // The last child has no neighbour below it.
    EXPECT_FALSE(plans[2].viewport->siblingBelow);
    EXPECT_EQ(plans[1].native, plans[1].drawn);
    EXPECT_EQ(plans[0].native, Rect(100, 0, 400, 300));  // pushed inside the visible frame
}

TEST(StackClips, HostedPlanWithAPolicy) {
    // The shipped policy clamps to the card: the box grown by the padding.
    auto plans = StackLayout::hostedPlan(ids, heights, box, 0, 10, screen, screen, StackLayout::shadowMargin,
                                         StackLayout::ShadowPolicy::shipped(), 900);
    const Rect card = box.insetBy(-8, -8);
    for (const auto& plan : plans) {
        ASSERT_TRUE(plan.viewport);
        EXPECT_EQ(plan.viewport->card, card);
        if (plan.glideShape) {
            EXPECT_TRUE(StackLayout::cardClip(card).contains(*plan.glideShape));
        }
    }
    // The child at (100, 100) grown by 64 on each side is (36, 36, 528, 428); the card's clip then
    // cuts that back.
    EXPECT_EQ(plans[0].glideShape, StackLayout::cardClip(card).intersection(Rect(36, 36, 528, 428)));
    // The last argument, 900, replaces only the x of the native frame; y and size stay as planned.
    EXPECT_EQ(plans[0].native, Rect(900, 100, 400, 300));  // moved home
    // The third child starts at 620, wholly below the box: drawn and native, but no clip.
    EXPECT_FALSE(plans[2].shape);
    EXPECT_FALSE(plans[2].glideShape);
    EXPECT_FALSE(plans[2].visible);
    // The viewport is kept even for a hidden child, so a clip can still be worked out when a glide
    // brings it into the box.
    EXPECT_TRUE(plans[2].viewport);

    // Half-gap siblings.
    plans = StackLayout::hostedPlan(ids, heights, box, 200, 10, screen, screen, 32,
                                    StackLayout::ShadowPolicy{40, std::nullopt, true, false}, std::nullopt);
    // Half of the gap of 10, so the shadows of two neighbours meet in the middle without
    // overlapping.
    EXPECT_EQ(plans[1].viewport->sibling, 5);
    // 40 at the sides and 5 above and below: x from 60 to 540, y from 205 to 515.
    EXPECT_EQ(plans[1].shape, Rect(60, 205, 480, 310));
}

TEST(StackClips, HostedPlanWithTooFewHeightsPlansWhatItCan) {
    const std::vector<double> two{300, 300};
    const auto plans =
        StackLayout::hostedPlan(ids, two, box, 0, 10, screen, screen, 32, std::nullopt, std::nullopt);
    // Three ids but two heights: the plan stops at the shorter list, and the second child then
    // counts as the last.
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_FALSE(plans[1].viewport->siblingBelow);
    EXPECT_EQ(StackLayout::legacyPlan(ids, two, box, 0, 10).size(), 2u);
    EXPECT_TRUE(StackLayout::hostedPlan(ids, {}, box, 0, 10, screen, screen, 32, std::nullopt, std::nullopt).empty());
}

TEST(StackClips, ViewportShapeFollowsTheBox) {
    const StackLayout::ChildViewport viewport{box, std::nullopt, 32, 10, true, true};
    // The box moved 50 to the right; the child sits fully in it.
    EXPECT_EQ(viewport.shape(Rect(150, 200, 400, 200), Point{150, 100}, screen), Rect(118, 190, 464, 220));
    // A child wholly above the box marks the box's bottom-left corner; one below marks its top.
    EXPECT_EQ(viewport.shape(Rect(100, -300, 400, 300), Point{100, 100}, screen), Rect(100, 599, 1, 1));
    EXPECT_EQ(viewport.shape(Rect(100, 700, 400, 300), Point{100, 100}, screen), Rect(100, 100, 1, 1));
}

TEST(StackClips, GlideClips) {
    const StackLayout::ChildPlan withViewport(1, Rect(100, 100, 400, 300), Rect(100, 100, 400, 300),
                                              Rect(100, 100, 400, 300), std::nullopt, screen,
                                              StackLayout::ChildViewport{box, std::nullopt, 0, 0, false, false});
    // With no shadow room the glide shape is the visible rectangle itself.
    EXPECT_EQ(withViewport.glideShape, withViewport.visible);
    EXPECT_EQ(withViewport.shape, Rect(100, 100, 400, 300));
    // Travel of 100 down, box in place: the window's lower part is cut by the box.
    EXPECT_EQ(StackLayout::glideClip(withViewport, Point{0, 100}, Point{0, 0}, Point{100, 100}, screen),
              Rect(100, 200, 400, 300));

    const StackLayout::ChildPlan shapeOnly(2, Rect(0, 0, 100, 100), std::nullopt, Rect(0, 0, 100, 100),
                                           Rect(10, 10, 50, 50), screen, std::nullopt);
    // Without a viewport the stored shape is simply shifted by the travel, from x 10 to 40.
    EXPECT_EQ(StackLayout::glideClip(shapeOnly, Point{30, 0}, Point{0, 0}, Point{}, screen), Rect(40, 10, 50, 50));

    // Neither a viewport nor a glide shape: the drawn frame moved once by the travel.
    const StackLayout::ChildPlan nothing(3, Rect(100, 100, 100, 100), std::nullopt, Rect(100, 100, 100, 100),
                                         std::nullopt, screen, std::nullopt);
    EXPECT_FALSE(nothing.shape);
    EXPECT_EQ(StackLayout::glideClip(nothing, Point{50, 0}, Point{0, 0}, Point{}, screen), Rect(150, 100, 100, 100));

    // Shifted wholly off the left edge, the clip falls back to the display's corner point.
    EXPECT_EQ(StackLayout::glideClip(Rect(0, 0, 100, 100), Point{-200, 0}, Point{0, 0}, screen), Rect(0, 0, 1, 1));
}

TEST(StackClips, RideParkAndNative) {
    // Start and end of the travel coincide, so there is no progress to divide by; the result is
    // the destination.
    EXPECT_EQ(StackLayout::rideOrigin({0, 0}, {100, 50}, {10, 10}, {10, 10}, {0, 0}), (Point{100, 50}));
    // Progress is measured along the travel: 50 of 200 is a quarter, and the 70 points sideways do
    // not count. A quarter of (100, 50) is (25, 12.5).
    EXPECT_EQ(StackLayout::rideOrigin({0, 0}, {100, 50}, {0, 0}, {200, 0}, {50, 70}), (Point{25, 12.5}));
    // Progress is held between 0 and 1, so moving backwards or overshooting does not carry the
    // window past either end.
    EXPECT_EQ(StackLayout::rideOrigin({0, 0}, {100, 50}, {0, 0}, {200, 0}, {-50, 0}), (Point{0, 0}));
    EXPECT_EQ(StackLayout::rideOrigin({0, 0}, {100, 50}, {0, 0}, {200, 0}, {500, 0}), (Point{100, 50}));

    // From 1438 two points still show on a screen 1440 wide, and that passes; two and a half do
    // not.
    EXPECT_TRUE(StackLayout::parkFrameIsSafe(Rect(1438, 0, 800, 600), screen, 1, 1));
    EXPECT_FALSE(StackLayout::parkFrameIsSafe(Rect(1437.5, 0, 800, 600), screen, 1, 1));
    EXPECT_TRUE(StackLayout::parkFrameIsSafe(Rect(1440, 0, 800, 600), screen, 1, 1));

    EXPECT_EQ(StackLayout::nativeFrame(Rect(100, 100, 50, 50), screen), Rect(100, 100, 50, 50));
    // Wider than the display, so it cannot fit: its left edge is brought to 0 and its size is
    // kept.
    EXPECT_EQ(StackLayout::nativeFrame(Rect(-100, 50, 2000, 50), Rect(0, 25, 1440, 875)), Rect(0, 50, 2000, 50));
    // The right edge comes back to 1440 and the bottom to 900, which puts the origin at 1340, 800.
    EXPECT_EQ(StackLayout::nativeFrame(Rect(1400, 880, 100, 100), Rect(0, 25, 1440, 875)), Rect(1340, 800, 100, 100));
}

TEST(StackClips, LegacyPlanPlacesWholeChildrenOnly) {
    const auto placed = StackLayout::legacyPlan(ids, std::vector<double>{250, 250, 250}, box, 0.5, 0);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].placed, Rect(100, 99.5, 400, 250));  // within a point of the box
    EXPECT_EQ(placed[1].placed, Rect(100, 349.5, 400, 250));
    // It would span 599.5 to 849.5, far past the end of the box at 600, so it is not placed.
    EXPECT_EQ(placed[2].placed, std::nullopt);
}

TEST(ShadowPolicy, ParsesFiniteMarginsOnly) {
    using P = StackLayout::ShadowPolicy;
    struct Row {
        const char* text;
        std::optional<P> expected;
    };
    // A sibling part of -1 means half the gap and leaves the sibling margin empty; a negative
    // first part is refused. Clamping to the card is on unless noclamp is given, while the word
    // legacy turns it off. Numbers must fill their whole piece, so a space or a stray letter
    // refuses the text, and so do infinity and NaN.
    const Row rows[] = {
        {"legacy", P{32, 32, false, false}},
        {"64:-1", P{64, std::nullopt, true, true}},
        {"64:-1:noclamp", P{64, std::nullopt, true, false}},
        {"64:32:clamp", P{64, 32, false, true}},
        {"0:0", P{0, 0, false, true}},
        {"64::20", P{64, 20, false, true}},  // empty pieces are dropped
        {"64:32:maybe", std::nullopt},
        {"-1:32", std::nullopt},
        {"64", std::nullopt},
        {"64:32:clamp:x", std::nullopt},
        {"inf:32", std::nullopt},
        {"64:nan", std::nullopt},
        {"64:-inf", std::nullopt},
        {" 64:32", std::nullopt},
        {"64:32 ", std::nullopt},
        {"6x:32", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(P::parse(row.text), row.expected);
    }
    EXPECT_EQ(P::shipped(), (P{64, 64, false, true}));
    EXPECT_EQ(P::legacy(20), (P{20, 20, false, false}));
    // With neither a sibling margin nor the half-gap flag, the outer margin of 40 applies.
    EXPECT_EQ((P{40, std::nullopt, false, true}).siblingMargin(10), 40);
    // The half-gap flag wins over the explicit 12: half of 10 is 5.
    EXPECT_EQ((P{40, 12, true, true}).siblingMargin(10), 5);
}

}  // namespace stack_clips_tests
