/*
 * Sends mouse presses, drags and releases into a simulated World and checks how the application
 * under the pointer moves or resizes its window. Input goes in either directly through the world
 * or as events posted by a client's Graphics. The frame is read straight after each gesture, with
 * no run of the scheduler in between. The journal then shows whether the application itself made
 * the change, and the last test switches desktops while the button is held.
 */
#include "tests/Sim/ScenarioOf.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <string>

// Applications' own edge resizes and title drags: a left press just outside
// a resizable window's edge or in its title bar, then drags.

namespace kestrune::sim {
namespace {

// 101 is resizable within its limits; 102 refuses size writes.
std::string draggable(std::string knobs = "") {
    // The knobs text follows the apps array as raw JSON, so unless it is empty it must begin with
    // a comma.
    return R"({"format": 1,
      "displays": [{"id": 1, "uuid": "A-1", "frame": [0, 0, 1440, 900], "desktops": [1], "current": 1}],
      "apps": [
        {"pid": 10, "name": "Editor", "bundle": "com.example.editor", "windows": [
          {"id": 101, "title": "notes", "frame": [100, 100, 400, 300], "min": [200, 150], "max": [600, 500]},
          {"id": 102, "title": "fixed", "frame": [800, 100, 300, 300], "settable": {"AXSize": false}}]}])" +
           knobs + "}";
}

// The window must exist, since the result of the lookup is used without a check.
Rect frameOf(World& world, WindowNumber number) { return world.window(number).window->frame; }

// What counts is the distance between the two points, not where the drag ends: from x 502 to 552
// moves an edge by 50.
void drag(World& world, Point from, Point to) {
    world.mouseInput(cgEventType::leftMouseDown, from);
    world.mouseInput(cgEventType::leftMouseDragged, to);
    world.mouseInput(cgEventType::leftMouseUp, to);
}

TEST(AppDrags, APressJustOutsideAnEdgeResizesWithinTheWindowsLimits) {
    World world(scenarioOf(draggable()));
    LocalHost host(world);
    // The hit test reaches 4 points beyond a resizable window's edges.
    EXPECT_EQ(world.windowAt({503, 200}), std::optional<WindowNumber>(101));
    // The right edge of 101 is at 100 + 400 = 500, so 503 is within the margin of 4 and 504.5 is
    // past it.
    EXPECT_EQ(world.windowAt({504.5, 200}), std::nullopt);
    EXPECT_EQ(world.windowAt({1103, 200}), std::nullopt) << "a window that cannot be resized has no margin";

    drag(world, {502, 200}, {552, 260});
    EXPECT_EQ(frameOf(world, 101), (Rect{100, 100, 450, 300})) << "the right edge follows; the height stays";
    // Left and top move by -50 while right and bottom stay at 550 and 400, so the size becomes 500
    // x 350.
    drag(world, {98, 98}, {48, 48});
    EXPECT_EQ(frameOf(world, 101), (Rect{50, 50, 500, 350})) << "the top-left corner moves both leading edges";
    drag(world, {552, 200}, {900, 200});
    EXPECT_EQ(frameOf(world, 101), (Rect{50, 50, 600, 350})) << "clamped to the maximum width";
    // The left edge is pulled 652 to the right, more than the width of 600. The width stops at 200
    // and the right edge stays at 650, so x becomes 650 - 200 = 450.
    drag(world, {48, 200}, {700, 200});
    EXPECT_EQ(frameOf(world, 101), (Rect{450, 50, 200, 350})) << "the minimum keeps the trailing edge";

    bool resized = false;
    for (const auto& entry : world.journal().entries())
        if (entry.method == "app.edgeResize" && entry.pid == 10) resized = true;
    EXPECT_TRUE(resized);
}

TEST(AppDrags, ATitleBarPressMovesTheWindowAndABodyPressDoesNothing) {
    World world(scenarioOf(draggable(R"(, "knobs": {"titleBar": 20})")));
    LocalHost host(world);
    drag(world, {300, 115}, {340, 175});
    EXPECT_EQ(frameOf(world, 101), (Rect{140, 160, 400, 300}));
    // The window's top is now at 160, so its title bar ends at 180 and a press at 185 lands in the
    // body.
    drag(world, {300, 185}, {340, 260});
    EXPECT_EQ(frameOf(world, 101), (Rect{140, 160, 400, 300})) << "below the 20-point title bar";

    // A press posted by a program takes the same path.
    Graphics& graphics = host.graphics();
    // The press at 170 is 10 points below the top at 160, inside the title bar, and the drag of 10
    // moves x from 140 to 150.
    for (auto [type, at] : {std::pair{cgEventType::leftMouseDown, Point{300, 170}},
                            std::pair{cgEventType::leftMouseDragged, Point{310, 170}},
                            std::pair{cgEventType::leftMouseUp, Point{310, 170}}}) {
        auto event = graphics.createMouseEvent(type, at, 0);
        ASSERT_TRUE(event);
        graphics.post(EventTapLocation::hid, *event);
    }
    EXPECT_EQ(frameOf(world, 101), (Rect{150, 160, 400, 300}));
}

TEST(AppDrags, ADesktopSwitchDuringATitleDragCarriesTheHeldWindowUnlessTheAppLetsGo) {
    for (const bool carries : {true, false}) {
        SCOPED_TRACE(carries ? "carries" : "lets go");
        const std::string behaviour = carries ? "" : R"(, "behaviour": {"carriesThroughSwitch": false})";
        World world(scenarioOf(R"({"format": 1,
          "displays": [{"id": 1, "uuid": "A-1", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1}],
          "apps": [{"pid": 10, "name": "Editor")" + behaviour + R"(, "windows": [
            {"id": 101, "title": "notes", "frame": [100, 100, 400, 300], "spaces": [1]}]}]})"));
        LocalHost host(world);
        Graphics& graphics = host.graphics();
        // The assertion leaves only this lambda when it fails, not the whole test.
        const auto post = [&](std::uint32_t type, Point at) {
            auto event = graphics.createMouseEvent(type, at, 0);
            ASSERT_TRUE(event);
            graphics.post(EventTapLocation::hid, *event);
        };
        post(cgEventType::leftMouseDown, {300, 111});
        // A press alone holds nothing yet.
        world.switchDesktop(2);
        EXPECT_EQ(world.window(101).window->spaces, std::vector<SpaceId>{1});
        // Back to the window's own desktop with the button still down, so that the drag starts
        // where the window is.
        world.switchDesktop(1);
        // One point of movement turns the press into a held drag; it also explains the frame's x
        // of 101 in both cases.
        post(cgEventType::leftMouseDragged, {301, 111});
        world.switchDesktop(2);
        EXPECT_EQ(world.window(101).window->spaces, std::vector<SpaceId>{carries ? SpaceId{2} : SpaceId{1}});
        EXPECT_EQ(frameOf(world, 101), (Rect{101, 100, 400, 300})) << "the frame stays under the pointer";
        post(cgEventType::leftMouseUp, {301, 111});
        world.switchDesktop(1);
        EXPECT_EQ(world.window(101).window->spaces, std::vector<SpaceId>{carries ? SpaceId{2} : SpaceId{1}})
            << "the release ends the carry";
        std::size_t carried = 0;
        for (const auto& entry : world.journal().entries())
            if (entry.method == "app.carryThroughSwitch") ++carried;
        // Of the four switches only the one made between the drag and the release may carry the
        // window.
        EXPECT_EQ(carried, carries ? 1u : 0u);
    }
}

}  // namespace
}  // namespace kestrune::sim
