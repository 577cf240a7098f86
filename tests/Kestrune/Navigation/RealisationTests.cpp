/*
 * Checks when a navigation's focus change is realised, that is, carried out on the real windows.
 * With coalescing on, the first press is realised at once and quick followers are held, to be
 * realised by a trailing check, by a navigation on another display, or not at all if their desktop
 * is gone. The later tests cover the focus chosen on arriving at a desktop, which discards a held
 * navigation, and chord scrolling, which turns several steps into one move.
 */
#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

namespace kestrune {
namespace {

void setSwitch(NavigationProgram& program, BenchSwitch which, bool on) {
    program.run([&](WindowManager& wm) {
        wm.context().benchSwitches().set(which, on);
        return true;
    });
}

TEST(CoalescedNavigation, TwoQuickPressesRealiseAtOnceAndThenByTheTrailingCheck) {
    NavigationProgram program;
    setSwitch(program, BenchSwitch::coalesce, true);
    program.now([](WindowManager& wm) { wm.focusByIndex(1); });
    // The trailing space keeps counts such as 10 or 12 from matching.
    EXPECT_EQ(program.loggedCount("NATIVENAV realized presses=1 "), 1u);
    EXPECT_TRUE(program.logged("late=false"));
    program.world.advance(0.01);
    program.now([](WindowManager& wm) { wm.focusByIndex(1); });
    // Still one: the second press, 10 ms after the first, is only recorded, which is why
    // navigation is not idle.
    EXPECT_EQ(program.loggedCount("NATIVENAV realized"), 1u);
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.navigationIdle(); }));

    program.world.advance(0.1);
    EXPECT_EQ(program.loggedCount("NATIVENAV realized"), 2u);
    EXPECT_TRUE(program.logged("late=true"));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.navigationIdle(); }));
    // Two windows and two steps: the index goes 0, 1 and wraps to 0, so the late realisation ends
    // on notes.md again.
    EXPECT_EQ(program.focusedID(displayA), 11u);
}

TEST(CoalescedNavigation, KeysHeldDownStillRealiseAfterTheEighthCheck) {
    NavigationProgram program;
    setSwitch(program, BenchSwitch::coalesce, true);
    program.now([](WindowManager& wm) { wm.focusByIndex(1); });
    program.now([](WindowManager& wm) { wm.focusByIndex(1); });
    const double pressed = program.world.now();
    // A key going down every 5 ms keeps the checks re-arming.
    for (int i = 0; i < 40 && program.loggedCount("NATIVENAV realized") < 2; ++i) {
        program.world.keyDown(0);
        program.world.keyUp(0);
        program.world.advance(0.005);
    }
    ASSERT_EQ(program.loggedCount("NATIVENAV realized"), 2u);
    // Had the checks waited for the keys to go quiet, the loop would have run its full 0.2 s.
    // Realising near 0.064 s shows that re-arming is limited.
    EXPECT_NEAR(program.world.now() - pressed, 0.064, 0.01);
}

TEST(CoalescedNavigation, UnsetSwitchWithoutTileHostingTakesTheDirectPath) {
    NavigationProgram program;
    for (int press = 0; press < 3; ++press) program.now([](WindowManager& wm) { wm.focusByIndex(1); });
    // Gives a trailing check time to fire, so the missing log line is not just a matter of looking
    // too early.
    program.world.advance(0.2);
    EXPECT_FALSE(program.logged("NATIVENAV"));
    EXPECT_EQ(program.loggedCount("focus index "), 3u);
}

TEST(CoalescedNavigation, AFlushForADesktopNoLongerShownRealisesNothing) {
    NavigationProgram program;
    program.run([](WindowManager& wm) {
        wm.focus.navDirtyKey = SpaceKey{displayA, 3};
        wm.focus.navCoalesced = 4;
        wm.focus.navPendingRaiseWID = 11;
        // The canvas exists in the model but display A is showing desktop 1, so the flush is
        // dropped because the desktop is not shown, not because its canvas is missing. The pending
        // state is cleared all the same.
        wm.model.canvases[SpaceKey{displayA, 3}] = std::make_shared<Canvas>(SpaceKey{displayA, 3});
        wm.flushTrailingNavigation();
        return true;
    });
    EXPECT_FALSE(program.logged("NATIVENAV"));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.navigationIdle(); }));
}

TEST(CoalescedNavigation, ANavigationOnAnotherDisplayFlushesThePendingOneFirst) {
    NavigationProgram program;
    setSwitch(program, BenchSwitch::coalesce, true);
    program.now([](WindowManager& wm) { wm.focusByIndex(1); });
    program.now([](WindowManager& wm) { wm.focusByIndex(1); });
    program.pointAt(displayB);
    program.now([](WindowManager& wm) { wm.focusByIndex(1); });
    // Exactly one late realisation: the press held for display A. The press on B takes its place
    // as the pending one.
    EXPECT_EQ(program.loggedCount("late=true"), 1u);
    const SpaceKey pending = program.run([](WindowManager& wm) { return *wm.focus.navDirtyKey; });
    EXPECT_EQ(pending, (SpaceKey{displayB, 2}));
}

