/*
 * Moves a simulated pointer through the event tap and checks when the engine warps it to the next
 * display in the ring. A push into an outer edge arms a warp, the delay runs on the virtual clock,
 * and the warp fires if the gate still allows it. Tests enable the controller first, then
 * alternate move and wait, and judge by the pointer, the log and the carries handed to the
 * receiver. The last test calls the landing computation directly, without a program.
 */
#include "tests/Kestrune/Pointer/EdgeWarpFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune::testing {
namespace {

// B spans x 1920 to 3840: its far edge band is [3839, 3840).
constexpr double bFar = 3839.5;

// The ring holds two displays, so leaving B through its right edge wraps round to A and enters at
// A's left edge. The default delay of 0.35 s falls between the two waits, at 0.34 and 0.36 s.
TEST(EdgeWarpEngine, APushIntoAnOuterEdgeWarpsAfterTheDelayToTheFacingEdgeOfTheNextDisplay) {
    EdgeWarpProgram program;
    program.applyEnabled();
    ASSERT_TRUE(program.tapEnabled());
    const std::size_t warpsBefore = program.calls("graphics.warpCursor");
    program.move(3800, 540);
    program.move(bFar, 540);  // a step of 39.5 into the far edge: armed
    program.wait(0.34);
    EXPECT_EQ(program.pointer(), (Point{bFar, 540})) << "not before the delay";
    program.wait(0.02);
    EXPECT_EQ(program.pointer(), (Point{42, 540})) << "42 inside A's left edge, same height";
    EXPECT_EQ(program.logged("INFO  edge-warp: 2→1 cursor→(42,540)"), 1);
    // One warp makes two warpCursor calls but posts a single move. Counting from the earlier total
    // leaves out calls made while starting up.
    EXPECT_EQ(program.calls("graphics.warpCursor") - warpsBefore, 2u);
    EXPECT_EQ(program.postedMoves(), 1u);
    program.wait(1);
    EXPECT_EQ(program.pointer(), (Point{42, 540})) << "the posted move only re-baselines";
}

TEST(EdgeWarpEngine, TheListenOnlyTapNeverDelaysAMove) {
    EdgeWarpProgram program;
    program.applyEnabled();
    ASSERT_TRUE(program.tapEnabled());
    const std::size_t before = program.world.receivedMouseEvents().size();
    program.world.moveMouse(Point{300, 300});
    // No time passes between the move and this check. A listen-only tap merely observes, so
    // delivery does not depend on its thread.
    EXPECT_EQ(program.world.receivedMouseEvents().size(), before + 1) << "delivered before the tap thread ran";
}

TEST(EdgeWarpEngine, EdgesThatArmNothingWarpNothing) {
    struct Case {
        const char* name;
        std::vector<Point> moves;
    } cases[] = {
        // The shared edge: the system moves the pointer across by itself.
        {"shared edge", {{1900, 540}, {1919.5, 540}}},
        {"step of exactly 0.5", {{3839, 540}, {bFar, 540}}},
        {"left the band", {{3800, 540}, {bFar, 540}, {3800, 540}}},
        {"first event only sets the baseline", {{bFar, 540}}},
        {"came from another display", {{1910, 540}, {bFar, 540}}},
    };
    // To arm, a step must be larger than 0.5, start on the same display and end in the band of an
    // outer edge. 1910 lies on A, so the jump from there to B's far edge does not count as a push.
    // Leaving the band before the delay ends disarms the warp.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeWarpProgram program;
        program.applyEnabled();
        for (const Point p : c.moves) program.move(p.x, p.y);
        const Point last = c.moves.back();
        // Well past the delay of 0.35 s, so a warp that was armed by mistake would show.
        program.wait(1);
        EXPECT_EQ(program.pointer(), last);
        EXPECT_EQ(program.logged("edge-warp: 2→1"), 0);
        EXPECT_EQ(program.logged("edge-warp: 1→2"), 0);
    }
}

TEST(EdgeWarpEngine, FurtherPushesKeepTheDeadline) {
    EdgeWarpProgram program;
    program.applyEnabled();
    program.move(3800, 540);
    program.move(3839.0, 540);
    program.wait(0.2);
    program.move(3839.1, 540);  // resting at the edge: held
    program.move(3839.9, 540);  // a push of 0.8: the same warp stays armed
    // 0.2 + 0.16 = 0.36 s since the first push. If the push of 0.8 had restarted the delay, the
    // warp would be due only at 0.55 s.
    program.wait(0.16);
    EXPECT_EQ(program.pointer(), (Point{42, 540})) << "0.36 s after the first push";
}

TEST(EdgeWarpEngine, WithoutADelayTheArmingEventWarpsAndABounceBackWaitsHalfASecond) {
    EdgeWarpProgram program(edgeWarpOn + "delay = 0\n");
    program.applyEnabled();
    program.move(3800, 540);
    program.move(bFar, 540);
    EXPECT_EQ(program.pointer(), (Point{42, 540}));
    // Back out through A's left edge, toward B again: the bounce guard holds.
    program.wait(0.1);
    // Stepping to 20 first gives the next move a step of 19.5 into A's edge band; without it there
    // would be no push for the guard to refuse.
    program.move(20, 300);
    program.move(0.5, 300);
    EXPECT_EQ(program.pointer(), (Point{0.5, 300}));
    // With the 0.1 s before, 0.6 s have passed since the warp, so the same push now succeeds and
    // lands at 3840 - 42 = 3798.
    program.wait(0.5);
    program.move(20, 300);
    program.move(0.5, 300);
    EXPECT_EQ(program.pointer(), (Point{3798, 300})) << "42 inside B's right edge";
    EXPECT_EQ(program.logged("edge-warp: 1→2 cursor→(3798,300)"), 1);
}

