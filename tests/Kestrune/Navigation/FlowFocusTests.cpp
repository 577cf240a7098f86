#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

namespace kestrune {
namespace {

TEST(FlowFocus, RunsAcrossDisplaysLeftToRightAndWraps) {
    NavigationProgram program;
    const auto press = [&](std::int64_t delta) { return program.run([delta](WindowManager& wm) { return wm.flowFocus(delta); }); };
    EXPECT_TRUE(press(1));
    EXPECT_TRUE(program.logged("flow focus 1/3 on AAAAAAAA: 'todo.md'"));
    EXPECT_TRUE(press(1));
    EXPECT_TRUE(program.logged("flow focus 2/3 on BBBBBBBB: 'other.md'"));
    EXPECT_EQ(program.focusedID(displayB), 21u);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.activeDesktopKey; }),
              std::optional(SpaceKey{displayB, 2}));
    // From position 2 one more step gives 3, which wraps to 0 and brings the focus back to display
    // A.
    EXPECT_TRUE(press(1));
    EXPECT_TRUE(program.logged("flow focus 0/3 on AAAAAAAA: 'notes.md'"));
    EXPECT_EQ(program.canvasOf(displayA)->scrollOffset(), program.focusOffset(displayA));
}

TEST(FlowFocus, DisplaysKeepTheirOrderByLeftEdgeNotByList) {
    NavigationProgram program;
    // Moves the first listed display to the right of the other, so list order and left-edge order
    // disagree.
    program.world.state().displays[0].frame.origin.x = 3200;
    const auto order = program.run([](WindowManager& wm) {
        std::vector<std::string> uuids;
        for (const auto& display : wm.sortedDisplays()) uuids.push_back(display.uuid);
        return uuids;
    });
    EXPECT_EQ(order, (std::vector<std::string>{displayB, displayA}));
}

// Host-all mode lets quick presses skip stale models; one heal refresh
// follows the last press by half a second.
TEST(FlowFocus, QuickPressesDeferTheIdleScansToOneHealRefresh) {
    NavigationProgram program;
    program.run([](WindowManager& wm) {
        wm.context().benchSwitches().set(BenchSwitch::hostall, true);
        return true;
    });
    // Four idle seconds make both strips' models stale; the steps are cleared so that only
    // refreshes caused by the presses are counted.
    program.world.advance(4);
    program.steps.clear();
    double lastPress = 0;
    for (int press = 0; press < 5; ++press) {
        program.now([](WindowManager& wm) { wm.flowFocus(1); });
        lastPress = program.world.now();
        // Presses 0.3 s apart stay inside the half-second delay, so each one pushes the heal back.
        // After the fifth, 0.2 s still remain, which is why no refresh is seen right after the
        // loop.
        program.world.advance(0.3);
    }
    // notes → todo (A and B deferred), → other (both deferred; B then rescanned
    // as the target, A deferred again), → notes (A deferred, then rescanned);
    // the last two presses find both models fresh.
    EXPECT_EQ(program.loggedCount("IDLENOSCAN deferred 2 display(s) to the trailing heal"), 2u);
    EXPECT_EQ(program.loggedCount("IDLENOSCAN deferred 1 display(s) to the trailing heal"), 2u);
    EXPECT_TRUE(program.refreshes().empty());
    program.world.advance(1);
    const auto refreshes = program.refreshes();
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_NEAR(refreshes[0].at - lastPress, 0.5, 0.02);
}

TEST(FlowFocus, WithoutHostAllEveryStaleDisplayIsRescannedFirst) {
    NavigationProgram program;
    program.world.advance(4);
    program.run([](WindowManager& wm) { return wm.flowFocus(1); });
    EXPECT_FALSE(program.logged("IDLENOSCAN"));
    // The press lands on display A, yet B was scanned within the last second too. A canvas never
    // reconciled counts as 0 and fails, since the clock is past 4.
    EXPECT_GT(program.canvasOf(displayB)->lastReconciledAt.value_or(0), program.world.now() - 1);
}

TEST(FlowFocus, FloatingWindowsFollowTheirDisplaysTiledOnesWhenIncluded) {
    NavigationProgram program("[scrolling]\nflow-includes-floats = true\n");
    program.run([](WindowManager& wm) {
        auto canvas = wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA))->first;
        canvas->windows[1]->setFloating(true);
        wm.setFlowAnchorID(11);
        return wm.flowFocus(1);
    });
    EXPECT_TRUE(program.logged("flow focus 1/3 on AAAAAAAA: 'todo.md' (float)"));
    // The strip's own focused window stays notes.md: focusing a float does not move the focused
    // column.
    EXPECT_EQ(program.focusedID(displayA), 11u);
}

}  // namespace
}  // namespace kestrune