TEST(CoalescedNavigation, AFailingUpdateHoldCountsAnAtomicError) {
    NavigationProgram program;
    setSwitch(program, BenchSwitch::coalesce, true);
    setSwitch(program, BenchSwitch::atomic, true);
    // Set before the press, because with coalescing on the first press is realised at once and
    // meets the failing call straight away.
    program.addFault(axFault("ws.disableUpdate", {}, "error:1000"));
    program.now([](WindowManager& wm) { wm.focusByIndex(1); });
    EXPECT_TRUE(program.logged("atomic.err=1.0")) << program.lastLine("NATIVENAV");
}

TEST(ArrivalFocus, OpensATwoSecondWindowAndGuardsTheDeparture) {
    NavigationProgram program;
    const double now = program.world.now();
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        // Seeds a held navigation on display A, so the idle check below proves that choosing an
        // arrival focus discards it.
        wm.focus.navCoalesced = 2;
        wm.focus.navDirtyKey = SpaceKey{displayA, 1};
        return wm.chooseArrivalFocus(displayB, 2, true);
    }));
    const auto arrival = program.run([](WindowManager& wm) { return wm.desktops.pendingArrivalFocus; });
    ASSERT_TRUE(arrival);
    EXPECT_NEAR(arrival->deadline - now, 2.0, 1e-6);
    EXPECT_TRUE(arrival->native);
    // Not tile-hosted: nothing is remembered.
    EXPECT_FALSE(arrival->rememberedID);
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.navigationIdle(); }));
    const auto worker = program.run([](WindowManager& wm) { return wm.context().focusRaiseWorker().snapshot(); });
    ASSERT_TRUE(worker.latestResult);
    // The last raise request is cancelled as well, so a raise from before the switch cannot count
    // as current.
    EXPECT_TRUE(worker.latestResult->cancelled);
    // The editor's focused window is on Desktop 1, not on the one arrived at.
    const auto guard = program.run([](WindowManager& wm) { return wm.desktops.departureGuards; });
    ASSERT_EQ(guard.count(displayB), 1u);
    EXPECT_EQ(guard.at(displayB).pid, 501);
    EXPECT_EQ(guard.at(displayB).toSpace, 2u);
}

TEST(ArrivalFocus, ChangesNothingWhileAWindowIsBeingSent) {
    NavigationProgram program;
    const bool answer = program.run([](WindowManager& wm) {
        wm.desktops.isSendingWindow = true;
        // A held navigation is seeded here too, and its count must still be 2 afterwards: the
        // refusal comes before anything is discarded.
        wm.focus.navCoalesced = 2;
        return wm.chooseArrivalFocus(displayB, 2, false);
    });
    EXPECT_FALSE(answer);
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.desktops.pendingArrivalFocus.has_value(); }));
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.focus.navCoalesced; }), 2);
}

TEST(ChordScroll, StepsAlongTheStripAreOneMoveAcrossItLaneSteps) {
    NavigationProgram program;
    program.run([](WindowManager& wm) {
        wm.performChordScrollSteps(3, true);
        return true;
    });
    // Three steps give one log line, not three. With two columns and wrapping, 0 + 3 lands on
    // index 1.
    EXPECT_EQ(program.loggedCount("focus index "), 1u);
    EXPECT_EQ(program.focusedIndex(displayA), 1);

    program.run([](WindowManager& wm) {
        wm.performChordScrollSteps(-2, false);
        // Zero steps do nothing, even along the strip: the count of focus lines stays at one and
        // the note from the vertical step survives.
        wm.performChordScrollSteps(0, true);
        return true;
    });
    // Strips are off before macOS 27: the first vertical step says so and ends the run.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.notes.lastActionNote; }),
              std::optional<std::string>("lanes inactive"));
    EXPECT_EQ(program.loggedCount("focus index "), 1u);
}

TEST(ChordScroll, FlowModeMovesAlongTheFlowOrder) {
    NavigationProgram program("[scrolling]\nmode = \"flow\"\n");
    program.run([](WindowManager& wm) {
        // No axis is given, and the configured flow mode takes both steps along the flow order:
        // from notes.md at 0 to other.md at 2, across to display B.
        wm.performChordScrollSteps(2, std::nullopt);
        return true;
    });
    EXPECT_TRUE(program.logged("flow focus 2/3 on BBBBBBBB: 'other.md'"));
}

}  // namespace
}  // namespace kestrune
