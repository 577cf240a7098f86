/*
 * Checks three answers the window manager gives about strips: whether a display can have them,
 * which canvas and display a lane question resolves to, and whether a moved window is still on its
 * way. Each table case starts its own simulated program, changes one thing through its arrange
 * step and then asks once. Manager state is read and written inside callbacks given to run, and
 * what the callback returns is what the test compares.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include <functional>

namespace kestrune {
namespace {

// Adds a member to the outermost JSON object by inserting in front of the last closing brace. The
// object must already hold a member, because a comma goes in first: {"format": 1} with the part
// "bridge": {} becomes {"format": 1, "bridge": {}}.
std::string laneScenarioWith(std::string scenario, const std::string& part) {
    scenario.insert(scenario.rfind('}'), ", " + part);
    return scenario;
}

TEST(LaneAvailability, EachConditionAloneTurnsStripsOff) {
    struct Case {
        const char* what;
        std::string scenario;
        std::function<void(LanesProgram&)> arrange;
    };
    // For conditions the scenario text brings about by itself, which leave nothing to change once
    // the program runs.
    const auto nothing = [](LanesProgram&) {};
    const std::vector<Case> cases = {
        {"strips switch off", lanesScenario,
         [](LanesProgram& p) { p.run([&](WindowManager&) { return p.settings->lanesExperiment = false; }); }},
        {"macOS 26", lanesScenarioOn(26), nothing},
        {"tile hosting failed", lanesScenario,
         [](LanesProgram& p) { p.run([](WindowManager& wm) { return wm.tileHosting.tileHostFailed = true; }); }},
        {"tile-host gate closed",
         laneScenarioWith(lanesScenario, R"("bridge": { "missing": ["SLSBridgedMoveWindowsToManagedSpaceOperation"] })"),
         nothing},
        {"asynchronous-move gate closed",
         laneScenarioWith(lanesScenario, R"("bridge": { "missing": ["SLSAsynchronousBridgedWindowManagementOperation performWithWMBridgeDelegate"] })"), nothing},
        {"tiling paused", lanesScenario,
         [](LanesProgram& p) { p.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; }); }},
        {"vertical display", lanesScenario, [](LanesProgram& p) { ASSERT_TRUE(p.world.rotateDisplay(1)); }},
    };
    {
        // The control: with the plain scenario strips are available. Without it, a manager that
        // refused everywhere would pass all the cases below.
        LanesProgram program;
        const DisplayInfo display = program.display();
        EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.lanesAvailable(display); }));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program(c.scenario);
        c.arrange(program);
        // Read after arrange, so that the rotated display is described as it is now and not as it
        // started.
        const DisplayInfo display = program.display();
        EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.lanesAvailable(display); }));
    }
}

TEST(LaneAvailability, TheLaneContextIsTheShownDesktopsWithAMemberInTheLane) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 11);
    program.canvas(2);
    program.run([&](WindowManager& wm) {
        const SpaceKey shown{laneDisplay, 1};
        // Listed in the order but with no window assigned to it. That sets it apart from
        // "elsewhere" below, which is not in the order at all.
        LanesProgram::canvasIn(wm)->laneOrder.push_back(LaneID("empty"));
        const auto context = wm.laneContext(shown, LaneID("bottom"));
        EXPECT_TRUE(context && context->first == LanesProgram::canvasIn(wm) && context->second.uuid == laneDisplay);
        // With no lane given, the question is about the desktop alone, so no member is required.
        EXPECT_TRUE(wm.laneContext(shown, std::nullopt));
        EXPECT_FALSE(wm.laneContext(shown, LaneID("empty"))) << "a lane without members";
        EXPECT_FALSE(wm.laneContext(shown, LaneID("elsewhere"))) << "a lane not in the order";
        EXPECT_FALSE(wm.laneContext(SpaceKey{laneDisplay, 2}, std::nullopt)) << "its canvas exists, not shown";
        EXPECT_FALSE(wm.laneContext(SpaceKey{"GONE", 1}, std::nullopt));
        // Must come last: it switches lanes off on the very canvas the earlier checks rely on.
        LanesProgram::canvasIn(wm)->lanesEnabled = false;
        EXPECT_FALSE(wm.laneContext(shown, std::nullopt)) << "lanes off";
        return true;
    });
}

TEST(LaneAvailability, AMoveArrivesWhenItsWindowHasBecomeTheKeyWindow) {
    const SpaceKey here{laneDisplay, 1};
    struct Case {
        const char* what;
        std::optional<SpaceKey> follow;
        std::function<void(LanesProgram&)> arrange;
        bool pending;
    };
    const auto nothing = [](LanesProgram&) {};
    // Builds an arrange step that makes reading the focused-window attribute end with the given
    // effect. The pointer is captured by value and stays valid because the callers pass string
    // literals.
    const auto focusedRead = [](const char* effect) {
        return [effect](LanesProgram& p) {
            p.addFault(axFault("ax.copyAttribute", {{"attribute", "AXFocusedWindow"}}, effect));
        };
    };
    // A read that fails is not taken for an arrival elsewhere: without a frontmost application, a
    // readable focused window or a usable window number the move stays pending. A focused window
    // that is absent or unsupported, or another window having the key, ends the wait.
    const std::vector<Case> cases = {
        {"no follow target for the key", SpaceKey{laneDisplay, 2}, nothing, false},
        {"arrived: the moved window has the key", here, nothing, true},
        {"no frontmost application", here, [](LanesProgram& p) { p.world.state().frontmost.reset(); }, true},
        {"no focused window", here, focusedRead("missing"), false},
        {"focused window unsupported", here, focusedRead("error:-25205"), false},
        {"focused window unreadable", here, focusedRead("error:-25204"), true},
        {"no window number", here, [](LanesProgram& p) { p.addFault(axFault("ax.windowNumber", {}, "error:-25202")); },
         true},
        {"window number 0", here, [](LanesProgram& p) { p.addFault(axFault("ax.windowNumber", {}, "value:0")); }, true},
        {"another window has the key", here, [](LanesProgram& p) { p.focusSystem(12); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        program.focusSystem(11);
        program.run([&](WindowManager& wm) { return (wm.model.moveArrivals[11] = {0, c.follow}, true); });
        // Applied after the focusing and the recording, so that a fault touches just the question
        // asked next.
        c.arrange(program);
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.moveArrivalPending(here); }), c.pending);
    }
    LanesProgram program;
    program.focusSystem(11);
    // Window 12 is recorded as followed to this desktop, but 11 has the key. If any matching entry
    // were enough, the answer would be true.
    program.run([&](WindowManager& wm) {
        wm.model.moveArrivals[11] = {0, std::nullopt};
        wm.model.moveArrivals[12] = {0, here};
        return true;
    });
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.moveArrivalPending(here); }))
        << "the key window's own entry has no follow target";
}

}  // namespace
}  // namespace kestrune
