/*
 * Enters the window manager through its own calls or by setting episode fields by hand, advances a
 * simulated clock so that queued tasks run, then reads back fields, log lines and window Spaces.
 * The cases turn on three pieces of shared state: the held flag, the overview generation and the
 * recovery task. A finished restore clears the flag and raises the generation by one, which is how
 * later work can tell that its episode is over. What is read inside the same call as an open is
 * seen before the entry task has had a turn, so the place of each clock step matters.
 */
#include "tests/Kestrune/Startup/StartupFixture.hpp"
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// A Mission Control episode: what an open or close of Mission Control starts,
// how the recovery task is asked for and merged, and how an episode ends.

namespace kestrune {
namespace {

// Adds the Mission Control calls and readers to the hand-made hosts. The readers return copies, so
// a test can keep an earlier answer while the program runs on.
struct EpisodeProgram : ManualHostsProgram {
    explicit EpisodeProgram(const std::map<std::string, std::string>& environment = {})
        : ManualHostsProgram(hostedStripScenario, environment) {}

    // Tells the manager alone. What the simulated world shows is changed separately with
    // exposeAwake, so a test that wants both in step has to do both.
    void opened(bool open) {
        now([&](WindowManager& wm) {
            wm.handleMissionControlOpened(open);
            return true;
        });
    }
    // Copied in one call so that the fields belong to the same moment.
    struct Episode {
        // Starts at 0. An opening over showing hosts makes it 1 and the end of the restore makes
        // it 2, so a host still stamped 1 belongs to a finished episode.
        std::int64_t tileOverviewGeneration = 0;
        // Holds the generation of an episode that began with Mission Control already open. When it
        // matches the recovery's generation, the recovery skips its settle.
        std::optional<std::int64_t> reactiveOverviewGeneration;
        // Pairs the owner's number with the generation, for example 7 with 1. It is empty in a
        // reactive episode.
        std::optional<MissionControlState::OverviewOwner> physicalOverviewOwner;
        // The generation of the first request. A later request that joins the same task leaves it
        // as it is.
        std::int64_t tileRecoveryGeneration = 0;
        // Turned on by a joining request that asks for it, and off again when the run finishes or
        // is abandoned.
        bool tileRecoveryForceEntryHome = false;
    };
    Episode mc() {
        return now([](WindowManager& wm) {
            Episode copy;
            copy.tileOverviewGeneration = wm.missionControl.tileOverviewGeneration;
            copy.reactiveOverviewGeneration = wm.missionControl.reactiveOverviewGeneration;
            copy.physicalOverviewOwner = wm.missionControl.physicalOverviewOwner;
            copy.tileRecoveryGeneration = wm.missionControl.tileRecoveryGeneration;
            copy.tileRecoveryForceEntryHome = wm.missionControl.tileRecoveryForceEntryHome;
            return copy;
        });
    }
    bool held() {
        return now([](WindowManager& wm) { return wm.tileHosting.tileOverviewHeld; });
    }
    // True during the settle too, not just while windows are being put back.
    bool recovering() {
        return now([](WindowManager& wm) { return wm.missionControl.tileRecoveryTask.has_value(); });
    }
    // The lookup is dereferenced unchecked, so the window must have a stored host.
    TileHost hostNow(WindowNumber window) {
        return now([&](WindowManager& wm) { return *wm.model.tileHosts.host(window); });
    }
};

// Follows a single reactive episode through its open, a repeated open and its close.
TEST(MissionControlEpisode, OpeningOverShowingHostsStartsAReactiveEpisodeThatStampsThem) {
    EpisodeProgram program;
    program.world.exposeAwake();
    // Mission Control has to be on screen before the manager hears of it. That makes the episode
    // reactive, with the windows still in their containers when it begins.
    program.world.advance(0.2);
    // The hosts are copied in the same call that announces the open, which shows that the handler
    // sets the stamps itself and does not leave them to the task it starts.
    const auto stamped = program.now([](WindowManager& wm) {
        wm.handleMissionControlOpened(true);
        std::vector<TileHost> hosts;
        for (const auto& [window, host] : wm.model.tileHosts) hosts.push_back(host);
        return hosts;
    });
    // Without this check an empty list would pass the loop below.
    ASSERT_EQ(stamped.size(), 4u);
    for (const TileHost& host : stamped) {
        EXPECT_EQ(host.overviewGeneration, 1) << host.windowID;
        // The saved frame is the native one, where the window really stands, not the presented one
        // that its container's translation gives it.
        EXPECT_EQ(host.overviewFrame, host.native) << host.windowID;
        EXPECT_EQ(host.overviewHome, host.key) << host.windowID;
    }
    EXPECT_TRUE(program.held());
    const auto mc = program.mc();
    EXPECT_EQ(mc.tileOverviewGeneration, 1);
    EXPECT_EQ(mc.reactiveOverviewGeneration, 1);
    EXPECT_FALSE(mc.physicalOverviewOwner);
    EXPECT_TRUE(program.logged("JQX246-MC reactive open detected generation=1"));
    // The shield the world put up, described by the label overlay.
    EXPECT_TRUE(program.logged("stacks: mission control open hides chrome; matched owner=WindowManager pid="));
    // Desktop transitions are suspended while Mission Control is open. A close has to lift this
    // again, which a case below checks without an episode.
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        return wm.context().missionControlPresence().isOpen && wm.desktopTransition().suspended;
    }));
    EXPECT_EQ(program.stepsStarting("scratchpadMissionControlChanged"),
              std::vector<std::string>{"scratchpadMissionControlChanged true true"});
    // The entry task released the hosts while Mission Control shows.
    EXPECT_TRUE(program.logged("JQX246-MC reactive release complete generation=1 success=true"));
    // Desktop 1 and no longer the container. A failed query becomes an empty list, which cannot
    // equal this one.
    EXPECT_EQ(program.now([](WindowManager& wm) {
        return wm.context().spaceMover().bridgedSpacesForWindow(11).value_or(std::vector<SpaceId>{});
    }), std::vector<SpaceId>{1});

    // A second open finds the episode held and starts nothing.
    program.opened(true);
    EXPECT_EQ(program.mc().tileOverviewGeneration, 1);
    EXPECT_EQ(program.loggedCount("JQX246-MC reactive open detected"), 1u);

    // Closed: no settle; every window back in its container.
    program.world.exposeAwake();
    // The same world call that opened Mission Control closes it, and it gets time to go before the
    // manager is told.
    program.world.advance(0.1);
    program.opened(false);
    // Half a second is shorter than the settle, which another case finds still running after 0.7
    // s, so a restore finished by now did not wait for it.
    program.world.advance(0.5);
    EXPECT_TRUE(program.logged("JQX246-MC reactive close confirmed generation=1"));
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    EXPECT_FALSE(program.held());
    EXPECT_EQ(program.mc().tileOverviewGeneration, 2);
    // The focused window holds its desktop copy again: on its home Desktop too.
    for (WindowNumber id : {11u, 12u, 13u, 14u}) {
        const TileHost host = program.hostNow(id);
        std::vector<SpaceId> wanted{host.space};
        if (host.desktopCopy) wanted.push_back(host.key.spaceID);
        // Both lists are sorted because membership counts here and not the order in which the
        // Spaces are reported.
        std::sort(wanted.begin(), wanted.end());
        auto spaces = program.now([&](WindowManager& wm) {
            return wm.context().spaceMover().bridgedSpacesForWindow(id).value_or(std::vector<SpaceId>{});
        });
        std::sort(spaces.begin(), spaces.end());
        EXPECT_EQ(spaces, wanted) << id;
    }
}

