/*
 * Checks how vertical focus and move commands work inside a stack before they go on to the lanes,
 * and how whole columns change places in a strip. Strips are given as columns and read back with
 * `picture`, so one string shows both order and stacking. The commands act on the focused window,
 * while the `moveColumn` helper names its window and calls the manager directly. A fresh program
 * is built wherever focus, strips or configuration must start anew.
 */
#include "tests/Kestrune/Stacks/StacksFixture.hpp"

namespace kestrune {
namespace {

using K = CommandIdentity::Kind;

TEST(StackFocus, VerticalFocusStepsInsideTheStackBeforeChangingLanes) {
    StacksProgram p;
    p.columns({{"top", {{11}}}, {"low", {{12, 13}, {14}}}}, 13);
    ASSERT_TRUE(p.command(K::focusLaneUp));
    EXPECT_EQ(p.focusedID(), 12u);
    EXPECT_EQ(p.logLines("stacks: focus up within stack \u2192 wid=12 'two.md'").size(), 1u);
    // The system's focus is put on 12 so that the next command starts from the top member, which
    // has no neighbour above it in the stack.
    p.focusSystem(12);
    ASSERT_TRUE(p.command(K::focusLaneUp)) << "from the top member the lane changes";
    EXPECT_EQ(p.focusedID(), 11u);

    StacksProgram jump;
    jump.columns({{"top", {{11}}}, {"low", {{12, 13}, {14}}}}, 13);
    ASSERT_TRUE(jump.command(K::laneJumpUp));
    EXPECT_EQ(jump.focusedID(), 11u) << "a jump ignores the stack";
    EXPECT_TRUE(jump.logLines("within stack").empty());
}

TEST(StackMoves, MovingInsideAStackSwapsNeighboursAndKeepsFocusAndScroll) {
    StacksProgram p;
    p.columns({{"a", {{11, 12, 13}, {14}}}}, 12);
    // Compared exactly below: a swap inside one column must not scroll the strip at all.
    const double scroll = p.canvas()->scrollOffset();
    ASSERT_TRUE(p.command(K::moveWindowLaneDown));
    EXPECT_EQ(p.picture(), "[11 13 12] [14]");
    EXPECT_EQ(p.focusedID(), 12u);
    EXPECT_EQ(p.canvas()->scrollOffset(), scroll);
    EXPECT_EQ(p.logLines("stacks: move down within stack wid=12").size(), 1u);

    // The bottom member goes on to the lane move: a new strip below.
    ASSERT_TRUE(p.command(K::moveWindowLaneDown));
    EXPECT_EQ(p.picture(), "[11 13] [14]");
    EXPECT_NE(p.canvas()->lane(12), LaneID("a"));
    // This is still the line of the first move. Leaving the stack is not logged as a move within
    // it.
    EXPECT_EQ(p.logLines("within stack wid=12").size(), 1u);

    const DisplayInfo display = p.display();
    // 14 has a column to itself, so there is no neighbour to swap with and the answer is false.
    EXPECT_FALSE(p.run([&](WindowManager& wm) {
        return wm.moveWithinStack(14, -1, *LanesProgram::canvasIn(wm), display);
    })) << "a lone window";
}

bool moveColumn(StacksProgram& p, WindowNumber window, std::int64_t step) {
    const DisplayInfo display = p.display();
    return p.run([&](WindowManager& wm) {
        return wm.moveColumn(*LanesProgram::windowIn(wm, window), step, *LanesProgram::canvasIn(wm), display);
    });
}

TEST(ColumnMoves, AColumnMovesWithItsStackWrappingUnlessWrapIsOff) {
    StacksProgram p;
    p.columns({{"a", {{11, 12}, {13}, {14}}}}, 11);
    ASSERT_TRUE(moveColumn(p, 11, -1));
    EXPECT_EQ(p.picture(), "[13] [14] [11 12]") << "the first block moved left comes in last";
    EXPECT_EQ(p.logLines("move column left: 'one.md'").size(), 1u);
    EXPECT_EQ(p.focusedID(), 11u);
    // A move by command must not leave a settle target behind as a drag would.
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.drag.dragSettleTarget.has_value(); }));

    StacksProgram off(lanesScenario, "[scrolling]\nwrap-at-ends = false\n");
    off.columns({{"a", {{11, 12}, {13}, {14}}}}, 11);
    // Without wrapping the first column has no place to its left: the call returns false, the
    // order stays and nothing is logged.
    EXPECT_FALSE(moveColumn(off, 11, -1));
    EXPECT_EQ(off.picture(), "[11 12] [13] [14]");
    EXPECT_TRUE(off.logLines("move column").empty());

    StacksProgram odd(lanesScenario, "[scrolling]\nwrap-at-ends = 3\n");
    odd.columns({{"a", {{11, 12}, {13}, {14}}}}, 11);
    EXPECT_TRUE(moveColumn(odd, 11, -1)) << "a value of another kind wraps";
}

TEST(ColumnMoves, AGroupedColumnMovesWithItsGroupAndASingleBlockDoesNot) {
    StacksProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 12);
    p.run([](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        // 12 and 13 stay separate columns but share a group id, which makes them one block for the
        // move.
        canvas.groupOf[12] = GroupID("g");
        canvas.groupOf[13] = GroupID("g");
        return true;
    });
    // The block steps over 14 as a whole. Moving 12 alone would have given [11] [13] [12] [14].
    ASSERT_TRUE(moveColumn(p, 12, +1));
    EXPECT_EQ(p.picture(), "[11] [14] [12] [13]");

    StacksProgram one;
    one.columns({{"a", {{11, 12, 13, 14}}}}, 11);
    // All four windows form one column, so there is no other block to pass, and wrapping, on by
    // default, does not help in either direction.
    EXPECT_FALSE(moveColumn(one, 11, +1));
    EXPECT_FALSE(moveColumn(one, 11, -1));
}

}  // namespace
}  // namespace kestrune
