/*
 * Follows a scroll made with modifier keys held: whether the held keys are the chord, which axis
 * counts, and how the travel becomes a canvas distance or whole navigation steps with a carried
 * remainder. Further cases cover the zoom modifiers, what a swipe acts on, which base applies and
 * how the setting words decode.
 */
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "KestruneRules/Pointer/ChordScrollAction.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace chord_scroll_tests {

using namespace kestrune;
using ZM = ChordScroll::ZoomModifier;

TEST(ChordScroll, ZoomModifiersAddTheExtraKeyOrShiftWhenTheBaseHasIt) {
    struct Row {
        ChordModifierBase base;
        ZM extra;
        uint32_t expected;
    };
    // The extra key is added to the base mask, and shift (512) takes its place when the base
    // already holds it. Hyper is 6400 and contains both control and command, so all three of its
    // rows end at 6400 + 512 = 6912.
    const Row rows[] = {
        {ChordModifierBase::commandOption, ZM::shift, 256 | 2048 | 512},
        {ChordModifierBase::commandOption, ZM::command, 256 | 2048 | 512},  // already in the base
        {ChordModifierBase::commandOption, ZM::control, 256 | 2048 | 4096},
        {ChordModifierBase::hyper, ZM::control, 6912},
        {ChordModifierBase::hyper, ZM::command, 6912},
        {ChordModifierBase::hyper, ZM::shift, 6912},
        {ChordModifierBase::option, ZM::command, 2304},
        {ChordModifierBase::option, ZM::shift, 2560},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ChordScroll::zoomModifiers(row.base, row.extra).rawValue, row.expected)
            << toString(row.base) << " + " << static_cast<int>(row.extra);
    }
}

}  // namespace chord_scroll_tests

