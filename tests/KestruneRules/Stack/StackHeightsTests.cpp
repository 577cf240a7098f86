/*
 * These tests check how a column's length is shared among its stacked children and how the result
 * is scrolled. childHeights gives the exact shares, fitChildHeights turns them into whole points,
 * and the sizes that windows really took are then fed back to decide how many children fit.
 * Scrolling treats the column as a strip laid on its side, so bounds, reveal and snap work on the
 * tops of the children. Out-of-range indexes, empty lists and non-finite lengths are given defined
 * answers throughout.
 */
#include "KestruneRules/Stack/StackLayout.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace stack_heights_tests {

using namespace kestrune;

using Child = StackLayout::Child;
using Answer = std::optional<StackLayout::HeightAnswer>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The centering mode is deliberately not the one a stack uses, so the columnStrip test can show
// that it is overridden.
StripLayout::Configuration stackConfiguration(double gap = 0) {
    return StripLayout::Configuration{gap, 30, 30, 40, 0.6, 0.05, 1, CenteringMode::alwaysCenter,
                                      PeekTailMode::park, 360};
}

TEST(StackBox, CardAndContentBox) {
    const Rect column{100, 50, 400, 600};
    // The card lies 4 points inside the column and the content box another 8, so 12 on each side
    // take 24 from the length.
    EXPECT_EQ(StackLayout::card(column), Rect(104, 54, 392, 592));
    // The insets are the same whether or not the children overflow, so content does not jump when
    // scrolling becomes possible.
    for (bool overflows : {false, true}) {
        EXPECT_EQ(StackLayout::contentBox(column, overflows), Rect(112, 62, 376, 576));
        EXPECT_EQ(StackLayout::mainInset(overflows), 24);
    }
    // Taking 24 from 10 would leave a negative size; the box is held at one point each way.
    EXPECT_EQ(StackLayout::contentBox(Rect(0, 0, 10, 10), false), Rect(12, 12, 1, 1));
    // No children gives a share of 1 instead of a division by zero.
    EXPECT_EQ(StackLayout::defaultShare(0), 1);
    EXPECT_EQ(StackLayout::defaultShare(1), 1);
    EXPECT_EQ(StackLayout::defaultShare(4), 0.25);
}

