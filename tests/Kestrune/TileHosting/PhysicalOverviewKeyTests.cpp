/*
 * Takes the window manager through overviews opened from the keyboard and checks its replies, its
 * log and where the windows end up. A shortcut carries an attempt number; the hosted windows are
 * handed off behind a curtain with that number, and the shortcut is then replayed to open the
 * overview. Escape, a click or a cancel ends the episode, and a restore puts the windows back in
 * their containers. The tests step a simulated clock, so the checks between steps pin down order
 * and delay as well as the final state.
 */
#include "tests/Kestrune/TileHosting/OverviewKeyFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

// The physical Mission Control key: the tap's held shortcut, its cancel, the
// replayed trigger, and Escape and clicks while Mission Control shows.

namespace kestrune {
namespace {

TEST(PhysicalOverviewKey, TheHeldShortcutHandsEveryHostOffBehindTheCurtainAndTheEpisodeEndsAfterEscape) {
    OverviewKeyProgram program;
    // Attempts and overviews are numbered separately. Here 5 is the attempt, which the curtain
    // takes as its generation, while the first overview of a new program has generation 1; the
    // owner checked below pairs the two.
    program.tapAttempt = 5;
    program.shortcut(5);
    // With hosts on show the reply does not come within the call, because the preparation runs as
    // a task. A tenth of a second is enough for it to finish here.
    program.world.advance(0.1);
    ASSERT_EQ(program.outcomes, std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::prepared});
    EXPECT_TRUE(program.logged("tileHost: overview prepared source=physical-key kind=mission-control"));
    EXPECT_EQ(program.now([](WindowManager& wm) { return wm.missionControl.physicalOverviewOwner; }),
              (MissionControlState::OverviewOwner{5, 1}));
    EXPECT_EQ(program.curtain().generation, 5u);
    EXPECT_GT(program.curtain().covers, 0u);
    // The whole list is compared, so a window that reached space 1 but was still listed on another
    // space would fail too.
    for (WindowNumber id : {11u, 12u, 13u, 14u}) EXPECT_EQ(program.spacesOf(id), std::vector<SpaceId>{1}) << id;

    // The replayed shortcut opens Mission Control over no hosted window.
    program.replay(5);
    program.world.advance(0.2);
    EXPECT_TRUE(program.world.shieldShown());
    EXPECT_EQ(program.world.hazards("missionControlOverHostedWindows"), 0u);
    EXPECT_TRUE(program.logged("JQX246-MC trigger posted generation=5 overviewGeneration=1"));
    EXPECT_TRUE(program.logged("JQX246-MC curtain fade begin generation=5"));
    program.opened(true);
    program.world.advance(0.35);

    // Escape: the tap reports it, the exit cover goes up, then Mission Control closes.
    program.now([](WindowManager& wm) {
        // The handler is called by hand ahead of the key press, and the log is checked between the
        // two. With the key first, Mission Control would close before the test had shown that a
        // cover was up.
        wm.handlePhysicalEscape();
        return true;
    });
    EXPECT_TRUE(program.logged("JQX246-MC curtain exit cover begin generation=5"));
    program.world.pressKey(OverviewKeyProgram::escapeKey, 0);
    EXPECT_FALSE(program.world.shieldShown());
    program.opened(false);
    program.world.advance(1.5);
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    EXPECT_FALSE(program.held());
    // Preparing took the count from 0 to 1, the number in the restore line above, and ending the
    // episode took it to 2.
    EXPECT_EQ(program.generation(), 2) << "the episode advanced the generation by two";
    EXPECT_TRUE(program.inOwnContainers());
    // The exit cover left up faded out once the refresh had run.
    EXPECT_TRUE(program.logged("JQX246-MC curtain exit fade begin generation=5"));
    EXPECT_FALSE(program.curtain().generation);
}

// The user's own keys through the real tap: each shortcut hands the hosts
// over behind the curtain and opens its overview once; Escape leaves it and
// every window is back in its container, no key left down.
TEST(PhysicalOverviewKey, TheUsersShortcutThroughTheTapOpensTheOverviewOnceAndEscapeLeavesIt) {
    // Both shortcuts follow one path and differ in the arrow key and the logged kind. A new
    // program for each keeps the generations and opening counts starting afresh.
    for (const bool appExpose : {false, true}) {
        SCOPED_TRACE(appExpose);
        OverviewKeyProgram program;
        // The started tap numbers its attempts itself, so no tapAttempt is set and the log lines
        // below show generation 1.
        program.startTap();
        ASSERT_TRUE(program.tap->threadStarted);
        program.typeWithControl(appExpose ? OverviewKeyProgram::downArrow : OverviewKeyProgram::upArrow);
        program.world.advance(0.5);
        EXPECT_TRUE(program.logged(std::string("tileHost: overview prepared source=physical-key kind=") +
                                   (appExpose ? "app-expose" : "mission-control")));
        EXPECT_TRUE(program.logged("JQX246-MC trigger posted generation=1 overviewGeneration=1"));
        // Counted here and again after the restore: one key press must give one opening, whether a
        // second would come from the typed key or from its replay.
        EXPECT_EQ(program.world.overviewOpenings(), 1u);
        EXPECT_TRUE(program.world.pressedKeys().empty());
        for (WindowNumber id : {11u, 12u, 13u, 14u}) EXPECT_EQ(program.spacesOf(id), std::vector<SpaceId>{1}) << id;
        program.opened(true);
        program.world.advance(0.35);

        // No handler is called by hand this time, so the exit cover in the log shows that the tap
        // itself reported the Escape.
        program.world.pressKey(OverviewKeyProgram::escapeKey, 0);
        program.world.advance(0.05);
        EXPECT_TRUE(program.logged("JQX246-MC curtain exit cover begin generation=1"));
        program.opened(false);
        program.world.advance(1.5);
        EXPECT_FALSE(program.held());
        EXPECT_TRUE(program.inOwnContainers());
        EXPECT_EQ(program.world.overviewOpenings(), 1u);
        EXPECT_TRUE(program.world.pressedKeys().empty());
    }
}

// With the hosts cleared there is nothing to hand off or to hide. The clock is not advanced
// between the shortcut and the checks, so a reply left to a later task would fail them.
TEST(PhysicalOverviewKey, WithoutAVisibleHostTheShortcutIsPreparedAtOnceWithoutACurtain) {
    OverviewKeyProgram program;
    program.now([](WindowManager& wm) {
        wm.model.tileHosts.clear();
        return true;
    });
    program.tapAttempt = 2;
    program.shortcut(2);
    EXPECT_EQ(program.outcomes, std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::prepared})
        << "answered before the handler returned";
    EXPECT_FALSE(program.curtain().generation);
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.missionControl.physicalOverviewPreparationTask.has_value(); }));
}

