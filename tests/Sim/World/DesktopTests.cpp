/*
 * Exercises adding, moving and removing Desktops, both by direct calls on the world and by timed
 * script steps. Each fixture decodes the same two-display scenario, optionally with a script
 * spliced in, and counts active-Space notifications for its host. The tests change the Desktops,
 * let the world run until idle where notifications or switches may be pending, then compare the
 * Desktop order, the windows' Spaces and the count. A last test feeds malformed steps to the
 * decoder and checks the path it reports.
 */
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// Display 0 has Desktops 1, 2, 5 and full-screen Space 4; display 1 has
// Desktop 3 alone. Window 10 is on 1, 20 on 2, 21 on both 1 and 2, 50 on 5.
constexpr const char* desktopsScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "desktops": [1, 2, 5, { "id": 4, "type": "fullScreen" }],
      "current": 2 },
    { "id": 2, "uuid": "B", "frame": [1440, 0, 1440, 900], "desktops": [3], "current": 3 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 10, "frame": [0, 30, 400, 300], "spaces": [1] },
        { "id": 20, "frame": [0, 30, 400, 300], "spaces": [2] },
        { "id": 21, "frame": [0, 30, 400, 300], "spaces": [1, 2] },
        { "id": 50, "frame": [0, 30, 400, 300], "spaces": [5] } ] } ] })";