// With no tiled application showing there is no window to hand over. The generation stays at 0, so
// no recovery is needed for an episode that never began.
TEST(MissionControlEpisode, OpeningWithEveryTiledApplicationHiddenStartsNothing) {
    EpisodeProgram program;
    program.world.hide(501);
    program.opened(true);
    EXPECT_FALSE(program.held());
    EXPECT_EQ(program.mc().tileOverviewGeneration, 0);
    EXPECT_FALSE(program.logged("reactive open detected"));
    EXPECT_FALSE(program.hostNow(11).overviewGeneration);
}

// Open and close arrive in one call, so the close finds the entry task started but not yet run. A
// recovery scheduled at that point could work on the same windows as the entry task, so the entry
// task is left to notice the close.
TEST(MissionControlEpisode, ACloseWhileTheEntryTaskRunsSchedulesNoRecoveryOfItsOwn) {
    EpisodeProgram program;
    const bool scheduled = program.now([](WindowManager& wm) {
        wm.handleMissionControlOpened(true);
        // The entry task has not had its turn yet.
        wm.handleMissionControlOpened(false);
        return wm.missionControl.tileRecoveryTask.has_value();
    });
    EXPECT_FALSE(scheduled);
    // The entry task ends the entry itself and asks for the recovery.
    program.world.advance(0.01);
    EXPECT_TRUE(program.logged("JQX246-MC reactive entry ended during capture generation=1"));
    // Both outcomes are fine at this moment: the recovery is still running, or it is done and has
    // let go of the hold. What must not happen is a hold with no recovery on its way, because the
    // windows would stay out of their containers.
    EXPECT_TRUE(program.recovering() || !program.held());
}

