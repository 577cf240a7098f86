/*
 * Checks what happens to holds, scroll offsets, solo latches and stacks when lanes are switched
 * off, and how holds are looked up and released. Holds live in three places that the tests fill
 * directly: laneHeld per lane, storedHeldGroup for the single strip, and retiredHolds with a width
 * per window. The active lane follows the focused window, so the focus() call before
 * disableLanes() decides which lane's state is carried over.
 */
#include "tests/Kestrune/Canvas/CanvasFixture.hpp"

namespace kestrune {
namespace {

using testing::CanvasFixture;
using testing::picture;
using WindowSet = Canvas::WindowSet;

// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class CanvasLanesOffTest : public CanvasFixture {};

// Lane A (active): held stack 1+2+3 and held column 4, and 8 unheld; lane B: held column 5 and held stack 6+7.
TEST_F(CanvasLanesOffTest, TurningLanesOffCarriesTheActiveHoldAndRetiresTheOthers) {
    addAll({1, 2, 3, 4, 8, 5, 6, 7});
    window(6)->requestedWidth = 900;
    window(6)->maxMain = 700;
    lanes({{"A", {1, 2, 3, 4, 8}}, {"B", {5, 6, 7}}});
    stack("S", {1, 2, 3});
    stack("T", {6, 7});
    canvas->laneHeld[LaneID("A")] = {1, 4};
    canvas->laneHeld[LaneID("B")] = {5, 6};
    canvas->laneScroll[LaneID("A")] = 120;
    canvas->laneScroll[LaneID("B")] = 50;
    canvas->soloLatch[LaneID("A")] = SoloWidth::Latch{true, true};
    canvas->soloLatch[LaneID("B")] = SoloWidth::Latch{true, false};
    canvas->retiredHolds[8] = 333;
    group("G", {4, 8});
    canvas->soloStretched = {8};
    canvas->selection.selectOnly(4);
    canvas->stackFrames[StackID("S")] = StackFrame{};
    canvas->verticalOffset = 40;
    focus(2);
    const auto before = order();

    canvas->disableLanes();

    EXPECT_FALSE(canvas->lanesEnabled);
    // The hold named the columns by their heads 1 and 4. The stacks are dissolved, so head 1 is
    // spelled out as 1, 2 and 3.
    EXPECT_EQ(canvas->storedHeldGroup, (WindowSet{1, 2, 3, 4}));
    // Lane B's hold {5, 6} retires window by window: 6 asked for 900 and is cut to 700, and 7
    // comes along as a member of 6's stack. Window 8 keeps the 333 it had already.
    EXPECT_EQ(canvas->retiredHolds, (std::map<Canvas::WindowID, double>{{5, 600}, {6, 700}, {7, 600}, {8, 333}}));
    // Focus on 2 makes A the active lane, so its offset and latch move to the single strip and
    // those of B are dropped.
    EXPECT_EQ(canvas->storedScrollOffset, 120);
    EXPECT_EQ(canvas->soloLatch, (std::map<LaneID, SoloWidth::Latch>{{LaneID::defaultLane(), {true, true}}}));
    EXPECT_TRUE(canvas->laneOrder.empty());
    EXPECT_TRUE(canvas->laneOf.empty());
    EXPECT_TRUE(canvas->laneHeld.empty());
    EXPECT_TRUE(canvas->laneScroll.empty());
    EXPECT_TRUE(canvas->stackOf.empty());
    EXPECT_TRUE(canvas->stackFrames.empty());
    EXPECT_EQ(canvas->verticalOffset, 0);
    EXPECT_EQ(canvas->storedActiveLane, LaneID::defaultLane());
    EXPECT_EQ(order(), before);
    EXPECT_EQ(focusedID(), 2u);
    EXPECT_EQ(canvas->groupOf.size(), 2u);
    EXPECT_EQ(canvas->soloStretched, (WindowSet{8}));
    EXPECT_TRUE(canvas->selection.contains(4));
    EXPECT_EQ(picture(*canvas), "[1 2 3 4 8 5 6 7] | f:2");
}

TEST_F(CanvasLanesOffTest, TurningLanesOffWithoutLatchOrHoldLeavesNone) {
    addAll({1, 2});
    lanes({{"A", {1}}, {"B", {2}}});
    canvas->soloLatch[LaneID("B")] = SoloWidth::Latch{true, false};
    focus(1);
    canvas->disableLanes();
    // The latch sits on B while focus on 1 makes A active, so there is nothing to carry over.
    EXPECT_TRUE(canvas->soloLatch.empty());
    EXPECT_FALSE(canvas->storedHeldGroup);

    // Again with lanes already off: the stored hold keeps only its tiled windows.
    add(3, {.minimized = true});
    canvas->storedHeldGroup = WindowSet{1, 3, 99};
    canvas->disableLanes();
    EXPECT_EQ(canvas->storedHeldGroup, (WindowSet{1}));
}

TEST_F(CanvasLanesOffTest, HeldGroupIsTheActiveStripsOwn) {
    addAll({1, 2});
    canvas->storedHeldGroup = WindowSet{1};
    EXPECT_EQ(canvas->heldGroup(), (WindowSet{1}));
    lanes({{"A", {1, 2}}});
    // With lanes on, the stored hold does not stand in for a lane that has no entry.
    EXPECT_EQ(canvas->heldGroup(), std::nullopt);
    canvas->laneHeld[LaneID("A")] = {2};
    EXPECT_EQ(canvas->heldGroup(), (WindowSet{2}));
}

TEST_F(CanvasLanesOffTest, HoldsNameStackHeads) {
    addAll({1, 2, 3, 4});
    lanes({{"A", {1, 2, 3, 4}}});
    stack("S", {2, 3});
    canvas->storedHeldGroup = WindowSet{2};
    // Window 3 is not named in the hold; it counts through 2, the head of its stack.
    EXPECT_TRUE(canvas->isHeld(3));  // the stored hold counts with lanes on too
    EXPECT_FALSE(canvas->isHeld(4));
    // Window 4 lies in lane A, yet an entry under B is enough: the lookup does not stop at the
    // window's own lane.
    canvas->laneHeld[LaneID("B")] = {4};
    EXPECT_TRUE(canvas->isHeld(4));
}

TEST_F(CanvasLanesOffTest, ReleasingAHoldDropsItsWholeGroup) {
    struct Case {
        const char* name;
        Canvas::WindowID released;
        bool groupDropped;
    };
    for (const Case& row : {Case{"one of three", 4, true}, Case{"second member of a held stack", 3, true},
                            Case{"a window in no hold", 5, false}}) {
        SCOPED_TRACE(row.name);
        // A new canvas for every row, since releasing changes the holds set up below.
        canvas = std::make_shared<Canvas>(SpaceKey{"D", 1});
        addAll({1, 2, 3, 4, 5});
        lanes({{"A", {1, 2, 3, 4, 5}}});
        stack("S", {2, 3});
        canvas->laneHeld[LaneID("A")] = {1, 2, 4};
        canvas->storedHeldGroup = WindowSet{2};
        canvas->retiredHolds = {{row.released, 500}, {1, 400}};
        canvas->releaseHold(row.released);
        EXPECT_EQ(canvas->laneHeld.empty(), row.groupDropped);
        // Releasing 3 resolves to its head 2, which is in both holds, so both go. Releasing 4
        // matches just the lane's hold, and 5 matches neither.
        EXPECT_EQ(!canvas->storedHeldGroup, row.released == 3);
        EXPECT_FALSE(canvas->retiredHolds.contains(row.released));
        EXPECT_TRUE(canvas->retiredHolds.contains(1));
    }
}

TEST_F(CanvasLanesOffTest, ClearingSoloStretchForgetsOneLane) {
    addAll({1, 2, 3});
    canvas->soloStretched = {1, 2, 3};
    lanes({{"A", {1, 2}}, {"B", {3}}});
    canvas->clearSoloStretch(LaneID("A"));
    EXPECT_EQ(canvas->soloStretched, (WindowSet{3}));
    canvas->disableLanes();
    // With lanes off, every window counts as in the default lane, so 3 is cleared as well.
    canvas->clearSoloStretch(LaneID::defaultLane());
    EXPECT_TRUE(canvas->soloStretched.empty());
}

}  // namespace
}  // namespace kestrune
