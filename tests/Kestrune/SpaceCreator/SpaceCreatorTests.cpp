/*
 * Runs desktop creation and removal from start to end against the simulated Mission Control, and
 * checks the resulting Spaces, the log and the number of calls made. An operation passes its
 * gates, opens Mission Control with a Dock notification, finds its control in the tree, presses
 * it, and then polls until the change shows. Below 27 a second notification closes the overview;
 * from 27 pressing the new tile does. A failure at a gate must send nothing, and a failure after
 * opening must still leave Mission Control closed.
 */
#include "tests/Kestrune/SpaceCreator/MissionControlFixture.hpp"

namespace kestrune {
namespace {

TEST(SpaceCreator, Below27CreationClosesWithASecondNotification) {
    MissionControlProgram program(26);
    const auto made = program.create();
    ASSERT_TRUE(made);
    // The new Desktop goes after the last ordinary one and before the full-screen Space 5.
    EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{1, 2, *made, 5}));
    // One notification opens Mission Control and the other closes it.
    EXPECT_EQ(program.notifications(), 2u);
    EXPECT_FALSE(program.world.state().missionControlOpen);
    EXPECT_EQ(program.world.state().displays[0].current, 1u) << "the new Desktop is not selected";
}

TEST(SpaceCreator, From27CreationPressesTheNewTileAndConfirmsTheArrival) {
    MissionControlProgram program(27);
    const auto made = program.create();
    ASSERT_TRUE(made);
    EXPECT_EQ(program.world.state().displays[0].current, *made);
    // Only the opening is a notification. The press on the new tile both selects the Desktop and
    // closes the overview, so a second one would be too many.
    EXPECT_EQ(program.notifications(), 1u);
    EXPECT_FALSE(program.world.shieldShown());
}

// Each display has its own group; the one whose frame starts at the display's
// origin is used, not the first.
TEST(SpaceCreator, WithTwoDisplaysTheGroupAtTheDisplaysOriginIsUsed) {
    MissionControlProgram program(27, "", R"(["org.kestrune.Kestrune"])",
                                  R"([{"id": 1, "uuid": "UUID-AAAAAAAA-1", "frame": [0, 0, 1440, 900],
                                       "desktops": [1, 2], "current": 1},
                                      {"id": 2, "uuid": "UUID-BBBBBBBB-2", "frame": [1440, 0, 1920, 1080],
                                       "desktops": [3], "current": 3}])");
    const auto made = program.create("UUID-BBBBBBBB-2");
    ASSERT_TRUE(made);
    const auto& displays = program.world.state().displays;
    // The first display keeps its two Desktops, while the second grows from one to two.
    EXPECT_EQ(displays[0].desktops.size(), 2u);
    // An ASSERT, because the next line indexes the second Desktop.
    ASSERT_EQ(displays[1].desktops.size(), 2u);
    EXPECT_EQ(displays[1].desktops[1].id, *made);
    EXPECT_EQ(displays[1].current, *made);
}

