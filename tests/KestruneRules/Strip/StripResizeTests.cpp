/*
 * Checks two sets of resizing rules with plain numbers and no windows. The StripResize cases turn
 * a drag into a clamped extent and then into the shift each neighbour takes. The
 * WindowSizePresetCycler cases go from a raw list of fractions to a cleaned one, then to the
 * preset chosen for a direction, and last to an extent in points. The calls are static and share
 * no state, so each expectation stands alone.
 */
#include "KestruneRules/Strip/StripResize.hpp"
#include "KestruneRules/Strip/WindowSizePresetCycler.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace strip_resize_tests {

using namespace kestrune;

using Direction = WindowSizePresetCycler::Direction;
using Fractions = std::vector<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(StripResize, PreviewExtent) {
    // The flag turns the drag round: -50 grows 600 to 650 when it is true and shrinks it to 550
    // when false.
    EXPECT_EQ(StripResize::previewExtent(600.0, -50.0, 1.0, true, 100.0, 2000.0), 650);
    EXPECT_EQ(StripResize::previewExtent(600.0, -50.0, 1.0, false, 100.0, 2000.0), 550);
    // The drag is divided by the scale before it is added, so 10 / 2 gives 605.
    EXPECT_EQ(StripResize::previewExtent(600.0, 10.0, 2.0, false, 100.0, 2000.0), 605);
    EXPECT_EQ(StripResize::previewExtent(600.0, 0.01, 0.0, false, 100.0, 2000.0), 700);  // scale 0 divides by 1e-4
    EXPECT_EQ(StripResize::previewExtent(600.0, 5000.0, 1.0, false, 100.0, 2000.0), 2000);
    EXPECT_EQ(StripResize::previewExtent(600.0, -5000.0, 1.0, false, 100.0, 2000.0), 100);
    // When the bounds cross, the lower one wins whichever way the drag goes.
    for (double drag : {-500.0, 0.0, 500.0}) {
        EXPECT_EQ(StripResize::previewExtent(600.0, drag, 1.0, false, 400.0, 300.0), 400);
    }
    EXPECT_EQ(StripResize::previewExtent(600.0f, 10.0f, 1.0f, false, 100.0f, 2000.0f), 610.0f);
    // A drag that is not a number falls to the lower bound instead of spreading NaN into the
    // result.
    EXPECT_EQ(StripResize::previewExtent(600.0, kNaN, 1.0, false, 100.0, 2000.0), 100);
}

TEST(StripResize, NeighbourShift) {
    for (std::int64_t i = 0; i < 5; ++i) {
        // The boundary index 2 belongs to the leading side: 0 to 2 move by -40 when the flag is
        // true, 3 and 4 by 40 when it is false.
        EXPECT_EQ(StripResize::neighborShift(i, 2, 40.0, true), i <= 2 ? -40 : 0) << i;
        EXPECT_EQ(StripResize::neighborShift(i, 2, 40.0, false), i > 2 ? 40 : 0) << i;
    }
    EXPECT_EQ(StripResize::neighborShift(0, 2, 7, true), -7);
    // The smallest int has no positive counterpart, so its negation must saturate at the largest
    // int.
    EXPECT_EQ(StripResize::neighborShift(0, 2, std::numeric_limits<int>::min(), true),
              std::numeric_limits<int>::max());
}

TEST(WindowSizePresets, NormalisedAndEffectiveFractions) {
    // Values outside the range above 0 up to 1 are dropped, the rest sorted, and near equals
    // merged: 0.50005 folds into 0.5.
    EXPECT_EQ(WindowSizePresetCycler::normalizedFractions(Fractions{0.5, 0.50005, 1.2, 0, -0.3, 0.25}),
              (Fractions{0.25, 0.5}));
    // A gap of 0.0002 is enough to keep two presets apart, and 1 itself is allowed.
    EXPECT_EQ(WindowSizePresetCycler::normalizedFractions(Fractions{1, kNaN, 0.7, 0.7002}), (Fractions{0.7, 0.7002, 1}));
    const Fractions defaults{0.33, 0.5, 0.66, 0.9};
    EXPECT_EQ(WindowSizePresetCycler::effectiveFractions({}), defaults);
    EXPECT_EQ(WindowSizePresetCycler::effectiveFractions(Fractions{1.5, 0}), defaults);
}

TEST(WindowSizePresets, TargetFractionAndExtent) {
    struct Row {
        double current;
        Direction direction;
        double expected;
    };
    // Up and down stop at the ends of the list, so 0.95 up falls back to 0.9, while next wraps
    // from 0.9 to 0.33. An unknown current size goes to the end that the direction points at.
    const Row rows[] = {
        {0.5, Direction::up, 0.66},     {0.50005, Direction::up, 0.66}, {0.95, Direction::up, 0.9},
        {0.2, Direction::down, 0.33},   {0.5, Direction::down, 0.33},   {0.9, Direction::next, 0.33},
        {0.4, Direction::next, 0.5},    {kNaN, Direction::up, 0.9},     {kNaN, Direction::down, 0.33},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.current);
        EXPECT_EQ(WindowSizePresetCycler::targetFraction(row.current, {}, row.direction), row.expected);
    }
    EXPECT_EQ(WindowSizePresetCycler::targetFraction(0.5, Fractions{0.25, 0.75}, Direction::up), 0.75);

    EXPECT_EQ(WindowSizePresetCycler::targetExtent(500, 0, 400, {}, Direction::up), std::nullopt);
    EXPECT_EQ(WindowSizePresetCycler::targetExtent(kNaN, 1000, 400, {}, Direction::up), std::nullopt);
    EXPECT_EQ(WindowSizePresetCycler::targetExtent(500, std::numeric_limits<double>::infinity(), 0, {}, Direction::up),
              std::nullopt);
    // 500 of 1000 is 0.5, and down picks 0.33; the resulting 330 is then raised to the minimum of
    // 400.
    EXPECT_EQ(WindowSizePresetCycler::targetExtent(500, 1000, 400, {}, Direction::down), 400);
    EXPECT_EQ(WindowSizePresetCycler::targetExtent(500, 1000, 0, {}, Direction::up), 660);
    // The available extent beats the minimum: 1200 is asked for, but 1000 is all there is.
    EXPECT_EQ(WindowSizePresetCycler::targetExtent(500, 1000, 1200, {}, Direction::up), 1000);
}

}  // namespace strip_resize_tests