// script must be a JSON array. A scenario that fails to decode throws with the decoder's text, so
// the test fails there and not later on an empty world.
Scenario scenarioWith(const std::string& script = "[]") {
    std::string text = desktopsScenario;
    // The last closing brace belongs to the outermost object, so the script lands as a top-level
    // key beside "displays" and "apps".
    text.insert(text.rfind('}'), R"(, "script": )" + script);
    auto scenario = Scenario::decode(text, "desktops.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// display is a position in the list, not a display's id: 0 is the display with id 1.
std::vector<SpaceId> idsOf(const World& world, std::size_t display) {
    std::vector<SpaceId> out;
    for (const auto& desktop : world.state().displays[display].desktops) out.push_back(desktop.id);
    return out;
}

// The number must name an open window, as the result is dereferenced without a check.
std::vector<SpaceId> spacesOf(World& world, WindowNumber window) { return world.window(window).window->spaces; }

// The default argument lets plain tests run without a script while a derived fixture passes its
// own.
struct Desktops : ::testing::Test {
    explicit Desktops(const std::string& script = "[]") : world(scenarioWith(script)) {
        world.addWorkspaceObserver(host.pid(), std::string(activeSpaceDidChangeNotification),
                                   [this](const std::string&, auto) { ++activeSpaceChanges; });
    }
    // world has to be declared before host, which is built from it. Both exist before the
    // constructor's body runs, which is why the body can already ask for host.pid().
    World world;
    LocalHost host{world};
    int activeSpaceChanges = 0;
};

TEST_F(Desktops, RemovingOneMovesItsWindowsToTheOneBeforeOrAfterForTheFirst) {
    // Desktop 5 is not current: its window goes to 2, the one before; nothing switches.
    ASSERT_TRUE(world.removeDesktop(5));
    world.runUntilIdle();
    EXPECT_EQ(idsOf(world, 0), (std::vector<SpaceId>{1, 2, 4}));
    EXPECT_EQ(spacesOf(world, 50), (std::vector<SpaceId>{2}));
    EXPECT_EQ(activeSpaceChanges, 0);

    // The first Desktop's windows go to the one after it; a window already
    // there is listed once.
    ASSERT_TRUE(world.removeDesktop(1));
    world.runUntilIdle();
    EXPECT_EQ(idsOf(world, 0), (std::vector<SpaceId>{2, 4}));
    EXPECT_EQ(spacesOf(world, 10), (std::vector<SpaceId>{2}));
    EXPECT_EQ(spacesOf(world, 21), (std::vector<SpaceId>{2}));
    // Desktop 2 was current from the start, so taking in the windows of 5 and 1 caused no switch.
    EXPECT_EQ(world.state().displays[0].current, 2u);

    // The last user Desktop of a display, a full-screen Space and an unknown id stay.
    EXPECT_FALSE(world.removeDesktop(2));
    EXPECT_FALSE(world.removeDesktop(4));
    EXPECT_FALSE(world.removeDesktop(3));
    EXPECT_FALSE(world.removeDesktop(99));
    EXPECT_EQ(idsOf(world, 0), (std::vector<SpaceId>{2, 4}));
}

TEST_F(Desktops, RemovingTheCurrentOneSwitchesItsDisplayToTheHeirWithTheActiveSpaceNotification) {
    // Desktop 2 is current and follows 1, so 1 is its heir. Window 20 moves from 2 to 1, and
    // window 21, on both, ends up with 1 listed once.
    ASSERT_TRUE(world.removeDesktop(2));
    world.runUntilIdle();
    EXPECT_EQ(world.state().displays[0].current, 1u);
    EXPECT_EQ(spacesOf(world, 20), (std::vector<SpaceId>{1}));
    EXPECT_EQ(spacesOf(world, 21), (std::vector<SpaceId>{1}));
    EXPECT_TRUE(world.isOnScreen(*world.window(20).app, *world.window(20).window)) << "it shows on the heir";
    EXPECT_EQ(activeSpaceChanges, 1);
}

TEST_F(Desktops, AddingGoesAfterTheLastUserDesktopUpToTheCapAndMovingKeepsIds) {
    // Takes the display's position and returns the new Desktop's id, or 0 when it is refused.
    const SpaceId added = world.addDesktop(0);
    ASSERT_NE(added, 0u);
    // The new Desktop goes after 5 but ahead of full-screen Space 4, which puts it at index 3.
    EXPECT_EQ(idsOf(world, 0), (std::vector<SpaceId>{1, 2, 5, added, 4}));
    EXPECT_FALSE(world.state().displays[0].desktops[3].uuid.empty());
    EXPECT_EQ(world.addDesktop(7), 0u) << "no such display";

    // Display 0 now lists five Spaces, of which 1, 2, 5 and the added one are user Desktops. That
    // meets a cap of 4, while display 1, with Desktop 3 alone, still has room.
    world.knobs().desktopCap = 4;
    EXPECT_EQ(world.addDesktop(0), 0u) << "the cap counts user Desktops";
    EXPECT_NE(world.addDesktop(1), 0u);

    ASSERT_TRUE(world.moveDesktop(5, 0));
    EXPECT_EQ(idsOf(world, 0), (std::vector<SpaceId>{5, 1, 2, added, 4}));
    // A position past the end means last, which here is even after the full-screen Space.
    ASSERT_TRUE(world.moveDesktop(5, 99));
    EXPECT_EQ(idsOf(world, 0), (std::vector<SpaceId>{1, 2, added, 4, 5}));
    EXPECT_FALSE(world.moveDesktop(99, 0));
    EXPECT_EQ(activeSpaceChanges, 0);
}

// In these steps "display" is a position, so 1 is the display holding Desktop 3. The final step
// names an unknown Space and must leave the rest of the run unaffected.
struct ScriptedDesktops : Desktops {
    ScriptedDesktops()
        : Desktops(R"([ { "at": 1, "do": "desktop", "op": "add", "display": 1 },
                        { "at": 2, "do": "desktop", "op": "move", "space": 5, "to": 0 },
                        { "at": 3, "do": "desktop", "op": "remove", "space": 2 },
                        { "at": 3, "do": "desktop", "op": "remove", "space": 77 } ])") {}
};

TEST_F(ScriptedDesktops, AScriptAddsMovesAndRemovesDesktopsAtTheirTimes) {
    world.advance(1);
    EXPECT_EQ(idsOf(world, 1).size(), 2u);
    world.advance(1);
    EXPECT_EQ(idsOf(world, 0), (std::vector<SpaceId>{5, 1, 2, 4}));
    world.advance(1);
    // The removal at 3 hits the current Desktop, so the switch and its notification must be let
    // through before the checks.
    world.runUntilIdle();
    // After the move the order is 5, 1, 2, 4, so the heir of 2 is still 1, the one before it.
    EXPECT_EQ(idsOf(world, 0), (std::vector<SpaceId>{5, 1, 4}));
    EXPECT_EQ(world.state().displays[0].current, 1u);
    EXPECT_EQ(spacesOf(world, 20), (std::vector<SpaceId>{1}));
    EXPECT_EQ(activeSpaceChanges, 1);
}

// A missing or unwanted key is reported at the step itself, as "$.script[0]"; a key with a bad
// value is reported at that key, as "$.script[0].space" for a Space of 0.
TEST(DesktopScript, TheLoaderRefusesABadDesktopStepWithItsPath) {
    const struct {
        const char* script;
        const char* path;
    } cases[] = {
        {R"([ { "at": 1, "do": "desktop" } ])", "$.script[0]"},
        {R"([ { "at": 1, "do": "desktop", "op": "split" } ])", "$.script[0].op"},
        {R"([ { "at": 1, "do": "desktop", "op": "remove" } ])", "$.script[0]"},
        {R"([ { "at": 1, "do": "desktop", "op": "remove", "space": 0 } ])", "$.script[0].space"},
        {R"([ { "at": 1, "do": "desktop", "op": "add", "space": 2 } ])", "$.script[0]"},
        {R"([ { "at": 1, "do": "desktop", "op": "add", "display": -1 } ])", "$.script[0].display"},
        {R"([ { "at": 1, "do": "desktop", "op": "move", "space": 2 } ])", "$.script[0]"},
    };
    for (const auto& c : cases) {
        std::string text = desktopsScenario;
        text.insert(text.rfind('}'), std::string(R"(, "script": )") + c.script);
        auto scenario = Scenario::decode(text, "bad.json");
        ASSERT_FALSE(scenario) << c.script;
        EXPECT_EQ(scenario.error().path, c.path) << scenario.error().text();
    }
}

}  // namespace
}  // namespace kestrune::sim