TEST(EdgeWarpEngine, DragCarryHandsTheTargetToTheReceiverAndLeavesThePointer) {
    EdgeWarpProgram program(edgeWarpOn + "drag-carries-window = true\n");
    program.applyEnabled();
    program.world.mouseDown(0);
    program.move(3800, 540);
    program.move(bFar, 540);  // a moving drag: at once
    ASSERT_EQ(program.carries.size(), 1u);
    // The receiver gets the target display and the point where a plain warp would have landed.
    // Moving the window there is its job; the engine leaves the pointer at the edge.
    EXPECT_EQ(program.carries[0], std::pair(DisplayId{1}, Point{42, 540}));
    EXPECT_EQ(program.pointer(), (Point{bFar, 540}));
    EXPECT_EQ(program.logged("INFO  edge-warp: drag carry 2→1"), 1);
    // After the carry's cooldown, a drag pressing still warps after 0.12 s.
    program.wait(0.31);
    // A step of zero is a drag pressing still, and this event starts its time. The check after 0.1
    // s is too early; the one after 0.13 s is past 0.12 s and carries again.
    program.move(bFar, 540);
    program.wait(0.1);
    program.move(bFar, 540);
    EXPECT_EQ(program.carries.size(), 1u);
    program.wait(0.03);
    program.move(bFar, 540);
    EXPECT_EQ(program.carries.size(), 2u);

    EdgeWarpProgram off;
    off.applyEnabled();
    off.world.mouseDown(0);
    off.move(3800, 540);
    off.move(bFar, 540);
    off.wait(1);
    off.move(bFar, 540);
    EXPECT_TRUE(off.carries.empty());
    EXPECT_EQ(off.pointer(), (Point{bFar, 540})) << "drags never warp without carry";
}

// The gate is asked twice, when a push would arm and again when the delay ends. Each kind of block
// is therefore set once before the push and once while the warp is pending. The quiet time of 5 s
// outlasts the wait of 1 s, so it cannot run out and let the warp through.
TEST(EdgeWarpEngine, TheGateBlocksArmingAndFiring) {
    struct Case {
        const char* name;
        std::function<void(WarpGate&)> block;
        bool beforeArming;
    } cases[] = {
        {"suppressed before", [](WarpGate& g) { g.beginSuppress(); }, true},
        {"suppressed while pending", [](WarpGate& g) { g.beginSuppress(); }, false},
        {"full screen before", [](WarpGate& g) { g.setFullscreenDisplays({2}); }, true},
        {"full screen while pending", [](WarpGate& g) { g.setFullscreenDisplays({2}); }, false},
        {"own warp before", [](WarpGate& g) { g.noteWarp(5); }, true},
        {"own warp while pending", [](WarpGate& g) { g.noteWarp(5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeWarpProgram program;
        program.applyEnabled();
        if (c.beforeArming) program.run([&] { c.block(*program.gate); return true; });
        program.move(3800, 540);
        program.move(bFar, 540);
        if (!c.beforeArming) program.run([&] { c.block(*program.gate); return true; });
        program.wait(1);
        EXPECT_EQ(program.pointer(), (Point{bFar, 540}));
    }
}

TEST(EdgeWarpEngine, ARingOfOneNeverWarps) {
    EdgeWarpProgram program(edgeWarpOn + "delay = 0\n");
    program.applyEnabled();
    EWSnapshot snapshot = program.snapshot();
    snapshot.ring = {2};
    // Replaces only the ring in the snapshot the engine reads and keeps its displays and delay.
    // With display 2 alone in the ring, the next display would be the one being left.
    program.controller->engine->snapshot.set(snapshot);
    program.move(3800, 540);
    program.move(bFar, 540);
    EXPECT_EQ(program.pointer(), (Point{bFar, 540}));
}

TEST(EdgeWarpEngine, TheLandingKeepsTheRelativeCrossPositionInsideTheTarget) {
    using Side = EdgeWarpEngine::Side;
    const Rect a{0, 0, 1920, 1080}, b{1920, -200, 1440, 900};
    const Axis h(Axis::horizontal), v(Axis::vertical);
    // b spans y -200 to 700, so 250 is half way down, and half of a's height is 540. Leaving
    // through the max side enters at the min edge, 42 inside.
    EXPECT_EQ(EdgeWarpEngine::landing(b, a, Side::max, h, 250), (Point{42, 540}));
    // Leaving through the min side enters at the far edge: 1920 + 1440 - 42 = 3318. The bottom of
    // a maps to b's bottom at 700, which is not a point inside b, so it is held at 698.
    EXPECT_EQ(EdgeWarpEngine::landing(a, b, Side::min, h, 1080), (Point{3318, 698})) << "lowered to crossMax − 2";
    EXPECT_EQ(EdgeWarpEngine::landing(Rect{0, 0, 1920, 0}, a, Side::max, h, 0), (Point{42, 540}))
        << "no cross extent: the middle";
    // On the vertical axis x is the cross position: 960 is half of a's width, giving 1920 + 720 =
    // 2640, and y is -200 + 42 = -158.
    EXPECT_EQ(EdgeWarpEngine::landing(a, b, Side::max, v, 960), (Point{2640, -158})) << "vertical: (cross, main)";
}

}  // namespace
}  // namespace kestrune::testing