// Tries the same close with and without the probe variable. Without it the pending activation is
// used up by the first check; with it pid 501 is still pending afterwards.
TEST(MissionControlEpisode, ACloseWithoutAnEpisodeResumesTransitionsAndFollowsAPendingActivationOnce) {
    for (const bool probe : {false, true}) {
        EpisodeProgram program(probe ? std::map<std::string, std::string>{{"KESTRUNE_JQX246_MC_PROBE", "1"}}
                                     : std::map<std::string, std::string>{});
        // Sets by hand what an earlier open could have left behind. The held flag is not set, so
        // the close takes the path that has no restore to wait for.
        const bool started = program.now([](WindowManager& wm) {
            wm.desktopTransition().suspended = true;
            wm.desktops.pendingActivationFollow = 501;
            wm.handleMissionControlOpened(false);
            return wm.desktops.activationFollowTask.has_value() && !wm.desktopTransition().suspended;
        });
        // The value is true when the follow started and transitions resumed, so a false in the
        // probe run says that one of the two is missing, not which.
        EXPECT_EQ(started, !probe) << "probe " << probe;
        program.world.advance(0.05);
        EXPECT_EQ(program.now([](WindowManager& wm) { return wm.desktops.pendingActivationFollow.has_value(); }),
                  probe)
            << "followed at the first check, Mission Control being gone";
        EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.desktops.activationFollowTask.has_value(); }));
    }
}

// Without tile hosting no episode starts, so no restore refreshes after the
// close; a window dragged between Desktops of one display moves with no event.
TEST(MissionControlEpisode, ACloseWithoutAnEpisodeLooksAgainAtWindowsDraggedBetweenDesktopsOfADisplay) {
    // One drag: the window, the Desktop it is dropped on, the canvas looked at afterwards and
    // whether the window should be in it.
    struct Case {
        WindowNumber window;
        SpaceId to;
        SpaceKey shown;
        bool onShown;
    };
    // The first row looks at the canvas of the target itself, Desktop 2, so window 41 must arrive.
    // The second drops window 12 on Desktop 5 but looks at Desktop 1, so it must be gone.
    for (const Case& c : {Case{41, 2, {startupDisplayB, 2}, true},  // the hidden Desktop onto the shown one
                          Case{12, 5, {"AAAAAAAA-1111", 1}, false}}) {  // and the other way
        StartupProgram program;
        program.startNow();
        program.world.runUntilIdle();
        program.world.exposeAwake();
        program.world.advance(0.5);
        program.now([](WindowManager& wm) { wm.handleMissionControlOpened(true); });
        ASSERT_TRUE(program.world.missionControlDrag(c.window, c.to));
        program.world.pressKey(53, 0);
        program.now([](WindowManager& wm) { wm.handleMissionControlOpened(false); });
        program.world.advance(0.5);
        const bool onShown = program.run([&](WindowManager& wm) {
            // A missing canvas counts as not holding the window, so the lookup is checked before
            // it is dereferenced.
            const auto canvas = wm.model.canvases.find(c.shown);
            return canvas != wm.model.canvases.end() && canvas->second->containsWindow(c.window);
        });
        EXPECT_EQ(onShown, c.onShown) << "window " << c.window;
    }
}

