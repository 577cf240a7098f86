/*
 * Checks how a switcher choice ends when its window's Desktop or Space must first come into view,
 * and how a bare Desktop is chosen. The tests that choose a window set faults and key preferences
 * first, then build a target, call choose and advance the simulated clock. Completions are
 * recorded with their times under the index that choose returns, so a test can tell one late call
 * from an early or repeated one.
 */
#include "tests/Kestrune/SwitcherCommit/SwitcherCommitFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using Result = SwitcherSelectionResult;

TEST(SwitcherKeyFallback, AnExactChoiceWithoutTheBridgePressesTheDesktopKeyAndCommitsWhenItLands) {
    struct Case {
        const char* name;
        bool keysOn;
        Result result;
        /// Seconds after the choice.
        double at;
    };
    // With the shortcut enabled the Desktop lands and the choice completes after 0.5 s. Without it
    // the key press changes nothing, so the failure comes once the exact tries,
    // switcherKeyLandingSeconds apiece, have run out.
    for (const Case& c : {Case{"the key switches", true, Result::selected, 0.5},
                          Case{"the key is not a shortcut", false, Result::failed,
                               WindowManager::switcherExactKeyTries * WindowManager::switcherKeyLandingSeconds}}) {
        SCOPED_TRACE(c.name);
        SwitcherProgram program("", c.keysOn ? desktopDigitKeys : "");
        program.withoutBridge();
        const double start = program.world.now();
        const auto choice = program.choose(program.target(501, 12, 2, switcherA, 2, 2, true));
        EXPECT_TRUE(program.logged("switcher select wid=12 'todo.md' → M1 D2 bridged-switch=false"));
        // The digit 2 is posted in both cases; the shortcut's state decides only whether the
        // display reacts.
        EXPECT_EQ(program.keyDowns(), (std::vector<std::uint16_t>{19}));
        program.world.advance(4);
        EXPECT_TRUE(program.accepted[choice]);
        ASSERT_EQ(program.outcomes[choice].size(), 1u);
        EXPECT_EQ(program.outcomes[choice][0].result, c.result);
        EXPECT_NEAR(program.outcomes[choice][0].at - start, c.at, 1e-6);
        EXPECT_EQ(program.current(0), c.keysOn ? 2u : 1u);
        if (c.keysOn) {
            EXPECT_EQ(program.world.app(501)->focusedWindow, 12u);
        }
    }

    // A Desktop without a key cannot be reached.
    SwitcherProgram program;
    program.withoutBridge();
    // Space 2 got a key-down above even with no shortcut set. Here only the Desktop number
    // differs, 10 instead of 2, so the key is picked by number and not by Space. A refusal still
    // calls the completion once.
    const auto choice = program.choose(program.target(501, 12, 2, switcherA, 2, 10, true));
    EXPECT_FALSE(program.accepted[choice]);
    ASSERT_EQ(program.outcomes[choice].size(), 1u);
    EXPECT_EQ(program.outcomes[choice][0].result, Result::failed);
    EXPECT_TRUE(program.keyDowns().empty());
}

TEST(SwitcherKeyFallback, AChoiceWhoseDesktopNeverShowsJumpsThereExplicitlyAfterThreeChecks) {
    for (const bool keysOn : {false, true}) {
        SCOPED_TRACE(keysOn ? "the jump lands" : "the key is not a shortcut");
        SwitcherProgram program("", keysOn ? desktopDigitKeys : "");
        program.withoutBridge();
        const double start = program.world.now();
        const auto choice = program.choose(program.target(501, 12, 2, switcherA, 2, 2, false));
        // Stops 0.01 s short of the last check, then steps 0.02 s across it, which pins the jump
        // to that moment.
        program.world.advance(WindowManager::switcherKeyTries * WindowManager::switcherKeyLandingSeconds - 0.01);
        EXPECT_FALSE(program.logged("didn't land"));
        program.world.advance(0.02);
        EXPECT_TRUE(program.logged("switcher: didn't land on M1 D2 — explicit Desktop jump"));
        EXPECT_EQ(program.keyDowns(), (std::vector<std::uint16_t>{19}));
        program.world.advance(1);
        EXPECT_EQ(program.current(0), keysOn ? 2u : 1u);
        // The choice itself was settled by its one attempt.
        ASSERT_EQ(program.outcomes[choice].size(), 1u);
        // Selected is reported even in the case where the display stays on Desktop 1, so for an
        // inexact choice it does not prove that the Desktop landed.
        EXPECT_EQ(program.outcomes[choice][0].result, Result::selected);
        EXPECT_NEAR(program.outcomes[choice][0].at - start, WindowManager::switcherCommitDelay, 1e-6);
    }
}

