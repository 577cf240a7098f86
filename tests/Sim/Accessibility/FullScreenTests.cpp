#include "AccessibilityFixture.hpp"

#include <algorithm>

namespace kestrune::sim {
namespace {

struct FullScreen : ::testing::Test {
    World world{scenarioOf(editorScenario)};
    LocalHost host{world};
    Accessibility& ax = host.accessibility();

    std::vector<SpaceId> spaceIds() {
        std::vector<SpaceId> ids;
        for (const auto& desktop : world.state().displays[0].desktops) ids.push_back(desktop.id);
        return ids;
    }
    SpaceId current() { return world.state().displays[0].current; }
    std::vector<SpaceId> spacesOf(WindowNumber number) {
        auto spaces = world.window(number).window->spaces;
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
    EXPECT_EQ(spaceIds(), (std::vector<SpaceId>{1, *entered, 2}));
    EXPECT_EQ(world.state().displays[0].desktops[1].type, SpaceType::fullScreen);
    EXPECT_EQ(spacesOf(11), (std::vector<SpaceId>{*entered}));
    EXPECT_EQ(current(), *entered);
    EXPECT_TRUE(readsFullScreen(notes));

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
    world.window(11).window->spaces = {container};
    ASSERT_EQ(ax.setAttribute(notes, "AXFullScreen", AXValue(true)), axError::success);
    world.runUntilIdle();
    const auto entered = world.fullScreenSpaceOf(11);
    ASSERT_TRUE(entered);
    EXPECT_EQ(spacesOf(11), (std::vector<SpaceId>{container, *entered}));
    EXPECT_TRUE(world.isOnScreen(world.window(11))) << "drawn on its full-screen Space though its container is hidden";

    ASSERT_EQ(ax.setAttribute(notes, "AXFullScreen", AXValue(false)), axError::success);
    world.runUntilIdle();
    EXPECT_EQ(spacesOf(11), (std::vector<SpaceId>{1, container}));
    EXPECT_EQ(current(), 1u);
    EXPECT_FALSE(world.isOnScreen(world.window(11))) << "back in its hidden container";
}

TEST_F(FullScreen, QuittingTheApplicationRemovesItsSpaceAndSwitchesBack) {
    ASSERT_TRUE(world.setFullScreen(11, true));
    ASSERT_NE(current(), 1u);
    ASSERT_TRUE(world.quit(501));
    world.runUntilIdle();
    EXPECT_EQ(spaceIds(), (std::vector<SpaceId>{1, 2}));
    EXPECT_EQ(current(), 1u);
}

}  // namespace
}  // namespace kestrune::sim