// The task is still waiting after 0.9 s and gone after 1.1 s, so the fortieth check falls between
// the two.
TEST(MissionControlEpisode, TheActivationFollowWaitsWhileHeldAndGivesUpAfterFortyChecks) {
    EpisodeProgram program;
    program.now([](WindowManager& wm) {
        wm.desktops.pendingActivationFollow = 501;
        wm.startActivationFollowPoll();
        // Set in the same call that starts the poll, so the first check already finds the overview
        // held.
        wm.tileHosting.tileOverviewHeld = true;
        return true;
    });
    program.world.advance(0.9);
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.desktops.activationFollowTask.has_value(); }));
    program.world.advance(0.2);
    // Giving up has to clear the pid as well as the task. A pid left behind would be followed by a
    // later close, long after the activation it came from.
    EXPECT_FALSE(program.now([](WindowManager& wm) {
        return wm.desktops.activationFollowTask.has_value() || wm.desktops.pendingActivationFollow.has_value();
    }));
}

// The settle is what gives a second request something to join: the task exists, but has not yet
// begun to restore.
TEST(TileRecovery, RequestsMergeIntoOneTaskThatKeepsItsGenerationAndQueuesCompletions) {
    EpisodeProgram program;
    std::vector<int> ran;
    const bool single = program.now([&](WindowManager& wm) {
        wm.tileHosting.tileOverviewHeld = true;
        wm.missionControl.tileOverviewGeneration = 4;
        wm.scheduleTileRecovery(4, false, [&] { ran.push_back(1); });
        const Task<>* first = &*wm.missionControl.tileRecoveryTask;
        // Asks for generation 5 with the entry home forced. The running task keeps generation 4,
        // takes over the force flag, and puts this completion behind the first.
        wm.scheduleTileRecovery(5, true, [&] { ran.push_back(2); });
        return first == &*wm.missionControl.tileRecoveryTask && wm.missionControl.tileRecoveryCompletions.size() == 2;
    });
    EXPECT_TRUE(single);
    EXPECT_EQ(program.mc().tileRecoveryGeneration, 4);
    EXPECT_TRUE(program.mc().tileRecoveryForceEntryHome);
    // Nothing runs before the settle.
    program.world.advance(0.7);
    EXPECT_FALSE(program.logged("tileHost: overview restore complete"));
    program.world.advance(1.0);
    // The restore names generation 4, the one it was started for, and its end takes the current
    // generation from 4 to 5.
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=4"));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(program.recovering());
    EXPECT_FALSE(program.held());
    EXPECT_EQ(program.mc().tileOverviewGeneration, 5);
    EXPECT_FALSE(program.mc().tileRecoveryForceEntryHome);
}

TEST(TileRecovery, AReactiveEpisodeIsRestoredWithoutTheSettle) {
    EpisodeProgram program;
    program.now([](WindowManager& wm) {
        wm.tileHosting.tileOverviewHeld = true;
        wm.missionControl.tileOverviewGeneration = 3;
        wm.missionControl.reactiveOverviewGeneration = 3;
        wm.scheduleTileRecovery(3, false, {});
        return true;
    });
    program.world.advance(0.05);
    EXPECT_TRUE(program.logged("JQX246-MC reactive close confirmed generation=3"));
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=3"));
}

// The change from 2 to 3 comes 0.3 s into the settle. The run has ended by 0.9 s, having found
// that the episode it was asked to restore is no longer the current one.
TEST(TileRecovery, AGenerationChangeDuringTheSettleClearsTheFieldsWithoutRestoring) {
    EpisodeProgram program;
    bool ran = false;
    program.now([&](WindowManager& wm) {
        wm.tileHosting.tileOverviewHeld = true;
        wm.missionControl.tileOverviewGeneration = 2;
        wm.scheduleTileRecovery(2, true, [&] { ran = true; });
        return true;
    });
    program.world.advance(0.3);
    program.now([](WindowManager& wm) {
        wm.missionControl.tileOverviewGeneration = 3;
        // Another generation's finish leaves the run alone.
        wm.finishTileRecovery(7);
        return true;
    });
    EXPECT_TRUE(program.recovering());
    program.world.advance(0.6);
    EXPECT_FALSE(program.recovering());
    EXPECT_FALSE(program.mc().tileRecoveryForceEntryHome);
    EXPECT_FALSE(ran) << "the completions of an abandoned run are dropped";
    EXPECT_FALSE(program.logged("tileHost: overview restore"));
    // The hold now belongs to generation 3. An abandoned run that cleared it would end an episode
    // that is not its own.
    EXPECT_TRUE(program.held());
}

