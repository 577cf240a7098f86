/*
 * Drives a window manager's start against the simulated world and checks what it leaves behind:
 * the recorded steps, the log and the manager's own state. `startNow` asks for Accessibility
 * trust, which leads either straight into the start or into a timer that waits for the grant, and
 * the clock moves on only when a test advances it. State is read through `run`, on the manager's
 * lane. The steps and the journal keep growing, so a test interested in a later call notes their
 * size first and looks only from there.
 */
#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kestrune {
namespace {

// Just the beginning of the message, so one constant serves to check that it is absent, to count
// it and, with the settings path appended, to match the whole line.
constexpr const char* waitingLine = "Accessibility not granted yet — waiting. Grant Kestrune in ";

TEST(Startup, TrustAlreadyGrantedStartsAtOnceWithTheStartLineAndTheSpacesLine) {
    StartupProgram program;
    program.startNow();

    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.startup.started; }));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.startup.trustTimer.has_value(); }));
    EXPECT_FALSE(program.logged(waitingLine));
    EXPECT_EQ(program.startedCalls, 1);
    EXPECT_TRUE(program.logged(
        "INFO  Kestrune starting. SkyLight space reads: available separateSpaces=true (SLS mode 1, NSScreen true)"))
        << program.context->logger().tailSnapshot().back();
    // The number is the position among the display's own Desktops: display 2 shows Space 2, the
    // first of its Spaces 2 and 4, hence 1/2.
    EXPECT_TRUE(program.logged("spaces: display 1 desktop 1/2, display 2 desktop 1/2"));
    // The full refresh ran at once, both flags set.
    ASSERT_FALSE(program.stepsStarting("refresh ").empty());
    // `rfind` with position 0 tests for a prefix, so whatever follows the two flags in the step's
    // text is left free.
    EXPECT_EQ(program.stepsStarting("refresh ").front().rfind("refresh tilesNew=true syncsFocus=true", 0), 0u)
        << program.stepsStarting("refresh ").front();
}

// The start's last step applies always-show: a minimap closed for the
// session earlier is shown again.
TEST(Startup, TheStartAppliesTheMinimapsAlwaysShow) {
    // Both wake settings are off, so that a focus change or navigation during the start cannot be
    // what reopens the minimap.
    StartupProgram program(
        true, "[minimap]\nalways-show = true\nwake-on-external-focus = false\nwake-on-navigation = false\n");
    program.run([&](WindowManager& wm) {
        auto minimap = std::make_shared<MinimapController>(wm.context());
        // The update comes before the close so that display B has a slot to close; the lookups
        // with `at` below need that slot too.
        minimap->update(MinimapState{}, startupDisplayB);
        minimap->closeForSession(startupDisplayB);
        wm.collaborators.minimap = minimap;
        return true;
    });
    // Confirms the closed state before the start; without it the last expectation would also hold
    // if the close had done nothing.
    ASSERT_TRUE(program.run([](WindowManager& wm) {
        return wm.collaborators.minimap->slots().at(startupDisplayB)->sessionClosed;
    }));
    program.startNow();
    EXPECT_FALSE(program.run([](WindowManager& wm) {
        return wm.collaborators.minimap->slots().at(startupDisplayB)->sessionClosed;
    }));
}

TEST(Startup, StartSeedsTheDesktopsShowingAndTheObservedFocus) {
    StartupProgram program;
    program.startNow();
    program.run([](WindowManager& wm) {
        const std::set<SpaceKey> keys{{"AAAAAAAA-1111", 1}, {"BBBBBBBB-2222", 2}};
        EXPECT_EQ(wm.model.lastCurrentSpaceKeys, keys);
        // These numbers run on across the displays, unlike those of the spaces line: display A's
        // two Desktops take 1 and 2, so the first on display B is 3, although its Space id is 2.
        const std::map<std::string, std::int64_t> numbers{{"AAAAAAAA-1111", 1}, {"BBBBBBBB-2222", 3}};
        EXPECT_EQ(wm.desktops.lastOverlayDesktop, numbers);
        const std::map<std::string, SpaceId> spaces{{"AAAAAAAA-1111", 1}, {"BBBBBBBB-2222", 2}};
        EXPECT_EQ(wm.desktops.lastVisitedSpace, spaces);
        EXPECT_EQ(wm.desktops.lastArrivalSpace, spaces);
        EXPECT_EQ(wm.focus.lastObservedSystemFocus, (FocusWindowIdentity{11, editorPid}));
        EXPECT_EQ(wm.desktops.appHistory.currentPID(), editorPid);
        EXPECT_TRUE(wm.startup.lastSpaceOrderSignature.has_value());
        return true;
    });
    // Every candidate application is observed.
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.observers().isObserving(editorPid); }));
    // The viewer's only window is on Desktop 4, which is not showing, so being observed does not
    // depend on having a visible window.
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.observers().isObserving(viewerPid); }));
}

