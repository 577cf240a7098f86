/*
 * Follows a window into its own full-screen Space and back, and checks the display's list of
 * Spaces, the Space it shows and the Spaces the window belongs to. The change is started by
 * pressing the window's button, by writing AXFullScreen or by calling the World directly. Most
 * checks wait for runUntilIdle, which lets the started change finish. Further tests cover windows
 * hosted in a container, notifications, windows opened on the new Space and an application that
 * quits.
 */
#include "AccessibilityFixture.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// The members depend on each other in this order: the host is built on the world, and ax refers to
// an object the host provides.
struct FullScreen : ::testing::Test {
    World world{scenarioOf(editorScenario)};
    LocalHost host{world};
    Accessibility& ax = host.accessibility();

    std::vector<SpaceId> spaceIds() {
        std::vector<SpaceId> ids;
        // Keeps the display's own order, since the tests check where the new Space is inserted.
        for (const auto& desktop : world.state().displays[0].desktops) ids.push_back(desktop.id);
        return ids;
    }
    SpaceId current() { return world.state().displays[0].current; }
    std::vector<SpaceId> spacesOf(WindowNumber number) {
        auto spaces = world.window(number).window->spaces;
        // Sorted so that the comparison ignores the order in which the window joined its Spaces.
        std::sort(spaces.begin(), spaces.end());
        return spaces;
    }
    bool readsFullScreen(const AXElement& window) { return *ax.copyAttribute(window, "AXFullScreen").value->boolean(); }
};

TEST_F(FullScreen, TheButtonGivesTheWindowASpaceAfterItsDesktopAndTakesItAwayAgain) {
    const AXElement notes = listedWindow(ax, 501, 11);
    const auto button = ax.copyAttribute(notes, "AXFullScreenButton");
    ASSERT_FALSE(button.error);
    ASSERT_EQ(ax.performAction(*button.value->element(), "AXPress"), axError::success);
    world.runUntilIdle();
    const auto entered = world.fullScreenSpaceOf(11);
    ASSERT_TRUE(entered);
    // The new Space sits directly after desktop 1, where the window was, and not at the end behind
    // 2.
    EXPECT_EQ(spaceIds(), (std::vector<SpaceId>{1, *entered, 2}));
    EXPECT_EQ(world.state().displays[0].desktops[1].type, SpaceType::fullScreen);
    EXPECT_EQ(spacesOf(11), (std::vector<SpaceId>{*entered}));
    EXPECT_EQ(current(), *entered);
    EXPECT_TRUE(readsFullScreen(notes));

    // The button element read before entering still works on the full-screen window, so the same
    // press serves both ways.
    ASSERT_EQ(ax.performAction(*button.value->element(), "AXPress"), axError::success);
    world.runUntilIdle();
    EXPECT_FALSE(world.fullScreenSpaceOf(11));
    EXPECT_EQ(spaceIds(), (std::vector<SpaceId>{1, 2}));
    EXPECT_EQ(spacesOf(11), (std::vector<SpaceId>{1}));
    EXPECT_EQ(current(), 1u);
    EXPECT_FALSE(readsFullScreen(notes));
}

TEST_F(FullScreen, AHostedWindowKeepsItsContainerAndComesBackToTheDesktopUnderIt) {
    const AXElement notes = listedWindow(ax, 501, 11);
    const SpaceId container = world.createContainer();
    // The container replaces desktop 1 as the window's only Space.
    world.window(11).window->spaces = {container};
    ASSERT_EQ(ax.setAttribute(notes, "AXFullScreen", AXValue(true)), axError::success);
    world.runUntilIdle();
    const auto entered = world.fullScreenSpaceOf(11);
    ASSERT_TRUE(entered);
    // The expected list is in ascending order, which relies on the container, created first,
    // having the lower id.
    EXPECT_EQ(spacesOf(11), (std::vector<SpaceId>{container, *entered}));
    EXPECT_TRUE(world.isOnScreen(world.window(11))) << "drawn on its full-screen Space though its container is hidden";

    ASSERT_EQ(ax.setAttribute(notes, "AXFullScreen", AXValue(false)), axError::success);
    world.runUntilIdle();
    EXPECT_EQ(spacesOf(11), (std::vector<SpaceId>{1, container}));
    EXPECT_EQ(current(), 1u);
    EXPECT_FALSE(world.isOnScreen(world.window(11))) << "back in its hidden container";
}

// Leaving tells the window's observers even when the display shows another
// Space and nothing switches.
TEST_F(FullScreen, LeavingPostsTheWindowsMoveAndResizeWhereverTheDisplayIs) {
    const AXElement notes = listedWindow(ax, 501, 11);
    std::vector<std::string> heard;
    // The observer is created on the host's lane, and onLane hands back the id. The callback
    // refers to heard, so that list must outlive the notifications.
    const AXObserverId observer = onLane(host, [&] {
        return ax.createObserver(501, [&](AXObserverId, const AXElement&, const std::string& name) {
                     heard.push_back(name);
                 }).observer;
    });
    for (const char* name : {"AXWindowMoved", "AXWindowResized"})
        ASSERT_EQ(onLane(host, [&] { return ax.addNotification(observer, notes, name); }), axError::success);
    ASSERT_TRUE(world.setFullScreen(11, true));
    world.runUntilIdle();
    // With desktop 1 already showing, leaving full screen causes no switch that could account for
    // the notifications.
    ASSERT_TRUE(world.switchDesktop(1));
    world.runUntilIdle();
    // Drops what entering full screen posted.
    heard.clear();
    ASSERT_TRUE(world.setFullScreen(11, false));
    world.runUntilIdle();
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(heard, (std::vector<std::string>{"AXWindowMoved", "AXWindowResized"}));
}

TEST_F(FullScreen, AWindowOpenedOntoTheSpaceGoesBackToTheDesktopWithIt) {
    ASSERT_TRUE(world.setFullScreen(11, true));
    const SpaceId entered = *world.fullScreenSpaceOf(11);
    WindowState opened;
    opened.title = "new";
    opened.frame = Rect{{100, 100}, {400, 300}};
    const auto number = world.openWindow(501, opened);
    ASSERT_TRUE(number);
    world.runUntilIdle();
    // The application's new window joins the Space being shown, not desktop 1.
    ASSERT_EQ(spacesOf(*number), (std::vector<SpaceId>{entered}));
    ASSERT_TRUE(world.setFullScreen(11, false));
    world.runUntilIdle();
    EXPECT_EQ(spacesOf(*number), (std::vector<SpaceId>{1})) << "no Space that is gone";
}

TEST_F(FullScreen, QuittingTheApplicationRemovesItsSpaceAndSwitchesBack) {
    ASSERT_TRUE(world.setFullScreen(11, true));
    // The display has switched even before the world is run.
    ASSERT_NE(current(), 1u);
    ASSERT_TRUE(world.quit(501));
    world.runUntilIdle();
    // Only the full-screen Space goes with the application; both desktops stay.
    EXPECT_EQ(spaceIds(), (std::vector<SpaceId>{1, 2}));
    EXPECT_EQ(current(), 1u);
}

}  // namespace
}  // namespace kestrune::sim
