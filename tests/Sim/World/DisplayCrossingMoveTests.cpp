// A window its application, the user or an Accessibility write moves so that
// most of it lies on another display joins that display's current Desktop; a
// window only partly across, and windows held elsewhere (several Desktops, a
// container, minimised) keep their Spaces.

#include "tests/Sim/ScenarioOf.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// Two displays side by side; the second shows Desktop 4. Window 100 sits on
// Desktop 1 of the first, 600x400.
std::string twoDisplays(bool shared = false) {
    // With shared Spaces the second display lists no Desktops of its own, as both displays use one
    // list.
    const std::string second = shared ? "" : R"(, "desktops": [3, 4], "current": 4)";
    return std::string(R"({"format": 1, "spaces": {"spansDisplays": )") + (shared ? "true" : "false") + R"(},
      "displays": [{"id": 1, "uuid": "UUID-A", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1},
                   {"id": 2, "uuid": "UUID-B", "frame": [1440, 0, 1280, 800])" + second + R"(}],
      "apps": [{"pid": 10, "name": "Browser", "windows": [
        {"id": 100, "title": "tab", "frame": [40, 60, 600, 400], "spaces": [1]}]}],
      "trust": {"accessibility": ["org.kestrune.Kestrune"]}, "knobs": {"titleBar": 20}})";
}

// Window 100 must be open; it is the window that all these tests move.
std::vector<SpaceId> spacesOf(World& world) { return world.window(100).window->spaces; }

// The window is 600 wide and fits the second display's height, so only x decides. At 1240 it has
// 1240 + 600 - 1440 = 400 across and joins; at 1040 it has 200 and stays. At 1140 it has 300,
// exactly half, which isn't enough: the share has to be more than half.
TEST(DisplayCrossingMoves, MostlyOnAnotherDisplayJoinsItsCurrentDesktop) {
    const struct {
        const char* name;
        double x;  // the window's new left edge; the second display starts at 1440
        std::vector<SpaceId> want;
    } cases[] = {
        {"wholly across", 1600, {4}},
        {"two thirds across", 1240, {4}},
        {"a third across", 1040, {1}},
        {"exactly half across", 1140, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world(scenarioOf(twoDisplays()));
        ASSERT_TRUE(world.selfMove(100, Rect{c.x, 60, 600, 400}));
        EXPECT_EQ(spacesOf(world), c.want);
        bool journalled = false;
        for (const auto& entry : world.journal().entries(10))
            if (entry.text().find("app.joinDesktop(100, 4) -> left 1") != std::string::npos) journalled = true;
        // Checked both ways: the journal must record the join when the window changes Desktop, and
        // must not when it stays.
        EXPECT_EQ(journalled, c.want == std::vector<SpaceId>{4});
    }
}

TEST(DisplayCrossingMoves, TheUsersTitleDragCarriesTheWindowAcross) {
    World world(scenarioOf(twoDisplays()));
    LocalHost host(world);
    // The window's top is at y 60 and the title bar is 20 high, so y 70 grabs the title. The
    // pointer travels 1600 to the right, taking the left edge from 40 to 1640.
    world.mouseInput(cgEventType::leftMouseDown, {300, 70});
    world.mouseInput(cgEventType::leftMouseDragged, {1900, 70});
    world.mouseInput(cgEventType::leftMouseUp, {1900, 70});
    EXPECT_EQ(world.window(100).window->frame.origin.x, 1640);
    EXPECT_EQ(spacesOf(world), (std::vector<SpaceId>{4}));
}

TEST(DisplayCrossingMoves, WindowsHeldElsewhereAndSharedSpacesStay) {
    {
        // Every block moves the window to x 1600, which is wholly across and would join Desktop 4
        // if nothing held it.
        SCOPED_TRACE("on two Desktops");
        World world(scenarioOf(twoDisplays()));
        // The window keeps Desktop 1 and gains 2, so there is no single Desktop to trade for 4.
        ASSERT_TRUE(world.addWindowToSpace(100, 2, false));
        world.selfMove(100, Rect{1600, 60, 600, 400});
        EXPECT_EQ(spacesOf(world), (std::vector<SpaceId>{1, 2}));
    }
    {
        SCOPED_TRACE("in a container too");
        World world(scenarioOf(twoDisplays()));
        const SpaceId container = world.createContainer();
        ASSERT_TRUE(world.addWindowToSpace(100, container, false));
        world.selfMove(100, Rect{1600, 60, 600, 400});
        EXPECT_EQ(spacesOf(world), (std::vector<SpaceId>{1, container}));
    }
    {
        SCOPED_TRACE("minimised");
        World world(scenarioOf(twoDisplays()));
        ASSERT_TRUE(world.setMinimized(100, true));
        world.selfMove(100, Rect{1600, 60, 600, 400});
        EXPECT_EQ(spacesOf(world), (std::vector<SpaceId>{1}));
    }
    {
        SCOPED_TRACE("displays sharing one list of Spaces");
        // Both displays draw on the same Spaces, so crossing over gives the window no other
        // Desktop to join.
        World world(scenarioOf(twoDisplays(true)));
        world.selfMove(100, Rect{1600, 60, 600, 400});
        EXPECT_EQ(spacesOf(world), (std::vector<SpaceId>{1}));
    }
}

// A size write counts as well as a position write. Growing to 1400 from x 1040 reaches 2440, so
// 1000 of the 1400 lie across, where 200 of 600 did before.
TEST(DisplayCrossingMoves, AnAccessibilityFrameWriteCarriesTheWindowAcrossToo) {
    const struct {
        const char* name;
        const char* attribute;
        AXValue value;
        double left;  // where the window's left edge was before the write
        std::vector<SpaceId> want;
    } cases[] = {
        {"moved wholly across", "AXPosition", AXValue(Point{1600, 60}), 40, {4}},
        {"moved a third across", "AXPosition", AXValue(Point{1040, 60}), 40, {1}},
        {"grown from a third to most of it across", "AXSize", AXValue(Size{1400, 400}), 1040, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world(scenarioOf(twoDisplays()));
        // Sets the starting position. Even at 1040 only a third is across, so the window is still
        // on Desktop 1 when the write comes.
        ASSERT_TRUE(world.selfMove(100, Rect{c.left, 60, 600, 400}));
        LocalHost host(world);
        Accessibility& ax = host.accessibility();
        // Stays -1 if the window isn't found, which can't be mistaken for the 0 of a successful
        // write.
        AXErr written = -1;
        // The task captures locals by reference, so it has to run before this pass of the loop
        // ends; runUntilIdle sees to that.
        host.mainQueue().async([&] {
            const auto windows = ax.copyAttribute(ax.application(10), "AXWindows");
            // The application has one window, so the first element is window 100.
            if (windows.value && windows.value->array() && !windows.value->array()->empty())
                written = ax.setAttribute(*windows.value->array()->front().element(), c.attribute, c.value);
        });
        world.runUntilIdle();
        // Must come before the Spaces check: in the case that expects Desktop 1, a write that
        // failed would look just like a window that rightly stayed.
        ASSERT_EQ(written, 0);
        EXPECT_EQ(spacesOf(world), c.want);
    }
}

}  // namespace
}  // namespace kestrune::sim
