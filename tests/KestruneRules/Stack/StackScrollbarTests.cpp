/*
 * Pins down the scrollbar arithmetic of a stacked column with plain rectangles and numbers. The
 * card is the column inset by 4, the gutter lies along its right edge and the track lies inside
 * the gutter, so a change to the card moves all three. The thumb, drag, page and snap cases turn
 * scroll offsets into track positions and back, with offsets held between 0 and the longest
 * scroll.
 */
#include "KestruneRules/Stack/StackScrollbar.hpp"
#include "tests/KestruneRules/Strip/StripFixtures.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace stack_scrollbar_tests {

using namespace kestrune;

TEST(StackScrollbar, CardGutterTrackAndSlot) {
    const Rect column{0, 0, 400, 400};
    EXPECT_EQ(StackScrollbar::backdrop(column), Rect(4, 4, 392, 392));
    EXPECT_EQ(StackScrollbar::gutter(column), Rect(370, 16, 26, 368));
    const Rect track = StackScrollbar::track(column, StackScrollbar::thickness);
    EXPECT_EQ(track, Rect(384, 16, 8, 368));
    EXPECT_EQ(track.maxX(), StackScrollbar::backdrop(column).maxX() - 4);
    EXPECT_EQ(StackScrollbar::slot(track, false), Rect(384, 16, 8, 368));
    // The wide slot grows leftwards only: 380 + 12 and 384 + 8 both end at 392, so the right edge
    // stays put.
    EXPECT_EQ(StackScrollbar::slot(track, true), Rect(380, 16, 12, 368));

    // Narrow and short columns never give a negative gutter.
    EXPECT_EQ(StackScrollbar::gutter(Rect(0, 0, 20, 400)).width(), 4);
    // The card spans just 4 to 16 here and its gutter is 4 wide, so the requested thickness of 8
    // is cut to 4.
    EXPECT_EQ(StackScrollbar::track(Rect(0, 0, 20, 400), 8), Rect(12, 16, 4, 368));
    for (double width : {16.0, 10.0}) {
        const Rect g = StackScrollbar::gutter(Rect(0, 0, width, 20));
        EXPECT_EQ(g.size.width, 0);
        EXPECT_EQ(g.size.height, 0);
    }
}

TEST(StackScrollbar, PlacementStaysOnTheVisibleCard) {
    const Rect display{0, 0, 1440, 900};
    const auto home = StackScrollbar::placement(Rect(100, 100, 400, 400), display);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->track, Rect(484, 116, 8, 368));
    EXPECT_EQ(StackScrollbar::placement(Rect(2000, 100, 400, 400), display), std::nullopt);
    EXPECT_EQ(StackScrollbar::placement(Rect(1436, 100, 400, 400), display), std::nullopt);  // card only touches

    // The card runs 200 points past the right edge: the scrollbar moves left onto what is still shown.
    const auto cut = StackScrollbar::placement(Rect(1240, 100, 400, 400), display);
    ASSERT_TRUE(cut);
    // The track keeps its usual 4 points from the visible edge: 1428 + 8 = 1436.
    EXPECT_EQ(cut->track, Rect(1440 - 12, 116, 8, 368));
    EXPECT_EQ(cut->gutter, Rect(1414, 116, 26, 368));

    const Rect rest = StackScrollbar::track(Rect(100, 100, 400, 400), 8);
    // The 60 is how far the track has moved from its resting place, 544 - 484.
    EXPECT_EQ(StackScrollbar::ridePlacement(Rect(160, 100, 400, 400), rest),
              (StackScrollbar::Ride{StackScrollbar::gutter(Rect(160, 100, 400, 400)), 60}));
}

TEST(StackScrollbar, Thumb) {
    const Rect track{0, 0, 8, 300};
    // 612 points in a viewport of 600 overflow by 12, which is too little for a thumb.
    EXPECT_EQ(StackScrollbar::thumb(track, 0, 612, 600, 24, 8), std::nullopt);
    EXPECT_EQ(StackScrollbar::thumb(track, 0, 1200, 0, 24, 8), std::nullopt);
    EXPECT_EQ(StackScrollbar::thumb(Rect(0, 0, 8, 0), 0, 1200, 600, 24, 8), std::nullopt);
    // The length 300 * 600 / 1200 = 150 leaves 150 of travel. Offset 300 is half of the 600 that
    // can be scrolled, so the thumb starts at 75.
    EXPECT_EQ(StackScrollbar::thumb(track, 300, 1200, 600, 24, 8), Rect(0, 75, 8, 150));
    EXPECT_EQ(StackScrollbar::thumb(track, 9000, 1200, 600, 24, 12), Rect(-4, 150, 12, 150));
    // The proportional length would be 1.8, so the minimum of 24 applies. A minimum of 500 is in
    // turn capped at the track's 300.
    EXPECT_EQ(StackScrollbar::thumb(track, 0, 100000, 600, 24, 8), Rect(0, 0, 8, 24));
    EXPECT_EQ(StackScrollbar::thumb(track, 0, 1200, 600, 500, 8), Rect(0, 0, 8, 300));
}

TEST(StackScrollbar, DragPageAndSnap) {
    const Rect track{0, 0, 8, 300};
    // 75 points of a 150-point travel are half of the 600 scrollable points.
    EXPECT_EQ(StackScrollbar::dragOffset(0, 75, track, 150, 1200, 600), 300);
    EXPECT_EQ(StackScrollbar::dragOffset(100, -1000, track, 150, 1200, 600), 0);
    EXPECT_EQ(StackScrollbar::dragOffset(100, 1000, track, 150, 1200, 600), 600);
    EXPECT_EQ(StackScrollbar::dragOffset(700, 0, track, 300, 1200, 600), 600);  // no travel: clamped start
    EXPECT_EQ(StackScrollbar::dragOffset(50, 10, track, 150, 500, 600), 0);
    EXPECT_EQ(StackScrollbar::dragOffset(std::numeric_limits<double>::quiet_NaN(), 10, track, 150, 1200, 600), 0);

    const std::vector<double> tops{0, 300, 600, 900};
    EXPECT_EQ(StackScrollbar::pageOffset(tops, 900, true, 700), 700);
    EXPECT_EQ(StackScrollbar::pageOffset(tops, 0, false, 700), 0);
    EXPECT_EQ(StackScrollbar::pageOffset(tops, 300.4, true, 700), 600);
    // 300.4 counts as resting at 300, so paging up goes on to 0.
    EXPECT_EQ(StackScrollbar::pageOffset(tops, 300.4, false, 700), 0);
    EXPECT_EQ(StackScrollbar::pageOffset(tops, 450, false, 700), 300);
    EXPECT_EQ(StackScrollbar::pageOffset(tops, 0, true, -5), 0);

    EXPECT_EQ(StackScrollbar::snapped(150, tops, 700), 0);  // halfway: the upper one
    EXPECT_EQ(StackScrollbar::snapped(160, tops, 700), 300);
    EXPECT_EQ(StackScrollbar::snapped(690, tops, 700), 700);  // the bottom end is a resting place
    // 650 is halfway between 600 and the limit 700, and the upper one wins again. The top at 900
    // lies past the limit.
    EXPECT_EQ(StackScrollbar::snapped(650, tops, 700), 600);
    EXPECT_EQ(StackScrollbar::snapped(50, {}, 700), 700);
    EXPECT_EQ(StackScrollbar::snapped(-20, tops, -5), 0);
}

}  // namespace stack_scrollbar_tests