namespace chord_scroll_tests {

// The held mask must equal the base, not just contain it. 2304 | 512 is the zoom mask of
// commandOption with shift, so holding the zoom keys does not also count as holding the plain
// chord.
TEST(ChordScroll, ChordHeldOnlyForTheBaseMaskExactly) {
    struct Row {
        uint32_t held;
        ChordModifierBase base;
        bool expected;
    };
    const Row rows[] = {
        {2048, ChordModifierBase::option, true},
        {2304, ChordModifierBase::commandOption, true},
        {6400, ChordModifierBase::hyper, true},
        {2304 | 512, ChordModifierBase::commandOption, false},  // shift added
        {2048, ChordModifierBase::commandOption, false},        // command missing
        {6400 | 512, ChordModifierBase::hyper, false},
        {2304, ChordModifierBase::option, false},
        {0, ChordModifierBase::option, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ChordScroll::chordHeld(KeyModifiers(row.held), row.base), row.expected)
            << row.held << " vs " << toString(row.base);
    }
}

TEST(ChordScroll, DominantAxisAndCanvasDelta) {
    EXPECT_EQ(ChordScroll::dominantAxis(3, -3), 3);  // a tie is horizontal
    EXPECT_EQ(ChordScroll::dominantAxis(2, -3), -3);
    EXPECT_EQ(ChordScroll::dominantAxis(-5, 4), -5);
    // A comparison with NaN is false, so the horizontal value is not chosen and the vertical one
    // is returned, even when that is the NaN itself. navigationSteps then drops such travel.
    EXPECT_EQ(ChordScroll::dominantAxis(std::nan(""), 4), 4);
    EXPECT_EQ(ChordScroll::dominantAxis(4, 0), 4);
    EXPECT_TRUE(std::isnan(ChordScroll::dominantAxis(4, std::nan(""))));

    // The factor 16 applies only when the flag is false: 2 * 16 * -1 = -32, against 2 * -1 = -2.
    // The last factor scales the result, as in -1 * 16 * 1.5 = -24.
    EXPECT_EQ(ChordScroll::canvasDelta(2, false, 16, -1, 1), -32);
    EXPECT_EQ(ChordScroll::canvasDelta(2, true, 16, -1, 1), -2);
    EXPECT_EQ(ChordScroll::canvasDelta(-1, false, 16, 1, 1.5), -24);
}

// The total is accumulated + dominant * direction, and its quotient by the step is cut towards
// zero. 100 + 30 = 130 gives one step of 120 and leaves 10; -250 gives -2 and leaves -10, where
// rounding down would give -3 and leave 110.
TEST(ChordScroll, NavigationStepsKeepTheRemainderWithTheTotalsSign) {
    struct Row {
        double accumulated, dominant, direction, step;
        int64_t steps;
        double remainder;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // With an unusable step size the old 5 comes back, not 6, so the new travel is not added
    // either. The quotient limit matters because converting a double that does not fit into a
    // 64-bit integer is undefined.
    const Row rows[] = {
        {100, -30, -1, 120, 1, 10},
        {0, 250, 1, 120, 2, 10},
        {0, -250, 1, 120, -2, -10},
        {10, -30, 1, 120, 0, -20},  // a reversal eats the remainder first
        {5, 1, 1, 0, 0, 5},         // no step size consumes nothing
        {5, 1, 1, -3, 0, 5},
        {5, 1, 1, std::nan(""), 0, 5},
        {0, inf, 1, 120, 0, 0},  // non-finite travel is dropped
        {0, std::nan(""), 1, 120, 0, 0},
        {0, 1e300, 1, 1e-10, 0, 0},  // a quotient beyond 64 bits steps nothing
    };
    for (const auto& row : rows) {
        const auto got = ChordScroll::navigationSteps(row.accumulated, row.dominant, row.direction, row.step);
        EXPECT_EQ(got.steps, row.steps) << row.accumulated << " " << row.dominant << " " << row.step;
        EXPECT_DOUBLE_EQ(got.remainder, row.remainder) << row.accumulated << " " << row.dominant << " " << row.step;
    }
}

TEST(ChordScroll, SwipeTargetsAndBaseResolution) {
    using ST = ChordScroll::SwipeTarget;
    // Without a first value the second has no say. With one, differing flags mean windows, two
    // false ones strips and two true ones nothing.
    EXPECT_EQ(ChordScroll::swipeTarget(std::nullopt, true), ST::windows);
    EXPECT_EQ(ChordScroll::swipeTarget(std::nullopt, false), ST::windows);
    EXPECT_EQ(ChordScroll::swipeTarget(true, false), ST::windows);
    EXPECT_EQ(ChordScroll::swipeTarget(false, true), ST::windows);
    EXPECT_EQ(ChordScroll::swipeTarget(false, false), ST::strips);
    EXPECT_EQ(ChordScroll::swipeTarget(true, true), ST::nothing);

    const auto o = ChordModifierBase::option, h = ChordModifierBase::hyper;
    // The first base given wins, then the second, and commandOption is the last resort.
    EXPECT_EQ(ChordScroll::resolveBase(o, h), o);
    EXPECT_EQ(ChordScroll::resolveBase(std::nullopt, h), h);
    EXPECT_EQ(ChordScroll::resolveBase(std::nullopt, std::nullopt), ChordModifierBase::commandOption);
}

TEST(ChordScroll, ZoomModifierAndActionDecodeTheirWordsExactly) {
    EXPECT_EQ(fromRawValue<ZM>("control"), ZM::control);
    // Decoding neither folds case nor trims spaces, and a miss is nullopt rather than some
    // default.
    EXPECT_EQ(fromRawValue<ZM>("Shift"), std::nullopt);
    EXPECT_EQ(fromRawValue<ChordScrollAction>("pan"), ChordScrollAction::pan);
    EXPECT_EQ(fromRawValue<ChordScrollAction>("navigate "), std::nullopt);
    EXPECT_EQ(allRawValues<ChordScrollAction>(), (std::vector<std::string>{"navigate", "pan"}));
}

}  // namespace chord_scroll_tests
