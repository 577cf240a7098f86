/*
 * Follows a window choice from the request to its single completion: on the current Desktop,
 * across a Desktop switch, for minimised or hidden windows, and when it is replaced or its
 * application fails. The value returned at once (accepted) and the later completion are checked
 * apart, because a choice can be accepted and still fail. Exact and inexact choices are run
 * through the same steps where their timing or refusal differs. World state such as the frontmost
 * application and focused window is read after the clock has advanced, since raises finish later
 * than the choice.
 */
#include "tests/Kestrune/SwitcherCommit/SwitcherCommitFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using Result = SwitcherSelectionResult;

TEST(SwitcherSelectWindow, AWindowOnTheCurrentDesktopIsCommittedWithoutASwitch) {
    for (const bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "exact" : "any window of the app");
        SwitcherProgram program;
        const double start = program.world.now();
        const auto choice = program.choose(program.target(501, 11, 1, switcherA, 1, 1, exact));
        program.world.advance(1);

        EXPECT_TRUE(program.accepted[choice]);
        ASSERT_EQ(program.outcomes[choice].size(), 1u);
        EXPECT_EQ(program.outcomes[choice][0].result, Result::selected);
        // An exact choice is committed at once; the other one at its single attempt.
        EXPECT_NEAR(program.outcomes[choice][0].at - start, exact ? 0 : WindowManager::switcherCommitDelay, 1e-6);
        EXPECT_TRUE(program.logged("switcher select wid=11 'notes.md' → M1 D1 (current)"));
        EXPECT_EQ(program.current(0), 1u);
        // A count of 0 shows that no switch was even tried, which the unchanged current Space
        // alone would not prove.
        EXPECT_EQ(program.loggedCount("switch (Dock gesture"), 0u);
        EXPECT_EQ(program.world.state().frontmost, 501);
        EXPECT_EQ(program.world.app(501)->focusedWindow, 11u);
        EXPECT_EQ(program.manager->flowAnchorID(), 11u);
        // An idle worker whose deliveredThrough equals latestID has handed back the result of its
        // last request, so no raise is still outstanding.
        const auto worker = program.context->focusRaiseWorker().snapshot();
        EXPECT_FALSE(worker.running);
        EXPECT_EQ(worker.deliveredThrough, worker.latestID);
    }
}

TEST(SwitcherSelectWindow, AWindowOnAnotherDesktopSwitchesThereAndIsRaisedOnceItLands) {
    for (const bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "exact" : "any window of the app");
        SwitcherProgram program;
        const double start = program.world.now();
        const auto choice = program.choose(program.target(501, 12, 2, switcherA, 2, 2, exact));
        // Checked before the clock moves on: the switch is requested and display A gets its
        // departure guard during the choice itself, not at a later attempt.
        EXPECT_TRUE(program.logged("switcher select wid=12 'todo.md' → M1 D2 bridged-switch=true"));
        EXPECT_TRUE(program.manager->desktops.departureGuards.count(switcherA));

        // The first attempt comes before the Desktop lands and waits without using an attempt.
        program.world.advance(WindowManager::switcherBridgedCommitDelay + 0.01);
        EXPECT_TRUE(program.outcomes[choice].empty());
        program.world.advance(2);
        ASSERT_EQ(program.outcomes[choice].size(), 1u);
        EXPECT_EQ(program.outcomes[choice][0].result, Result::selected);
        // The completion follows the landing, not the first attempt, which had already passed with
        // no outcome recorded.
        EXPECT_GT(program.outcomes[choice][0].at - start, 0.3);
        EXPECT_LT(program.outcomes[choice][0].at - start, 1.0);
        EXPECT_EQ(program.current(0), 2u);
        EXPECT_EQ(program.world.state().frontmost, 501);
        EXPECT_EQ(program.world.app(501)->focusedWindow, 12u);
        // The strip of the new Desktop focuses it after the refresh adopted it.
        EXPECT_EQ(program.manager->flowAnchorID(), 12u);
    }
}

TEST(SwitcherSelectWindow, AMinimisedWindowIsRestoredAndAHiddenApplicationShown) {
    struct Case {
        const char* name;
        Pid pid;
        WindowNumber id;
        std::uint64_t element;
        SpaceId space;
    };
    for (const Case& c :
         {Case{"minimised on another Desktop", 501, 13, 3, 2}, Case{"of a hidden app", 503, 31, 1, 1}}) {
        SCOPED_TRACE(c.name);
        SwitcherProgram program;
        // The Space number doubles as the Desktop number, because Desktops 1 and 2 of display A
        // are Spaces 1 and 2.
        const auto choice =
            program.choose(program.target(c.pid, c.id, c.element, switcherA, c.space, c.space, false));
        program.world.advance(3);
        ASSERT_EQ(program.outcomes[choice].size(), 1u);
        EXPECT_EQ(program.outcomes[choice][0].result, Result::selected);
        // Both flags are checked in both cases, though one is set at the start of each: draft.md
        // is minimised in a visible Editor, and inbox is an ordinary window of the hidden Mail.
        EXPECT_FALSE(program.world.window(c.id).window->minimized);
        EXPECT_FALSE(program.world.app(c.pid)->hidden);
        EXPECT_EQ(program.current(0), c.space);
        EXPECT_EQ(program.world.state().frontmost, c.pid);
        EXPECT_EQ(program.world.app(c.pid)->focusedWindow, c.id);
    }
}