TEST(SwitcherFullScreen, AFullScreenWindowIsCommittedOnceItsSpaceShowsWithIt) {
    struct Case {
        const char* name;
        Pid pid;
        WindowNumber id;
        Result result;
        double earliest, latest;
    };
    // A window that is not on the full-screen Space never lands there: 50 checks 0.1 s apart.
    for (const Case& c : {Case{"its window", 502, 21, Result::selected, 0.3, 1.0},
                          Case{"a window elsewhere", 501, 11, Result::failed, 4.95, 5.05}}) {
        SCOPED_TRACE(c.name);
        SwitcherProgram program;
        // A full-screen Space has no Desktop number, hence nullopt. The helper leaves isFullscreen
        // alone, so it is set by hand afterwards.
        SwitcherTarget chosen = program.target(c.pid, c.id, 1, switcherA, 7, std::nullopt, false);
        chosen.isFullscreen = true;
        const double start = program.world.now();
        const auto choice = program.choose(chosen);
        EXPECT_TRUE(program.accepted[choice]);
        // Six seconds outlast the 50 × 0.1 = 5 s after which the second case fails.
        program.world.advance(6);
        ASSERT_EQ(program.outcomes[choice].size(), 1u);
        EXPECT_EQ(program.outcomes[choice][0].result, c.result);
        EXPECT_GE(program.outcomes[choice][0].at - start, c.earliest);
        EXPECT_LE(program.outcomes[choice][0].at - start, c.latest);
        EXPECT_EQ(program.current(0), 7u);
    }
}

TEST(SwitcherSelectDesktop, SwitchesToAnotherUserDesktopOnly) {
    struct Case {
        const char* name;
        SpaceId space;
        bool switched;
        SpaceId landsOn;
    };
    for (const Case& c : {Case{"another Desktop", 2, true, 2}, Case{"the current one", 1, false, 1},
                          Case{"a full-screen Space", 7, false, 1}}) {
        SCOPED_TRACE(c.name);
        SwitcherProgram program;
        // A switch to Space 2 is queued beforehand so that the case choosing the current Desktop
        // has something to drop.
        program.run([](WindowManager& wm) {
            wm.desktops.desktopSwitchQueued[switcherA] = 2;
            wm.desktops.desktopSwitchQueuedAt[switcherA] = 0;
            return true;
        });
        const bool switched =
            program.run([&](WindowManager& wm) { return wm.switcherSelectDesktop(switcherA, c.space); });
        EXPECT_EQ(switched, c.switched);
        program.world.advance(2);
        EXPECT_EQ(program.current(0), c.landsOn);
        // The text names space=2, so it can match only in the first case. The log shortens the
        // display's UUID to its first eight characters.
        EXPECT_EQ(program.logged("switcher select Desktop space=2 on AAAAAAAA (from 1)"), c.switched);
        // Choosing the Desktop showing drops the switch queued there.
        if (c.space == 1) {
            EXPECT_TRUE(program.manager->desktops.desktopSwitchQueued.empty());
        }
    }
}

}  // namespace
}  // namespace kestrune
