/*
 * Plugs, unplugs, resizes and rotates displays and checks what happens to the Desktops, windows,
 * pointer and switches on them. Most tests start from three displays side by side, apply a change
 * through the world, and read the result back from the world's state and, in some, from the host's
 * list of screens. Accepted changes must notify once and refused ones must leave the displays as
 * they were. The last two tests drive the same changes from a script and check how bad steps are
 * reported.
 */
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// Displays 1, 2 and 3 side by side, each with two Desktops: 1 has 10 and 11,
// 2 has 20 and 21, 3 has 30 and 31. A window on Desktop 21.
constexpr const char* threeDisplays = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAA", "frame": [0, 0, 1000, 800], "desktops": [10, 11] },
    { "id": 2, "uuid": "BBBB", "frame": [1000, 0, 1000, 800],
      "desktops": [20, { "id": 21, "uuid": "D-21" }], "current": 21 },
    { "id": 3, "uuid": "CCCC", "frame": [2000, 0, 1000, 800], "desktops": [30, 31] } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 7, "title": "doc", "frame": [1100, 50, 500, 400], "spaces": [21] } ] } ] })";

// Throws on a decoding error, so a mistake in the scenario text shows up with the decoder's
// message.
Scenario scenarioFrom(std::string_view text) {
    auto scenario = Scenario::decode(text, "displays.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return std::move(*scenario);
}

std::vector<SpaceId> desktopIDs(const DisplayState& display) {
    std::vector<SpaceId> ids;
    for (const auto& desktop : display.desktops) ids.push_back(desktop.id);
    return ids;
}

// Builds a display to plug in. Its frame starts at x 3000, where display 3 ends (2000 + 1000), so
// it overlaps none of the others. An empty desktops list makes a display that the world has to
// refuse.
DisplayState plugged(DisplayId id, std::vector<SpaceId> desktops) {
    DisplayState display;
    display.id = id;
    display.uuid = "NEW-" + std::to_string(id);
    display.frame = Rect{3000, 0, 800, 600};
    for (SpaceId space : desktops) display.desktops.push_back(DesktopState{space, SpaceType::user, {}});
    return display;
}

// Space ids are unique across displays: 31 already belongs to display 3, so display 4 may not
// bring it along. Display 1 is the primary and can't be removed.
TEST(DisplayChanges, EachChangePostsScreenParametersChangedAndARefusedOneNothing) {
    struct Case {
        const char* name;
        std::function<bool(World&)> change;
        bool done;
    } cases[] = {
        {"add", [](World& w) { return w.addDisplay(plugged(4, {40})); }, true},
        {"add without a Desktop", [](World& w) { return w.addDisplay(plugged(4, {})); }, false},
        {"add under a number in use", [](World& w) { return w.addDisplay(plugged(2, {40})); }, false},
        {"add with a Space id in use", [](World& w) { return w.addDisplay(plugged(4, {31})); }, false},
        {"remove", [](World& w) { return w.removeDisplay(2); }, true},
        {"remove the primary", [](World& w) { return w.removeDisplay(1); }, false},
        {"remove an unknown display", [](World& w) { return w.removeDisplay(9); }, false},
        {"resize", [](World& w) { return w.resizeDisplay(3, Size{1280, 720}); }, true},
        {"resize to nothing", [](World& w) { return w.resizeDisplay(3, Size{0, 720}); }, false},
        {"rotate", [](World& w) { return w.rotateDisplay(3); }, true},
        {"rotate an unknown display", [](World& w) { return w.rotateDisplay(9); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so that a display added or removed by one can't change the
        // outcome of the next.
        World world(scenarioFrom(threeDisplays));
        LocalHost host(world);
        int heard = 0;
        world.addWorkspaceObserver(host.pid(), std::string(didChangeScreenParametersNotification),
                                   [&](const std::string&, auto) { ++heard; });
        // A copy, not a reference, so it still holds the old displays after the change.
        const auto before = world.state().displays;
        EXPECT_EQ(c.change(world), c.done);
        // The notification is counted after the world is idle, so a late or second post would show
        // up as well.
        world.runUntilIdle();
        EXPECT_EQ(heard, c.done ? 1 : 0);
        if (!c.done) {
            EXPECT_EQ(world.state().displays, before);
        }
    }
}

TEST(DisplayChanges, AnUnpluggedDisplaysSpacesMoveToThePrimaryWithTheirIds) {
    World world(scenarioFrom(threeDisplays));
    LocalHost host(world);
    // Puts the pointer on display 2, which spans x 1000 to 2000, so that unplugging it has to move
    // the pointer.
    world.state().pointer = Point{1500, 400};
    ASSERT_TRUE(world.removeDisplay(2));
    const auto& displays = world.state().displays;
    ASSERT_EQ(displays.size(), 2u);
    // The moved Desktops follow the primary's own and keep their order.
    EXPECT_EQ(desktopIDs(displays[0]), (std::vector<SpaceId>{10, 11, 20, 21}));
    // Index 3 is Desktop 21, whose uuid comes along with its id.
    EXPECT_EQ(displays[0].desktops[3].uuid, "D-21");
    EXPECT_EQ(displays[0].current, 10u) << "the primary keeps its Desktop";
    EXPECT_EQ(world.state().pointer, (Point{500, 400})) << "the pointer leaves the gone display";
    // The window is shifted just enough to fit, not by the displays' offset: 500 is the largest
    // left edge that keeps a 500 wide window inside a 1000 wide display, and y 50 already fits.
    EXPECT_EQ(world.window(7).window->frame, (Rect{500, 50, 500, 400})) << "brought onto the primary with its Desktop";
    EXPECT_FALSE(world.isOnScreen(world.window(7))) << "its Desktop is no longer current";
    EXPECT_EQ(host.workspace().screens().size(), 2u);
}

TEST(DisplayChanges, AResizeKeepsTheCornerAndARotationSwapsTheSides) {
    World world(scenarioFrom(threeDisplays));
    LocalHost host(world);
    // The origin at x 2000 stays while the size changes. The rotation then works on the resized
    // frame, so 1280 by 720 becomes 720 by 1280.
    ASSERT_TRUE(world.resizeDisplay(3, Size{1280, 720}));
    EXPECT_EQ(world.display(3)->frame, (Rect{2000, 0, 1280, 720}));
    ASSERT_TRUE(world.rotateDisplay(3));
    EXPECT_EQ(world.display(3)->frame, (Rect{2000, 0, 720, 1280}));
    const auto screens = host.workspace().screens();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[2].frame.size, (Size{720, 1280}));
}

// Rotating display 3 turns its 1000 by 800 frame into 800 by 1000, covering x 2000 to 2800 and y 0
// to 1000. What counts is whether a window touches a display after the turn, not before it.
TEST(DisplayChanges, AWindowATurnLeavesOffEveryDisplayComesBackOntoItsDesktopsDisplay) {
    World world(scenarioFrom(threeDisplays));
    LocalHost host(world);
    // Near display 3's bottom-right corner, as a parked window sits, on its Desktop 31.
    WindowState corner;
    corner.title = "corner";
    // Overlaps display 3 by 100 by 100 before the turn. Afterwards its left edge, 2900, is past
    // the display's right edge, 2800.
    corner.frame = Rect{2900, 700, 500, 400};
    corner.spaces = {31};
    const auto cornerID = world.openWindow(501, corner);
    // Off every display before the turn (it stays where it is), on display 3 after.
    WindowState below;
    below.title = "below";
    // Its top, 900, is below the display's old bottom, 800, but above the new one, 1000, so the
    // turn brings a 100 by 100 corner onto the display.
    below.frame = Rect{2700, 900, 300, 300};
    below.spaces = {30};
    const auto belowID = world.openWindow(501, below);
    ASSERT_TRUE(cornerID && belowID);

    ASSERT_TRUE(world.rotateDisplay(3));
    // Pulled back to the bottom-right: 2800 - 500 = 2300 and 1000 - 400 = 600.
    EXPECT_EQ(world.window(*cornerID).window->frame, (Rect{2300, 600, 500, 400})) << "whole, inside the turned display";
    EXPECT_EQ(world.window(*belowID).window->frame, (Rect{2700, 900, 300, 300})) << "on a display: left where it is";
    // Window 7 is on display 2, which did not turn, so it must not move.
    EXPECT_EQ(world.window(7).window->frame, (Rect{1100, 50, 500, 400}));
}

TEST(DisplayChanges, ASwitchInFlightFollowsItsDisplayAcrossAnUnplugAndDiesWithIt) {
    World world(scenarioFrom(threeDisplays));
    LocalHost host(world);
    // Two switches in flight at once: display 3 towards 31 and display 2 towards 20.
    ASSERT_TRUE(world.animateSwitch(31));
    ASSERT_TRUE(world.animateSwitch(20));
    ASSERT_TRUE(world.removeDisplay(2));
    // switchingTo takes a position while display() takes an id. Display 3 moves from position 2 to
    // 1 when display 2 goes, and its switch has to move with it.
    EXPECT_EQ(world.switchingTo(1), std::optional<SpaceId>(31)) << "display 3 is second now";
    world.runUntilIdle();
    EXPECT_EQ(world.display(3)->current, 31u);
    // Desktop 20 is on the primary by now, so a switch that outlived its display could have shown
    // it here.
    EXPECT_EQ(world.display(1)->current, 10u) << "the unplugged display's switch is dropped";
}

// The steps fall on whole seconds. Advancing by 1.5 and then by 1 each time puts the checks
// halfway between steps. Here "display" is a display's id, not its position.
TEST(DisplayChanges, AScriptPlugsTurnsResizesAndUnplugsDisplays) {
    World world(scenarioFrom(R"({ "format": 1,
      "displays": [ { "id": 1, "uuid": "AAAA", "frame": [0, 0, 1000, 800], "desktops": [10] } ],
      "script": [
        { "at": 1, "do": "display", "change": "add",
          "display": { "id": 2, "uuid": "BBBB", "frame": [1000, 0, 1600, 900], "desktops": [20] } },
        { "at": 2, "do": "display", "change": "rotate", "display": 2 },
        { "at": 3, "do": "display", "change": "resize", "display": 2, "size": [1200, 1900] },
        { "at": 4, "do": "display", "change": "remove", "display": 2 },
        { "at": 5, "do": "display", "change": "remove", "display": 1 } ] })"));
    world.advance(1.5);
    ASSERT_NE(world.display(2), nullptr);
    // The added display names no current Desktop, so it shows its first.
    EXPECT_EQ(world.display(2)->current, 20u);
    world.advance(1);
    // 1600 by 900 with its sides swapped; the corner at x 1000 stays.
    EXPECT_EQ(world.display(2)->frame, (Rect{1000, 0, 900, 1600}));
    world.advance(1);
    EXPECT_EQ(world.display(2)->frame, (Rect{1000, 0, 1200, 1900}));
    world.advance(1);
    EXPECT_EQ(world.display(2), nullptr);
    // Desktop 20 outlives its display by joining the primary's list.
    EXPECT_EQ(desktopIDs(world.state().displays.front()), (std::vector<SpaceId>{10, 20}));
    world.advance(1);
    // The step at 5 tries to remove the primary. A refusal during a script doesn't stop the world;
    // it is journalled under 0 as the latest entry.
    const auto entries = world.journal().entries(0);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().method, "display.change");
    EXPECT_EQ(entries.back().result.text(), "refused");
}

// A missing or unwanted key is reported at the step, a bad value at its own path. In the last case
// display 2 brings Desktop 10, which display 1 already has, so the path leads down to that array
// element.
TEST(DisplayChanges, AScriptsDisplayStepsAreChecked) {
    struct Case {
        const char* step;
        const char* path;
    } cases[] = {
        {R"({ "at": 1, "do": "display", "change": "spin", "display": 1 })", "$.script[0].change"},
        {R"({ "at": 1, "do": "display", "change": "resize", "display": 1 })", "$.script[0]"},
        {R"({ "at": 1, "do": "display", "change": "rotate", "display": 1, "size": [1, 1] })", "$.script[0]"},
        {R"({ "at": 1, "do": "display", "change": "add",
              "display": { "id": 2, "frame": [0, 0, 10, 10], "desktops": [10] } })",
         "$.script[0].display.desktops[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string text = std::string(R"({ "format": 1,
          "displays": [ { "id": 1, "uuid": "AAAA", "frame": [0, 0, 1000, 800], "desktops": [10] } ],
          "script": [ )") + c.step + " ] }";
        auto scenario = Scenario::decode(text, "bad.json");
        // The error may be read only once the decoding is known to have failed.
        ASSERT_FALSE(scenario);
        EXPECT_EQ(scenario.error().path, c.path) << scenario.error().text();
    }
}

}  // namespace
}  // namespace kestrune::sim