TEST(SwitcherSelectWindow, ANewerChoiceSupersedesThePendingOne) {
    struct Case {
        const char* name;
        WindowNumber id;
        std::uint64_t element;
        const char* display;
        SpaceId space;
    };
    // A choice on the first one's display also supersedes its switch; one on
    // the other display only the selection.
    for (const Case& c :
         {Case{"on the same display", 11, 1, switcherA, 1}, Case{"on the other display", 14, 4, switcherB, 3}}) {
        SCOPED_TRACE(c.name);
        SwitcherProgram program;
        const auto first = program.choose(program.target(501, 12, 2, switcherA, 2, 2, true));
        // After 0.1 s the first choice is still pending, since a switch to Desktop 2 takes more
        // than 0.3 s to complete. A much longer wait would let it end as selected.
        program.world.advance(0.1);
        const auto second = program.choose(program.target(501, c.id, c.element, c.display, c.space, 1, true));
        program.world.advance(2);
        ASSERT_EQ(program.outcomes[first].size(), 1u);
        // A replaced choice is not dropped silently: its completion runs once, with superseded.
        EXPECT_EQ(program.outcomes[first][0].result, Result::superseded);
        ASSERT_EQ(program.outcomes[second].size(), 1u);
        EXPECT_EQ(program.outcomes[second][0].result, Result::selected);
        EXPECT_EQ(program.world.app(501)->focusedWindow, c.id);
    }
}

TEST(SwitcherSelectWindow, AnExactChoiceWhoseElementCannotBeReadTriesFourTimes) {
    struct Case {
        const char* name;
        // How many reads of AXWindows fail before the fault ends; nullopt keeps it in force.
        std::optional<std::uint64_t> failedReads;
        Result result;
        double at;
    };
    // With two failed reads the third attempt succeeds at 0.25 s. When no read succeeds, the
    // choice gives up 0.1 s later, at 0.35 s, after the fourth.
    for (const Case& c : {Case{"never readable", std::nullopt, Result::failed, 0.35},
                          Case{"readable at the third attempt", 2, Result::selected, 0.25}}) {
        SCOPED_TRACE(c.name);
        SwitcherProgram program;
        program.addFault(axFault("ax.copyAttribute", {{"app", "501"}, {"attribute", "AXWindows"}}, "error:-25204",
                                 c.failedReads));
        const double start = program.world.now();
        // Element 0 makes a target without an Accessibility element, so the window has to be found
        // through AXWindows, where the fault applies.
        const auto choice = program.choose(program.target(501, 11, 0, switcherA, 1, 1, true));
        program.world.advance(1);
        EXPECT_TRUE(program.accepted[choice]);
        ASSERT_EQ(program.outcomes[choice].size(), 1u);
        EXPECT_EQ(program.outcomes[choice][0].result, c.result);
        EXPECT_NEAR(program.outcomes[choice][0].at - start, c.at, 1e-6);
    }
}

TEST(SwitcherSelectWindow, AnApplicationThatQuitIsLoggedAndItsChoiceFails) {
    for (const bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "exact" : "any window of the app");
        SwitcherProgram program;
        // Must be built before the quit, because the helper dereferences the running application
        // it looks up by pid.
        const SwitcherTarget chosen = program.target(501, 11, 1, switcherA, 1, 1, exact);
        program.world.quit(501);
        program.world.advance(0.5);
        const auto choice = program.choose(chosen);
        program.world.advance(1);
        EXPECT_TRUE(program.logged("switcher commit: app for wid=11 'notes.md' terminated — raise is a no-op"));
        // Refused at once when exact; otherwise the raise is still tried and the attempt fails.
        EXPECT_EQ(program.accepted[choice], !exact);
        ASSERT_EQ(program.outcomes[choice].size(), 1u);
        EXPECT_EQ(program.outcomes[choice][0].result, Result::failed);
    }
}

TEST(SwitcherSelectWindow, TheWaitForTheRaiseEndsWithAHungApplication) {
    // The text starts with a comma because it is appended after the last entry of the scenario's
    // apps array.
    SwitcherProgram program(R"(, { "pid": 504, "bundle": "com.example.hung", "name": "Hung", "hung": true,
        "windows": [ { "id": 41, "element": 1, "title": "busy", "frame": [200, 200, 500, 400], "spaces": [1] } ] })");
    const double start = program.world.now();
    const auto choice = program.choose(program.target(504, 41, 1, switcherA, 1, 1, false));
    // Runs until the completion arrives or 60 s have passed, so a wait without end would show as
    // an empty outcome list instead of a stuck test. Which result arrives is left open.
    program.world.advanceUntil([&] { return !program.outcomes[choice].empty(); }, 60);
    ASSERT_EQ(program.outcomes[choice].size(), 1u);
    // Bounded by the raise's own Accessibility time-outs.
    EXPECT_LT(program.outcomes[choice][0].at - start, 30);
    const auto worker = program.context->focusRaiseWorker().snapshot();
    EXPECT_FALSE(worker.running);
    EXPECT_FALSE(worker.active.has_value());
    EXPECT_FALSE(worker.pending.has_value());
    ASSERT_TRUE(worker.latestResult);
    EXPECT_EQ(worker.latestResult->id, worker.latestID) << "nothing is left in flight";
}

}  // namespace
}  // namespace kestrune