TEST(SpaceCreator, CreationFailuresAfterOpeningDismissMissionControl) {
    // `top` changes the scenario itself, while `faultOn` names a call to break. It is null when
    // the scenario alone causes the failure. `line` is the log text that shows which step gave up.
    struct Case {
        int major;
        std::string top;
        const char* faultOn;
        sim::FaultSubject match;
        const char* effect;
        const char* line;
    };
    // The cases stop the creation at different steps: the press works but no Space follows, the
    // add button is missing, the press returns an error, the new tile cannot be picked out because
    // tiles are duplicated, and the current Space keeps reading as 1 after the tile was pressed.
    const std::vector<Case> cases{
        {26, R"("knobs": {"cap": 2},)", nullptr, {}, "", "SpaceCreator: no new Space appeared (cap reached?)"},
        {26, "", "dock.missionControl", {{"part", "controls"}}, "missing",
         "SpaceCreator: mc.spaces.add not found for display UUID-AAA"},
        {26, "", "ax.performAction", {{"action", "AXPress"}}, "error:-25200",
         "SpaceCreator: AXPress on mc.spaces.add failed"},
        {27, "", "dock.missionControl", {{"part", "tiles"}}, "duplicate:2",
         "SpaceCreator: could not select the new Desktop tile"},
        {27, "", "ws.managedDisplayGetCurrentSpace", {}, "value:1",
         "SpaceCreator: new Desktop arrival and Mission Control dismissal were not confirmed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MissionControlProgram program(c.major, c.top);
        if (c.faultOn) program.addFault(axFault(c.faultOn, c.match, c.effect));
        EXPECT_EQ(program.create(), std::nullopt);
        EXPECT_TRUE(program.logged(c.line));
        EXPECT_FALSE(program.world.state().missionControlOpen) << "dismissed";
    }
}

TEST(SpaceCreator, ArrivalNotConfirmedLeavesTheDesktopInPlace) {
    MissionControlProgram program(27);
    // The display goes on answering that Space 1 is current, so the arrival can never be
    // confirmed.
    program.addFault(axFault("ws.managedDisplayGetCurrentSpace", {}, "value:1"));
    EXPECT_EQ(program.create(), std::nullopt);
    // Three Spaces at the start and one made give four. A result of none therefore does not prove
    // that no Desktop was added.
    EXPECT_EQ(program.desktops().size(), 4u) << "nothing is undone";
}

TEST(SpaceCreator, GatesFailBeforeOpeningAnything) {
    {
        // An empty trust list closes the gate for creation and for removal, each with its own
        // message.
        MissionControlProgram program(26, "", "[]");
        EXPECT_EQ(program.create(), std::nullopt);
        EXPECT_TRUE(program.logged("SpaceCreator: unavailable or not Accessibility-trusted"));
        EXPECT_FALSE(program.remove(2));
        EXPECT_TRUE(program.logged("SpaceCreator: remove unavailable or not AX-trusted"));
        EXPECT_EQ(program.notifications(), 0u);
    }
    {
        MissionControlProgram program(26);
        program.addFault(axFault("ws.lookup", {{"name", "CoreDockSendNotification"}}, "missing"));
        EXPECT_EQ(program.create(), std::nullopt);
        // The second attempt fails in the same way but adds no second line to the log, hence the
        // count of one below.
        EXPECT_EQ(program.create(), std::nullopt);
        EXPECT_EQ(program.loggedCount("SpaceCreator: could not resolve CoreDockSendNotification — desktop creation "
                                      "disabled"),
                  1u);
        EXPECT_EQ(program.notifications(), 0u);
    }
    {
        MissionControlProgram program(26);
        EXPECT_FALSE(program.remove(5));  // a full-screen Space
        EXPECT_EQ(program.notifications(), 0u);
        // Refusing a Space that is not an ordinary Desktop is silent, unlike the other gates.
        EXPECT_FALSE(program.logged("SpaceCreator:"));
    }
}

TEST(SpaceCreator, RemovalIsConfirmedOnceTheSpaceIsGoneEverywhere) {
    MissionControlProgram program(26);
    EXPECT_TRUE(program.remove(2));
    // Only Desktop 2 goes. The full-screen Space keeps its place after Desktop 1.
    EXPECT_EQ(program.desktops(), (std::vector<SpaceId>{1, 5}));
    EXPECT_EQ(program.world.window(101).window->spaces, std::vector<SpaceId>{1}) << "its window went to the one before";
    EXPECT_FALSE(program.world.state().missionControlOpen);
}

TEST(SpaceCreator, RemovalFailuresDismissMissionControl) {
    {
        MissionControlProgram program(26);
        program.addFault(axFault("ax.performAction", {{"action", "AXRemoveDesktop"}}, "error:-25200"));
        EXPECT_FALSE(program.remove(2));
        // The accessibility error code is carried into the log line as it was returned.
        EXPECT_TRUE(program.logged("SpaceCreator: AXRemoveDesktop failed (-25200)"));
        EXPECT_FALSE(program.world.state().missionControlOpen);
    }
    {
        MissionControlProgram program(26);
        // The row of tiles is cut short, so the search for Space 2 finds nothing to act on,
        // although the Space itself exists.
        program.addFault(axFault("dock.missionControl", {{"part", "tiles"}}, "short"));
        EXPECT_FALSE(program.remove(2));
        EXPECT_TRUE(program.logged("SpaceCreator: removable tile for space 2 not found for display UUID-AAA"));
        EXPECT_FALSE(program.world.state().missionControlOpen);
    }
}

// The answer has three values. False and true come from a tree that could be read; none means that
// it could not be told, either because the children were unreadable or because WindowManager is
// gone. A caller must not take none for closed.
TEST(SpaceCreator, IsMissionControlShowing) {
    MissionControlProgram program(27);
    EXPECT_EQ(program.onLane([&] { return SpaceCreator::isMissionControlShowing(*program.context); }), false);
    program.openMissionControl();
    EXPECT_EQ(program.onLane([&] { return SpaceCreator::isMissionControlShowing(*program.context); }), true);
    program.addFault(axFault("ax.copyAttribute", {{"attribute", "AXChildren"}}, "error:-25204", 1));
    EXPECT_EQ(program.onLane([&] { return SpaceCreator::isMissionControlShowing(*program.context); }), std::nullopt);
    program.world.quit(91);
    EXPECT_EQ(program.onLane([&] { return SpaceCreator::isMissionControlShowing(*program.context); }), std::nullopt);
}

TEST(SpaceCreator, ACreationThatFindsEachControlAtOnceReadsOncePerStep) {
    // With both delays at zero, everything is there at the first look, so any further read would
    // be a needless poll.
    MissionControlProgram program(26, R"("knobs": {"shieldDelay": 0, "treeDelay": 0},)");
    // Reads made before the creation are subtracted, so only its own are counted.
    const std::size_t before = program.calls("ws.copyManagedDisplaySpaces").size();
    ASSERT_TRUE(program.create());
    // The Desktops before, the one poll that finds the new one.
    EXPECT_EQ(program.calls("ws.copyManagedDisplaySpaces").size() - before, 2u);
    EXPECT_EQ(program.calls("graphics.windowList").size(), 1u) << "one poll sees the shield gone";
}

// The tree shows only after a while, so the creation pauses between polls.
TEST(SpaceCreator, TheMainQueueRunsOtherWorkDuringThePauses) {
    MissionControlProgram program(26, R"("knobs": {"treeDelay": 0.3},)");
    // Started by hand and not through `create`, because other work has to be queued beside it
    // before the World runs.
    Task<std::optional<SpaceId>> creating = SpaceCreator::createDesktopInMissionControl(*program.context,
                                                                                        program.display());
    const double start = program.world.now();
    std::optional<double> ranAt;
    bool creationRunning = false;
    program.onLane([&] {
        creating.start(program.host->mainQueue());
        // The block is due at 0.05 s, well inside the 0.3 s wait for the tree. A creation that
        // blocked the queue would delay it past that time.
        program.host->mainQueue().after(0.05, [&] {
            ranAt = program.world.now();
            creationRunning = creating.isRunning();
        });
        return true;
    });
    ASSERT_TRUE(creating.isDone());
    // The outer value is the task's result, and the optional inside it says whether a Space was
    // made.
    EXPECT_TRUE(*creating.value());
    ASSERT_TRUE(ranAt);
    EXPECT_NEAR(*ranAt - start, 0.05, 1e-6) << "on time, not after the creation";
    EXPECT_TRUE(creationRunning);
}

TEST(SpaceCreator, CancellingACreationLetsItFinishWithItsPauses) {
    MissionControlProgram program(27, R"("knobs": {"treeDelay": 0.3},)");
    Task<std::optional<SpaceId>> creating = SpaceCreator::createDesktopInMissionControl(*program.context,
                                                                                        program.display());
    const double start = program.world.now();
    program.onLane([&] {
        creating.start(program.host->mainQueue());
        // Cancelled at 0.1 s, while the creation is still waiting for the tree to appear at 0.3 s.
        program.host->mainQueue().after(0.1, [&] { creating.cancel(); });
        return true;
    });
    ASSERT_TRUE(creating.isDone());
    ASSERT_TRUE(*creating.value());
    // The cancel does not stop the work halfway: the new Desktop is still made and selected, and
    // Mission Control is closed.
    EXPECT_EQ(program.world.state().displays[0].current, **creating.value());
    EXPECT_FALSE(program.world.state().missionControlOpen);
    // If the pauses ended at once after a cancel, the wait for the tree would turn into a tight
    // loop of attribute reads. The limit is far above a paced run, so it catches only that.
    const std::size_t polls = program.calls("ax.copyAttribute").size();
    EXPECT_LT(polls, 1000u) << "no polling without pauses; " << program.world.now() - start << " s";
}

}  // namespace
}  // namespace kestrune