// The curtain belongs to attempt 3 when attempt 4 arrives. Attempt 4 is answered with a cancel
// during the call and must neither take the curtain over nor end it, so the generation is still 3
// afterwards.
TEST(PhysicalOverviewKey, AShortcutWhileTheCurtainServesAnotherAttemptSkipsTheCurtain) {
    OverviewKeyProgram program;
    program.now([](WindowManager& wm) {
        // Held, so the leftovers stay.
        wm.tileHosting.tileOverviewHeld = true;
        wm.physicalMissionControlCurtain().begin(3);
        return true;
    });
    program.tapAttempt = 4;
    program.shortcut(4);
    EXPECT_EQ(program.outcomes, std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::cancel})
        << "held without Mission Control showing";
    EXPECT_EQ(program.curtain().generation, 3u);
}

// Three states are cancelled in turn: a preparation still running, an owned episode that can be
// restored, and one that cannot be restored at once. The reply is the same single cancel; what
// differs is its time, before the clock moves in the first two and after the scheduled restore in
// the third.
TEST(PhysicalOverviewKey, ACancelAlwaysAcknowledgesRefused) {
    {
        // The attempt owns nothing yet: its preparation is dropped with the curtain.
        OverviewKeyProgram program;
        program.tapAttempt = 6;
        std::vector<PhysicalOverviewReply> acks;
        // Shortcut and cancel share one visit to the window manager, so the preparation is still
        // unfinished when the cancel arrives. The running flag is read before the cancel, because
        // afterwards a dropped task looks the same as one that was never started.
        const bool preparing = program.now([&](WindowManager& wm) {
            wm.handlePhysicalOverviewShortcut(
                false, 6, [&](PhysicalOverviewReply o) { program.outcomes.push_back(o); }, [] { return true; });
            const bool running = wm.missionControl.physicalOverviewPreparationTask.has_value();
            wm.handlePhysicalOverviewCancel(6, [&](PhysicalOverviewReply o) { acks.push_back(o); });
            return running && !wm.missionControl.physicalOverviewPreparationTask &&
                   !wm.physicalMissionControlCurtain().generation;
        });
        EXPECT_TRUE(preparing) << "the preparation dropped with its curtain";
        EXPECT_EQ(acks, std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::cancel});
        // The first test gets its reply within this same tenth of a second, so an empty list here
        // means that the preparation really was dropped.
        program.world.advance(0.1);
        EXPECT_TRUE(program.outcomes.empty()) << "the cancelled preparation never answers";
        EXPECT_FALSE(program.held());
        EXPECT_TRUE(program.inOwnContainers());
    }
    {
        // The owned episode is restored at once.
        OverviewKeyProgram program;
        program.openPhysically(7);
        std::vector<PhysicalOverviewReply> acks;
        program.now([&](WindowManager& wm) {
            wm.handlePhysicalOverviewCancel(7, [&](PhysicalOverviewReply o) { acks.push_back(o); });
            return true;
        });
        EXPECT_EQ(acks, std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::cancel});
        EXPECT_FALSE(program.held());
        EXPECT_FALSE(program.curtain().generation);
    }
    {
        // Not restorable at once: acknowledged once the scheduled restore has given the rest up.
        OverviewKeyProgram program;
        program.openPhysically(8);
        program.world.pressKey(OverviewKeyProgram::escapeKey, 0);
        program.breakTwoHosts();
        std::vector<PhysicalOverviewReply> acks;
        program.now([&](WindowManager& wm) {
            wm.handlePhysicalOverviewCancel(8, [&](PhysicalOverviewReply o) { acks.push_back(o); });
            return true;
        });
        // The empty list matters as much as the later reply: an acknowledgement now would report
        // the episode over while windows still wait for their restore.
        EXPECT_TRUE(acks.empty());
        EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.missionControl.tileRecoveryForceEntryHome; }));
        program.world.advance(3);
        EXPECT_EQ(acks, std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::cancel});
        EXPECT_TRUE(program.logged("tileHost: overview restore abandoned wid=11"));
        EXPECT_FALSE(program.held());
    }
}