TEST(StackHeights, ChildHeightsShareTheColumn) {
    struct Row {
        const char* what;
        std::vector<Child> children;
        double column, gap;
        std::vector<double> expected;
    };
    // A child is an id, an optional fraction and a minimum height. A fraction is taken of the
    // column plus one gap, less that gap: 0.25 of 610 is 152.5, less 10 is 142.5, and the flexible
    // child gets the other 447.5 of 590. A lone child ignores its fraction. Where the minimum
    // exceeds the equal share, as 400 does over 200, it is fixed first and the remaining 200 is
    // split again. In the last row sharing by weight would give the second child about 214, below
    // its 250, so it is fixed too and the first gets 350.
    const Row rows[] = {
        {"none", {}, 600, 10, {}},
        {"one taller than the column", {{1, {}, 900}}, 600, 10, {900}},
        {"one fills", {{1, 0.3, 0}}, 600, 10, {600}},
        {"two equal", {{1, {}, 0}, {2, {}, 0}}, 600, 10, {295, 295}},
        {"a quarter and the rest", {{1, 0.25, 0}, {2, {}, 0}}, 600, 10, {142.5, 447.5}},
        {"minimums overflow", {{1, {}, 400}, {2, {}, 300}}, 600, 10, {400, 300}},
        {"a floor above its share", {{1, {}, 400}, {2, {}, 0}, {3, {}, 0}}, 620, 10, {400, 100, 100}},
        // No flexible child: weights 295 and 600 share 590.
        {"fractions only", {{1, 0.5, 0}, {2, 1.0, 0}}, 600, 10, {590.0 * 295 / 895, 590.0 * 600 / 895}},
        // The fraction leaves too little for the flexible child: everyone shares by weight (540 and 300).
        {"fraction crowds the rest", {{1, 0.9, 0}, {2, {}, 200}}, 600, 0, {600.0 * 540 / 840, 600.0 * 300 / 840}},
        {"then a floor above its share", {{1, 0.9, 0}, {2, {}, 250}}, 600, 0, {350, 250}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto heights = StackLayout::childHeights(row.children, row.column, row.gap);
        ASSERT_EQ(heights.size(), row.expected.size());
        for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_DOUBLE_EQ(heights[i], row.expected[i]) << i;
    }
    const std::vector<double> overflowing{400, 300};
    EXPECT_FALSE(StackLayout::fits(overflowing, 600, 10));
    // 295 + 10 + 295 is exactly 600, and an exact fit counts as fitting.
    EXPECT_TRUE(StackLayout::fits(std::vector<double>{295, 295}, 600, 10));
    EXPECT_TRUE(StackLayout::fits(std::vector<double>{}, 0, 10));
}

TEST(StackHeights, WholePointHeightsFillTheFlooredLength) {
    const std::vector<Child> three{{1, {}, 0}, {2, {}, 0}, {3, {}, 0}};
    // A third of 100 is 33.33. Rounding down leaves one point over, and as the fractional parts
    // are equal it goes to the first child.
    EXPECT_EQ(StackLayout::fitChildHeights(three, 100, 0), (std::vector<double>{34, 33, 33}));
    // 100.9 floors to 100; gaps of 5 leave 90 to share.
    EXPECT_EQ(StackLayout::fitChildHeights(three, 100.9, 5), (std::vector<double>{30, 30, 30}));
    // The larger fractional part gets the spare point.
    const std::vector<Child> uneven{{1, 0.3, 0}, {2, {}, 0}};
    // The exact shares are 30.3 and 70.7; rounded down they make 100, and the spare point goes to
    // the child that lost 0.7.
    const auto heights = StackLayout::fitChildHeights(uneven, 101, 0);
    EXPECT_EQ(heights[0] + heights[1], 101);
    EXPECT_EQ(heights, (std::vector<double>{30, 71}));
    // Minimums round up before they are laid out.
    EXPECT_EQ(StackLayout::fitChildHeights(std::vector<Child>{{1, {}, 60.2}, {2, {}, 60.2}}, 100, 0),
              (std::vector<double>{61, 61}));
    EXPECT_TRUE(StackLayout::fitChildHeights({}, 100, 5).empty());
}

// Converting a NaN, an infinity or a too large double to an integer is undefined behaviour in C++,
// so such lengths must be caught before rounding.
TEST(StackHeights, NonFiniteLengthsNeverReachAnInteger) {
    const std::vector<Child> three{{1, {}, 0}, {2, {}, 0}, {3, {}, 0}};
    for (double column : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(column);
        const auto heights = StackLayout::fitChildHeights(three, column, 0);
        // For these lengths only the number of heights is fixed, not their values.
        EXPECT_EQ(heights.size(), 3u);
    }
    EXPECT_EQ(StackLayout::fitChildHeights(three, kNaN, 0), (std::vector<double>{1, 1, 1}));
    // A finite minimum can also be beyond any integer type.
    const std::vector<Child> huge{{1, {}, 1e300}, {2, {}, 0}};
    EXPECT_EQ(StackLayout::fitChildHeights(huge, kInf, 0).size(), 2u);
}

TEST(StackHeights, RealHeightsAndTheFittingPrefix) {
    const std::vector<double> planned{300, 300, 300};
    // Each answer pairs the height asked for with the height the window took. It counts only if
    // the height asked for is the planned one, so the answer for 250 is ignored. Taking 312 is
    // accepted as real, but 313 is over the limit of 12 extra points and the plan stands.
    const std::vector<Answer> real{StackLayout::HeightAnswer{300, 313}, StackLayout::HeightAnswer{300, 312},
                                   StackLayout::HeightAnswer{250, 250}};
    EXPECT_EQ(StackLayout::realHeights(planned, real, 0.0001), (std::vector<double>{300, 312, 300}));
    // A missing answer keeps the plan, the list of answers may be shorter than the plan, and a
    // reported height of 0 is raised to 1.
    EXPECT_EQ(StackLayout::realHeights(planned, std::vector<Answer>{std::nullopt, StackLayout::HeightAnswer{300, 0}},
                                       0.0001),
              (std::vector<double>{300, 1, 300}));

    const std::vector<Child> one{{1, {}, 0}};
    EXPECT_EQ(StackLayout::fittingPrefix(one, 600, 0, {}), 1);
    EXPECT_EQ(StackLayout::fittingPrefix({}, 600, 0, {}), 0);
    const std::vector<Child> tall{{1, {}, 500}, {2, {}, 500}, {3, {}, 500}};
    // Even a first child that leaves no room for a second is kept, so a column with children does
    // not end up empty.
    EXPECT_EQ(StackLayout::fittingPrefix(tall, 600, 0, {}), 1);  // never 0
    EXPECT_EQ(StackLayout::fittingPrefix(tall, 1000, 0, {}), 2);
    EXPECT_EQ(StackLayout::fittingPrefix(tall, 1500, 0, {}), 3);
    // A window that took 10 points more than planned pushes the last one out.
    const std::vector<Child> even{{1, {}, 0}, {2, {}, 0}, {3, {}, 0}};
    const std::vector<Answer> taller{StackLayout::HeightAnswer{200, 210}};
    // Three children are planned at 200 each; with the first at 210 the sum is 610, more than the
    // column's 600.
    EXPECT_EQ(StackLayout::fittingPrefix(even, 600, 0, taller), 2);
}

TEST(StackHeights, AnswersRangesFractionsAndTheFullHeightToggle) {
    using A = StackLayout::SizeAnswer;
    EXPECT_EQ(StackLayout::fitSizeAnswer(300, 300.00005), A::exact);
    EXPECT_EQ(StackLayout::fitSizeAnswer(300, 300.5), A::real);
    EXPECT_EQ(StackLayout::fitSizeAnswer(300, 312), A::real);
    // Up to 12 points over is the window's real size; beyond that it is taken as the window's
    // minimum, which the next layout has to respect.
    EXPECT_EQ(StackLayout::fitSizeAnswer(300, 312.5), A::minimum);
    // sizeAnswer is looser than fitSizeAnswer: one whole point of difference still counts as
    // exact.
    EXPECT_EQ(StackLayout::sizeAnswer(300, 301), A::exact);
    EXPECT_EQ(StackLayout::sizeAnswer(300, 290), A::real);

    // An overflow of up to 12 points is not worth scrolling. Beyond that the whole overflow
    // counts, 12.5 and not 0.5.
    EXPECT_EQ(StackLayout::scrollRange(612, 600), 0);
    EXPECT_EQ(StackLayout::scrollRange(612.5, 600), 12.5);

    // The inverse of the share rule in childHeights: (142.5 + 10) / 610 is 0.25. A column without
    // length or a non-finite height gives one half, and other results are held between 0 and 1.
    EXPECT_EQ(StackLayout::fraction(300, 0, 10), 0.5);
    EXPECT_EQ(StackLayout::fraction(kNaN, 600, 10), 0.5);
    EXPECT_EQ(StackLayout::fraction(kInf, 600, 10), 0.5);
    EXPECT_EQ(StackLayout::fraction(142.5, 600, 10), 0.25);
    EXPECT_EQ(StackLayout::fraction(5000, 600, 10), 1);
    EXPECT_EQ(StackLayout::fraction(-50, 600, 10), 0);

    // Twice on a child without a fraction: full height, then back to the equal share.
    const auto first = StackLayout::fullHeightToggle(std::nullopt, 0.5, std::nullopt, false);
    // The saved fraction is empty because the child had none, so the separate flag is what records
    // that there is something to go back to.
    EXPECT_EQ(first, (StackLayout::FullHeightToggle{1.0, std::nullopt, true}));
    const auto second = StackLayout::fullHeightToggle(first.fraction, 0.5, first.savedFraction, first.hasSavedFraction);
    EXPECT_EQ(second, (StackLayout::FullHeightToggle{std::nullopt, std::nullopt, false}));
    EXPECT_EQ(StackLayout::fullHeightToggle(0.3, 0.5, std::nullopt, false),
              (StackLayout::FullHeightToggle{1.0, 0.3, true}));
    // A child whose equal share is already the whole column has nothing to toggle, so nothing is
    // saved.
    EXPECT_EQ(StackLayout::fullHeightToggle(std::nullopt, 1.0, std::nullopt, false),
              (StackLayout::FullHeightToggle{}));
}

TEST(StackScrolling, BoundsRevealAndSnap) {
    const auto config = stackConfiguration();
    const std::vector<double> three{300, 300, 300};
    EXPECT_EQ(StackLayout::bounds(three, 400, config), (StripLayout::Bounds{0, 500}));
    // Revealing scrolls only as far as needed: the child's bottom at 900, less the 400 shown, is
    // 500.
    EXPECT_EQ(StackLayout::revealOffset(three, 2, 0, 400, config), 500);
    // From the revealed 500 it snaps on to the child's own top at 600, which may lie beyond the
    // scroll bound of 500.
    EXPECT_EQ(StackLayout::snappedOffset(three, 2, 0, 400, config), 600);
    EXPECT_EQ(StackLayout::revealOffset(three, 0, 500, 400, config), 0);
    // An index outside the list leaves the offset as it was.
    EXPECT_EQ(StackLayout::revealOffset(three, 5, 123, 400, config), 123);
    EXPECT_EQ(StackLayout::revealOffset(three, -1, 123, 400, config), 123);

    // Overflowing by 10 points does not scroll.
    EXPECT_EQ(StackLayout::bounds(std::vector<double>{300, 300}, 590, config), (StripLayout::Bounds{0, 0}));

    // A child taller than the column is shown from its top.
    EXPECT_EQ(StackLayout::revealOffset(std::vector<double>{200, 700, 200}, 1, 0, 400, config), 200);

    // Snapping: 0.4 past a top stays, 0.6 past moves on. Out of range uses the offset itself.
    const std::vector<double> tall{300, 300, 300, 300};
    // The tops are 0, 300, 600 and 900. An offset past a top by more than half a point goes to the
    // next one, and one beyond the last top, like 5000, goes to the last.
    EXPECT_EQ(StackLayout::snappedOffset(tall, 9, 300.4, 400, config), 300);
    EXPECT_EQ(StackLayout::snappedOffset(tall, 9, 300.6, 400, config), 600);
    EXPECT_EQ(StackLayout::snappedOffset(tall, 9, 5000, 400, config), 900);
    EXPECT_EQ(StackLayout::snappedOffset({}, 0, 50, 400, config), 0);

    EXPECT_EQ(StackLayout::tops(std::vector<double>{100, 50, 20}, 8), (std::vector<double>{0, 108, 166}));
}

TEST(StackScrolling, ColumnStripIsAnEdgePackedStripWithoutOuterGaps) {
    const std::vector<std::uint32_t> ids{7, 8, 9};
    const std::vector<double> heights{100, 200};
    const auto column = StackLayout::columnStrip(ids, heights, 8, 30, 250, stackConfiguration(10));
    // Three ids but two heights give two slots, as pairing stops at the shorter list.
    ASSERT_EQ(column.strip.slots.size(), 2u);
    EXPECT_EQ(column.strip.slots[1].id, 8u);
    // The strip runs sideways, so a child's top becomes its x and its height becomes its width:
    // 100 plus the gap of 10 is 110.
    EXPECT_EQ(column.strip.slots[1].canvasX, 110);
    EXPECT_EQ(column.strip.slots[1].width, 200);
    EXPECT_EQ(column.strip.focusedID, 8u);
    EXPECT_EQ(column.strip.scrollOffset, 30);
    EXPECT_EQ(column.configuration.centeringMode, CenteringMode::edgePacked);
    EXPECT_EQ(column.configuration.outerGapHorizontal, 0);
    EXPECT_EQ(column.configuration.outerGapVertical, 0);
    EXPECT_EQ(column.configuration.innerGap, 10);
    // The column's length becomes the display's width, and the cross direction needs only one
    // point.
    EXPECT_EQ(column.display.visibleFrameTopLeftCG, Rect(0, 0, 250, 1));
    // A negative length is raised to one point, so the strip never gets a display without area.
    EXPECT_EQ(StackLayout::columnStrip(ids, heights, {}, 0, -5, stackConfiguration()).display.fullFrameTopLeftCG,
              Rect(0, 0, 1, 1));
}

TEST(StackScrolling, ShownChildren) {
    const std::vector<double> heights{300, 300, 300};
    // The view covers 100 to 500 and the child 300 to 600, so 200 points of it show.
    EXPECT_EQ(StackLayout::shownExtent(heights, 1, 100, 400, 0), 200);
    EXPECT_EQ(StackLayout::shownExtent(heights, 2, 100, 400, 0), 0);
    EXPECT_EQ(StackLayout::shownExtent(heights, 3, 100, 400, 0), 0);
    EXPECT_EQ(StackLayout::shownExtent(heights, -1, 100, 400, 0), 0);

    // At offset 0 in 400 points: the first is whole, 100 points of the second show.
    EXPECT_EQ(StackLayout::shownChild(2, heights, 0, 400, 0, 100), 1);
    // With 150 points required, the second child's 100 are too few and the choice falls back to
    // the first.
    EXPECT_EQ(StackLayout::shownChild(2, heights, 0, 400, 0, 150), 0);
    EXPECT_EQ(StackLayout::shownChild(2, heights, 0, 0, 0, 100), std::nullopt);

    EXPECT_EQ(StackLayout::arrivalChild(std::nullopt, heights, 0, 700, 0, 50), 0);
    EXPECT_EQ(StackLayout::arrivalChild(2, heights, 0, 400, 0, 100), 1);
    EXPECT_EQ(StackLayout::arrivalChild(2, heights, 0, 0, 0, 100), 2);  // nothing shown: the target itself
    // The smallest 64-bit index must not overflow when distances to it are worked out; it ends at
    // the first child.
    EXPECT_EQ(StackLayout::arrivalChild(std::numeric_limits<std::int64_t>::min(), heights, 0, 400, 0, 100), 0);
}

TEST(StackPlacement, WholeColumnsAndTheGate) {
    const StackLayout::StackMap stackOf{{1, StackID("a")}, {2, StackID("a")}, {3, StackID("b")}, {4, StackID("b")}};
    // Window 1 brings in its stack mate 2, while 9 belongs to no stack and stands for itself.
    EXPECT_EQ(StackLayout::wholeColumns({1, 9}, stackOf), (std::set<std::uint32_t>{1, 2, 9}));
    EXPECT_EQ(StackLayout::wholeColumns({9}, stackOf), (std::set<std::uint32_t>{9}));
    using G = StackLayout::PlacementGate;
    EXPECT_EQ(StackLayout::placementGate(2, {}, {1}, stackOf), G::hold);  // its stack mate was backed off
    // The second argument is looked at first: a window listed there is native even though its
    // stack is held.
    EXPECT_EQ(StackLayout::placementGate(2, {2}, {1}, stackOf), G::native);
    // Holding one stack does not touch windows of another.
    EXPECT_EQ(StackLayout::placementGate(3, {}, {1}, stackOf), G::present);
    // A window without a stack is held only on its own account.
    EXPECT_EQ(StackLayout::placementGate(9, {}, {9}, stackOf), G::hold);
}

}  // namespace stack_heights_tests