TEST(Startup, TrustGrantedAfterSomeTicksStartsExactlyOnceAndWarnsOnce) {
    StartupProgram program(false);
    program.startNow();
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.startup.started; }));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.startup.trustTimer.has_value(); }));

    // Lets 4.5 virtual seconds pass without trust, three times the delay allowed below for
    // noticing a grant, so a line logged on each check would be counted more than once.
    program.world.advance(1.5 * 3);
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.startup.started; }));
    EXPECT_EQ(program.loggedCount(waitingLine), 1u);
    EXPECT_TRUE(program.logged(std::string(waitingLine) + "System Settings › Privacy & Security › Accessibility."))
        << program.context->logger().tailSnapshot().back();

    // The grant is written straight into the world's state and nothing here tells the manager,
    // which has to find it by its own check.
    program.world.state().trust.accessibility.insert("org.kestrune.Kestrune");
    const double granted = program.world.now();
    program.world.advance(1.5);
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.startup.started; }));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.startup.trustTimer.has_value(); }));
    // The search covers all steps from the first, so a start before the grant would give a
    // negative difference and pass; the `started` check made before the grant rules that out.
    EXPECT_LE(program.stepTimes("startStallWatchdog").front() - granted, 1.5);
    // Ten more seconds leave room for several further checks, so a timer still running would show
    // up as a second start or another log line.
    program.world.advance(10);
    EXPECT_EQ(program.startedCalls, 1);
    EXPECT_EQ(program.loggedCount("Kestrune starting."), 1u);
    EXPECT_EQ(program.loggedCount(waitingLine), 1u);
}

TEST(Startup, ASecondStartChangesNothing) {
    StartupProgram program;
    program.startNow();
    const std::size_t first = program.steps.size();
    const std::size_t journal = program.journalSize();
    // Calls `start` directly, without going through the trust check, so the manager itself has to
    // recognise that it has already started.
    program.now([](WindowManager& wm) { wm.start(); });
    EXPECT_EQ(program.steps.size(), first);
    EXPECT_TRUE(program.calls("workspace.observe", journal).empty());
    EXPECT_EQ(program.startedCalls, 1);
    // The count is taken after both calls; observers registered a second time would make the list
    // longer.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.startup.extraObservers.size(); }), 13u);
}

TEST(Startup, ADisplayWithoutAReadableDesktopIsLeftOutOfTheSeedingButNotOfTheSpacesLine) {
    StartupProgram program;
    // Only display B's read of its current Space answers 0, which has to count as no Space rather
    // than be seeded as Space 0.
    program.addFault(axFault("ws.managedDisplayGetCurrentSpace", {{"display", startupDisplayB}}, "value:0"));
    program.startNow();
    program.run([](WindowManager& wm) {
        EXPECT_EQ(wm.model.lastCurrentSpaceKeys, (std::set<SpaceKey>{{"AAAAAAAA-1111", 1}}));
        EXPECT_EQ(wm.desktops.lastVisitedSpace.count(startupDisplayB), 0u);
        EXPECT_EQ(wm.desktops.lastOverlayDesktop.count(startupDisplayB), 0u);
        return true;
    });
    // The total stays 2 because the list of display B's Desktops can still be read; only the
    // position within it is unknown.
    EXPECT_TRUE(program.logged("spaces: display 1 desktop 1/2, display 2 desktop ?/2"))
        << program.context->logger().tailSnapshot().back();
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Start installs the glide's landing report: the focused desktop copy's grant,
// then the host's background-capture pin (nothing for a Space no host has),
// holding the manager weakly.
TEST(Startup, StartInstallsTheGlideLandingReport) {
    StartupProgram program;
    program.startNow();
    bool installed = false;
    program.now([&](WindowManager& wm) { installed = static_cast<bool>(wm.context().hostGlide().onLanding); });
    EXPECT_TRUE(installed);
    const std::size_t first = program.steps.size();
    // The scenario's Spaces are 1, 5, 2 and 4, so 42 matches none of them.
    program.now([](WindowManager& wm) { wm.context().hostGlide().onLanding(42); });
    std::vector<std::string> followUps;
    for (std::size_t i = first; i < program.steps.size(); ++i) followUps.push_back(program.steps[i].text);
    EXPECT_TRUE(followUps.empty()) << "no host has Space 42: neither the grant nor the pin has anything to do";
    // The glide outlives the manager: a landing after it is gone does nothing.
    const bool reported = program.onLane([&] {
        // Resetting and landing happen in one block on the lane, with the context still alive.
        // Coming back from the call is the whole check. The fixture's destructor resets the same
        // pointer again, which does nothing once it is empty.
        program.manager.reset();
        program.context->hostGlide().onLanding(42);
        return true;
    });
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace kestrune