// A click may or may not close Mission Control, so the cover it raises is provisional and marked
// by a token. The roll-back removes cover and token together but leaves the episode held, since
// the overview is still showing.
TEST(PhysicalOverviewKey, AClickOnAHostedWindowPutsTheExitCoverUpAndRollsItBackWhenMissionControlStays) {
    OverviewKeyProgram program;
    program.openPhysically(5);
    const auto click = [&](Point point) {
        program.now([&](WindowManager& wm) {
            wm.handlePhysicalWindowClick(point, wm.context().host().processInfo().uptime());
            return true;
        });
    };
    // Outside every hosted window, or not a point: nothing.
    click({1500, 950});
    click({std::nan(""), 100});
    EXPECT_FALSE(program.curtain().exitCoverOpaque);
    EXPECT_FALSE(program.curtain().provisionalSelectionToken);

    click({100, 100});
    EXPECT_TRUE(program.curtain().exitCoverOpaque);
    EXPECT_EQ(program.curtain().provisionalSelectionToken, 1u);
    // A second click while that cover is up is refused by the curtain and keeps the first roll-back.
    program.world.advance(0.3);
    // This click comes 0.3 seconds after the first, whose roll-back falls between 0.7 and 0.8. Had
    // it restarted the wait, nothing could be rolled back before 1.0 and the check at 0.8 would
    // fail.
    click({300, 300});
    EXPECT_EQ(program.curtain().provisionalSelectionToken, 1u);
    program.world.advance(0.4);
    EXPECT_FALSE(program.logged("selection cover rolled back"));
    program.world.advance(0.1);
    EXPECT_TRUE(program.logged("JQX246-MC curtain selection cover rolled back generation=5"));
    EXPECT_FALSE(program.curtain().exitCoverOpaque);
    EXPECT_FALSE(program.curtain().provisionalSelectionToken);
    EXPECT_TRUE(program.held());

    // Escape after a click: the selection is confirmed and nothing is rolled back.
    click({100, 100});
    // The token is 2 and not 3, because the refused click used up no number.
    EXPECT_EQ(program.curtain().provisionalSelectionToken, 2u);
    program.now([](WindowManager& wm) {
        wm.handlePhysicalEscape();
        return true;
    });
    EXPECT_FALSE(program.curtain().provisionalSelectionToken);
    EXPECT_TRUE(program.curtain().exitCoverOpaque);
    // One second is past the time of a roll-back, so a count still at 1, from the earlier click,
    // shows that Escape dropped the pending one.
    program.world.advance(1);
    EXPECT_EQ(program.loggedCount("selection cover rolled back"), 1u);
}

TEST(PhysicalOverviewKey, AClickThatClosesMissionControlKeepsItsCoverAndTheRestoreFinishes) {
    OverviewKeyProgram program;
    program.openPhysically(5);
    program.now([](WindowManager& wm) {
        wm.handlePhysicalWindowClick({100, 100}, wm.context().host().processInfo().uptime());
        return true;
    });
    // The same click reaches macOS: Mission Control closes on that window.
    EXPECT_TRUE(program.world.click({100, 100}).has_value());
    program.opened(false);
    // In the test above an unanswered click had been rolled back by 0.8 seconds. Silence at the
    // same point here shows that the close kept the cover; the further second lets the restore
    // finish.
    program.world.advance(0.8);
    EXPECT_FALSE(program.logged("selection cover rolled back"));
    program.world.advance(1);
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    EXPECT_TRUE(program.inOwnContainers());
}

}  // namespace
}  // namespace kestrune
