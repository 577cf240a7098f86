/*
 * Checks when the activation of an application makes the program switch a display to the Desktop
 * that holds the application's window. By default display B shows space 2 while the viewer's
 * window is on space 4. A test either activates the viewer through the World, so that the whole
 * path from the activation to the switch runs, or calls `followExternalActivation` in a pass and
 * reads its answer. Several refusals are checked to be silent, whereas one during a switch in
 * flight writes a line of its own.
 */
#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune {
namespace {

constexpr const char* switchLine = "follow external activation pid=502 → switch BBBBBBBB to space 4";
constexpr const char* inFlightLine = "follow external activation pid=502 skipped: switch to space 4 in flight";

// Index 1 is display B; index 0 is the display that has to stay where it is.
SpaceId currentOfB(sim::World& world) { return world.state().displays.at(1).current; }

// True means that a switch was begun. An activation that is refused or kept for later gives false.
bool follow(StartupProgram& program, Pid pid = viewerPid) {
    return program.run([pid](WindowManager& wm) { return wm.followExternalActivation(pid); });
}

TEST(ExternalActivation, AnActivationElsewhereSwitchesTheDisplayThatHoldsTheOnlyWindow) {
    // The Mac switches by itself as well, unless told not to; the program follows either way.
    for (bool macSwitches : {true, false}) {
        SCOPED_TRACE(macSwitches ? "the Mac switches too" : "the Mac does not switch");
        StartupProgram program;
        program.world.knobs().switchOnActivate = macSwitches;
        program.startNow();
        program.world.runUntilIdle();
        program.world.activate(viewerPid);
        // Stops as soon as display B shows space 4 and waits 5 s of the World's time at most.
        program.world.advanceUntil([&] { return currentOfB(program.world) == 4; }, 5);

        EXPECT_EQ(currentOfB(program.world), 4u);
        EXPECT_EQ(program.world.state().displays.at(0).current, 1u);
        // One line in both rounds: a switch made by the Mac as well must not lead to a second
        // follow.
        EXPECT_EQ(program.loggedCount(switchLine), 1u);
    }
}

TEST(ExternalActivation, NoSwitchWhileTheApplicationShowsAWindow) {
    struct Case {
        const char* name;
        // The entries run from front to back: 42 ahead of 41 puts the window on the current space
        // 2 in front, the reverse puts it behind.
        std::string windows;
    } cases[] = {
        {"one on the current Desktop in front",
         R"({ "id": 42, "element": 2, "title": "here", "frame": [1700, 60, 700, 600], "spaces": [2] },
            { "id": 41, "element": 1, "title": "there", "frame": [1700, 60, 700, 600], "spaces": [4] })"},
        {"one on the current Desktop behind",
         R"({ "id": 41, "element": 1, "title": "there", "frame": [1700, 60, 700, 600], "spaces": [4] },
            { "id": 42, "element": 2, "title": "here", "frame": [1700, 60, 700, 600], "spaces": [2] })"},
        {"a small presence window",
         R"({ "id": 43, "element": 2, "title": "badge", "frame": [1700, 60, 60, 60], "spaces": [2] },
            { "id": 41, "element": 1, "title": "there", "frame": [1700, 60, 700, 600], "spaces": [4] })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupProgram program(true, "", c.windows);
        // Any of these windows on space 2 is enough to hold the display, even the 60 by 60 badge.
        EXPECT_FALSE(follow(program));
        EXPECT_FALSE(program.logged("follow external activation"));
    }
}

TEST(ExternalActivation, ASmallWindowElsewherePicksNoTarget) {
    // The window is 110 pt wide here instead of 700. Small windows are thus treated unevenly: one
    // on the current Desktop holds the display, but one elsewhere does not draw it away.
    StartupProgram program(
        true, "", R"({ "id": 41, "element": 1, "title": "there", "frame": [1700, 60, 110, 600], "spaces": [4] })");
    EXPECT_FALSE(follow(program));
    EXPECT_FALSE(program.logged("follow external activation"));
}

TEST(ExternalActivation, ASecondActivationWhileTheSwitchIsInFlightIsSkipped) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    EXPECT_EQ(program.run([](WindowManager& wm) {
        // Both calls share one pass, so the first switch has no time to finish before the second
        // call. The braces evaluate them from left to right, which makes the first the true one.
        return std::pair{wm.followExternalActivation(viewerPid), wm.followExternalActivation(viewerPid)};
    }), (std::pair{true, false}));
    EXPECT_EQ(program.loggedCount(switchLine), 1u);
    EXPECT_EQ(program.loggedCount(inFlightLine), 1u);
}

TEST(ExternalActivation, TheDepartureGuardHoldsTheDisplayForTwoSeconds) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    // The user left Desktop 4 for Desktop 2 on display B `ago` seconds before
    // the activation. Set and asked in one pass: the World's idle runs move
    // the clock on between passes.
    const auto followAfter = [&](double ago) {
        return program.run([&](WindowManager& wm) {
            const double now = wm.context().host().processInfo().uptime();
            // The guard is stored under display B and stamped with the host's uptime, so `ago` has
            // to be taken off that same clock.
            wm.desktops.departureGuards[startupDisplayB] = DepartureGuard{editorPid, 2, now - ago};
            return wm.followExternalActivation(viewerPid);
        });
    };
    EXPECT_FALSE(followAfter(0));
    // 1.9 s and 2.1 s stand on either side of the two second limit. The refused calls begin no
    // switch, so none is in flight when the third one asks.
    EXPECT_FALSE(followAfter(1.9));
    EXPECT_FALSE(program.logged("follow external activation"));
    EXPECT_TRUE(followAfter(2.1));
    EXPECT_TRUE(program.logged(switchLine));
}

TEST(ExternalActivation, AnActivationDuringMissionControlOrAnOverviewIsKeptForLater) {
    for (bool overview : {false, true}) {
        SCOPED_TRACE(overview ? "overview" : "Mission Control");
        StartupProgram program;
        if (overview) {
            program.run([](WindowManager& wm) { return wm.tileHosting.tileOverviewHeld = true; });
        } else {
            program.world.exposeAwake();
            program.world.advance(0.5);
        }
        EXPECT_FALSE(follow(program));
        // The pid is kept instead of being dropped, and the display still shows space 2 because
        // nothing has switched yet.
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.desktops.pendingActivationFollow; }),
                  std::optional<Pid>(viewerPid));
        EXPECT_EQ(currentOfB(program.world), 2u);
    }
}

TEST(ExternalActivation, NothingIsFollowedWhileTilingIsPausedOrRightAfterTheProgramsOwnRaise) {
    StartupProgram program;
    program.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; });
    EXPECT_FALSE(follow(program));
    program.run([&](WindowManager& wm) {
        // The pause is lifted before the next question, so the second refusal rests on the echo
        // and not on the pause.
        wm.tileHosting.tilingPaused = false;
        // The stamp names window 41 and the viewer and lies 0.35 s ahead of the World's clock, so
        // it is still valid when the activation is asked about.
        wm.focus.raiseEcho = FocusEchoStamp{41, viewerPid, program.world.now() + 0.35};
        return true;
    });
    EXPECT_FALSE(follow(program));
    EXPECT_FALSE(program.logged("follow external activation"));
}

}  // namespace
}  // namespace kestrune
