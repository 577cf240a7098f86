/*
 * Checks when the recorded layout is frozen, how often a failure is reported, and what a recovery
 * pass changes in the checkpoint and its stored copy. The fixture observes two displays and
 * records a window on each; tests then change the simulated world or inject a faulty reading, and
 * observe again or run a pass. The checkpoint's generation links these steps: it appears in the
 * log lines and limits how often one failure is logged. Logs and steps add up over a test, so
 * counts are compared before and after an action.
 */
#include "tests/Kestrune/LayoutRecovery/LayoutRecoveryFixture.hpp"

namespace kestrune {
namespace {

// Windows 11 on Desktop 1 and 21 on Desktop 2 recorded, both displays observed.
struct FrozenProgram : RecoveryProgram {
    FrozenProgram() {
        observe();
        auto one = canvas(recoveryA, 1);
        auto two = canvas(recoveryB, 2);
        add(11, 1, recoveryA, 1);
        add(21, 3, recoveryB, 2);
        record(one);
        record(two);
        run([&](WindowManager& wm) {
            // A pass does no more than observe until startup is done, so the pass tests need this
            // set.
            wm.startup.started = true;
            return true;
        });
    }
    std::string generation() { return std::to_string(checkpoint().generation); }
    void pass() {
        run([&](WindowManager& wm) {
            wm.runRecoveryPass();
            return true;
        });
    }
};

TEST(LayoutRecoveryFreeze, AChangedDisplayIsFrozenAndLogged) {
    FrozenProgram program;
    EXPECT_TRUE(program.checkpoint().frozen.empty()) << "the first observation freezes nothing";
    // The new Desktop goes to display BBBB, as the expectations show. Only that display's canvas,
    // window 21 and current Desktop freeze; window 11 on AAAA stays out.
    ASSERT_NE(program.world.addDesktop(1), 0U);
    program.observe();
    const auto& saved = program.checkpoint();
    EXPECT_EQ(saved.frozen, (std::set<std::string>{recoveryKeyB2}));
    EXPECT_EQ(saved.pendingWindows, (std::set<std::uint32_t>{21}));
    EXPECT_EQ(saved.frozenCurrent, (std::set<std::string>{recoveryB}));
    EXPECT_TRUE(program.logged("layout-recovery checkpoint-frozen generation=" + program.generation() +
                               " scope=display:BBBB reason=observation-changed"));
    ASSERT_TRUE(program.stored());
    EXPECT_EQ(program.stored()->frozen, saved.frozen) << "the freeze is persisted";

    // A display that disappears counts as changed (its Desktops join the primary, which changes too).
    ASSERT_TRUE(program.world.removeDisplay(2));
    program.observe(true, "display-change");
    EXPECT_TRUE(program.logged("layout-recovery checkpoint-frozen generation=" + program.generation() +
                               " scope=display:BBBB reason=display-change"));
}

TEST(LayoutRecoveryFreeze, SleepFreezesTheSessionAndStopsEveryPassUntilWake) {
    FrozenProgram program;
    const auto sleep = [&] {
        program.run([&](WindowManager& wm) {
            wm.freezeRecoverySession("sleep");
            return true;
        });
    };
    // One sleep: "will sleep", then "screens did sleep".
    sleep();
    // A copy, not a reference, so the check after the second notice compares with the old value.
    const auto slept = program.checkpoint().generation;
    sleep();
    const auto& saved = program.checkpoint();
    EXPECT_EQ(saved.generation, slept) << "one sleep freezes once";
    EXPECT_EQ(program.loggedCount("scope=session reason=sleep"), 1U);
    EXPECT_EQ(saved.frozen, (std::set<std::string>{recoveryKeyA1, recoveryKeyB2}));
    EXPECT_TRUE(program.logged("layout-recovery checkpoint-frozen generation=" + program.generation() +
                               " scope=session reason=sleep"));
    EXPECT_TRUE(program.manager->recovery.recoverySleeping);
    ASSERT_TRUE(program.stored());
    EXPECT_EQ(program.stored()->frozen.size(), 2U);

    // Token creation stands for a window update here. Window 12 is new, so the count would rise if
    // the sleeping pass updated anything; it may rise only after woken().
    const auto updates = program.count("ax.remoteTokenCreate");
    program.add(12, 2, recoveryA, 1);
    program.pass();
    EXPECT_EQ(program.count("ax.remoteTokenCreate"), updates) << "no update while asleep";
    program.run([&](WindowManager& wm) {
        wm.woken();
        return true;
    });
    EXPECT_FALSE(program.manager->recovery.recoverySleeping);
    program.pass();
    EXPECT_GT(program.count("ax.remoteTokenCreate"), updates);
    sleep();
    EXPECT_GT(program.checkpoint().generation, slept) << "the next sleep freezes again";
}

TEST(LayoutRecoveryFreeze, ARepeatedMismatchFailsTheHeldDisplayOnce) {
    FrozenProgram program;
    // Display A's list has two entries: every reading is uncertain, with one signature.
    program.addFault(axFault("ws.copyManagedDisplaySpaces", {},
                             R"(value:[{"Display Identifier": "AAAA", "Spaces": [{"type": 0, "id64": 1, "uuid": "D1"}]},
                                {"Display Identifier": "AAAA", "Spaces": [{"type": 0, "id64": 4, "uuid": "D4"}]},
                                {"Display Identifier": "BBBB", "Spaces": [{"type": 0, "id64": 2, "uuid": "D2"}]}])"));
    // The first uncertain reading only holds the display: its canvas freezes, but no failure is
    // logged. The next observation finds the same signature and turns the hold into a failure, and
    // a third adds no second line.
    program.observe(true);
    EXPECT_TRUE(program.manager->recovery.recoveryReadiness.held().contains(recoveryA));
    EXPECT_TRUE(program.checkpoint().frozen.contains(recoveryKeyA1)) << "an uncertain display is frozen";
    const std::string failure = "scope=display:AAAA reason=source-mismatch";
    EXPECT_EQ(program.loggedCount(failure), 0U);
    const auto refreshes = program.loggedCount("managed per display");
    program.observe();
    EXPECT_EQ(program.loggedCount(failure), 1U);
    EXPECT_TRUE(program.manager->recovery.recoveryReadiness.failed().contains(recoveryA));
    EXPECT_GT(program.loggedCount("managed per display"), refreshes)
        << "skipped by the layout while held, it is laid out once let go";
    program.observe();
    EXPECT_EQ(program.loggedCount(failure), 1U);
    // Passing true makes the observation count as an event. It moves readiness on by one and
    // empties the failed set, so the display gets a new chance although the faulty list is
    // unchanged.
    const auto generation = program.manager->recovery.recoveryReadiness.generation();
    program.observe(true);
    EXPECT_EQ(program.manager->recovery.recoveryReadiness.generation(), generation + 1)
        << "an event starts a fresh readiness with the same signature";
    EXPECT_TRUE(program.manager->recovery.recoveryReadiness.failed().empty());
}

TEST(LayoutRecoveryFreeze, AFailureIsReportedOncePerGeneration) {
    FrozenProgram program;
    const auto report = [&] {
        program.run([&](WindowManager& wm) {
            wm.reportRecoveryFailure("window:11", "identity-or-AX-unknown");
            return true;
        });
    };
    // The text has no generation in it, so the count runs across generations: two reports in one
    // give 1 line, and a third after the increment gives 2.
    const std::string line = "scope=window:11 reason=identity-or-AX-unknown";
    report();
    report();
    EXPECT_EQ(program.loggedCount(line), 1U);
    program.checkpoint().generation += 1;
    report();
    EXPECT_EQ(program.loggedCount(line), 2U);
    EXPECT_TRUE(program.logged("layout-recovery failed generation=" + program.generation() + " " + line));
}

TEST(LayoutRecoveryPass, ThePassConfirmsSettlesUpdatesAndPersists) {
    FrozenProgram program;
    // Window 99 was never added, so the pass has to drop it, while 11 exists and stays pending.
    program.checkpoint().pendingWindows = {11, 99};
    program.run([&](WindowManager& wm) {
        wm.noteRecoveryMove(21, 4);
        wm.recovery.recoveryRequestedDesktop[recoveryA] = 4;
        return true;
    });
    // The intentions noted above are confirmed from what the world shows, so the window and the
    // display must have arrived on Desktop 4 before the pass runs.
    program.world.moveWindowToManagedSpace(21, 4);
    program.world.switchDesktop(4);
    const auto mark = program.steps.size();
    program.pass();
    const auto& saved = program.checkpoint();
    EXPECT_EQ(saved.pendingWindows, (std::set<std::uint32_t>{11})) << "a pending window that is gone is dropped";
    // The confirmed move creates a record for Desktop 4, which had none. The requested Desktop is
    // used up in the same pass and becomes display A's recorded current one.
    EXPECT_EQ(RecoveryProgram::ids(saved.canvases.at(recoveryKeyA4)), std::vector<std::uint32_t>{21});
    EXPECT_EQ(saved.current.at(recoveryA).id, 4U);
    EXPECT_TRUE(program.manager->recovery.recoveryRequestedDesktop.empty());
    EXPECT_TRUE(program.stepped("verifyLayoutRecovery", mark));
    ASSERT_TRUE(program.stored());
    EXPECT_EQ(program.stored()->current.at(recoveryA).id, 4U);
    EXPECT_EQ(program.stored()->generation, saved.generation);

    // Stopped before it starts: nothing but the observation runs.
    program.run([&](WindowManager& wm) {
        wm.startup.started = false;
        return true;
    });
    // A new mark is needed because the earlier pass has already left a verifyLayoutRecovery step
    // in the history.
    const auto before = program.steps.size();
    program.pass();
    EXPECT_FALSE(program.stepped("verifyLayoutRecovery", before));
}

}  // namespace
}  // namespace kestrune