// Calls the end of the restore directly, with the state before it set by hand, so that no task or
// settle gets in the way of the delay it measures.
TEST(MissionControlEpisode, TheEndOfAnEpisodeDecidesAboutThePhysicalCurtainAndTheRefresh) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> reactive;
        std::optional<std::uint64_t> owner;
        std::optional<std::uint64_t> curtain;
        bool opaque;
        bool leftUp;
        // Seconds from the call to the deadline of the refresh it schedules.
        double refreshDelay;
        // A log line expected within half a second, or null where the row expects none.
        const char* line;
    };
    // The curtain stays up for its exit fade where owner and curtain both carry 7 and the cover is
    // opaque. With owner 7 and curtain 9 it is not this owner's curtain, so it goes down and the
    // refresh waits 0.15 s. A reactive end refreshes at once and drops the curtain too.
    const Case cases[] = {
        {"reactive", 1, std::nullopt, 5, false, false, 0, "JQX246-MC reactive refresh complete generation=1"},
        {"physical, exit cover opaque", std::nullopt, 7, 7, true, true, 0,
         "JQX246-MC curtain exit fade begin generation=7"},
        {"another tap's curtain", std::nullopt, 7, 9, true, false, 0.15, nullptr},
        {"no owner", std::nullopt, std::nullopt, std::nullopt, false, false, 0.15, nullptr},
    };
    for (const Case& c : cases) {
        EpisodeProgram program;
        const auto result = program.now([&](WindowManager& wm) {
            wm.tileHosting.tileOverviewHeld = true;
            wm.missionControl.tileOverviewGeneration = 1;
            wm.missionControl.reactiveOverviewGeneration = c.reactive;
            if (c.owner) wm.missionControl.physicalOverviewOwner = MissionControlState::OverviewOwner{*c.owner, 1};
            wm.physicalMissionControlCurtain().generation = c.curtain;
            wm.physicalMissionControlCurtain().exitCoverOpaque = c.opaque;
            // An activation put off across an episode is dropped when the episode ends, unlike the
            // one followed after a close without an episode.
            wm.desktops.pendingActivationFollow = 777;
            // Cleared first, so that a deadline read below comes from the call under test.
            wm.refreshing.refreshWork.reset();
            const double start = wm.context().host().processInfo().uptime();
            wm.finishOverviewRestore();
            // With no refresh scheduled the delay becomes -1, which matches no row and so fails
            // the check.
            const double delay = wm.refreshing.refreshWork ? wm.refreshing.refreshWork->deadline() - start : -1;
            return std::tuple(wm.physicalMissionControlCurtain().generation.has_value(), delay,
                              wm.tileHosting.tileOverviewHeld, wm.missionControl.tileOverviewGeneration,
                              wm.missionControl.physicalOverviewOwner.has_value(),
                              wm.desktops.pendingActivationFollow.has_value());
        });
        // The names are bound by position and must keep the order of the tuple built above.
        const auto [up, delay, held, generation, owner, pending] = result;
        EXPECT_EQ(up, c.leftUp) << c.name;
        EXPECT_NEAR(delay, c.refreshDelay, 1e-6) << c.name;
        EXPECT_FALSE(held) << c.name;
        EXPECT_EQ(generation, 2) << c.name;
        EXPECT_FALSE(owner) << c.name;
        EXPECT_FALSE(pending) << c.name;
        EXPECT_TRUE(program.logged("tileHost: dropping activation follow deferred across Mission Control pid=777"))
            << c.name;
        program.world.advance(0.5);
        if (c.line) {
            EXPECT_TRUE(program.logged(c.line)) << c.name;
        }
        // A fade line fails a row whose curtain went down. The row that leaves its curtain up is
        // exempt, as the fade is expected there.
        EXPECT_FALSE(program.logged("JQX246-MC curtain exit fade begin") && !c.leftUp) << c.name;
    }
}

}  // namespace
}  // namespace kestrune
