/*
 * Runs the launched program through one Mission Control session on a single display and checks its
 * name chips at each stage. The constructor launches the delegate, waits for the window manager
 * and stores two Desktop names; the test then opens the overview by key, drags a thumbnail and
 * closes it. Names are read from the overlay, panels and Spaces from the World, so the two views
 * have to agree.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"
#include "Platform/HotKeys/HotKeyTypes.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The chips as the launched program shows them: names from the store,
// Mission Control opened by the user's own shortcut, a thumbnail dragged,
// and the overview closed again.

namespace kestrune {
namespace {

constexpr const char* chipLaunchScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "CCCCCCCC-1111", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "inputMonitoring": ["org.kestrune.Kestrune"] } })";

constexpr const char* launchChipSpace = "org.kestrune.Kestrune.mission-control-labels";

struct ChipLaunch : DelegateProgram {
    ChipLaunch() : DelegateProgram({"kestrune"}, "", chipLaunchScenario) {
        create();
        finishLaunching();
        // Throws because gtest's fatal assertions cannot be used in a constructor. Without this
        // wait the names would be set on a program that is still starting.
        if (!world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5))
            throw std::runtime_error("the manager did not start");
        now([](AppDelegate& d) {
            d.desktopNames->setName("Atlas", 1, DesktopNameSource::user);
            d.desktopNames->setName("Mail", 2, DesktopNameSource::user);
        });
        world.advance(0.5);
    }
    /// The program's visible panels at the highest level key, with the Spaces holding each.
    std::vector<std::vector<SpaceId>> topPanels() const {
        // One entry for each panel, holding the full list of its Spaces, so a chip that is also in
        // a second Space shows up as a difference.
        std::vector<std::vector<SpaceId>> out;
        for (const auto& [number, panel] : world.state().panels)
            if (panel.owner == host->pid() && panel.visible && panel.window.layer == 2147483631)
                out.push_back(panel.window.spaces);
        return out;
    }
    std::vector<std::string> chipNames() {
        return onLaneNow([&] { return delegate->missionControlLabels->placedChipNames; });
    }
};

TEST(MissionControlChipLaunch, TheShortcutOpensMissionControlWithChipsThatFollowADragAndGoWithTheClose) {
    ChipLaunch p;
    p.world.pressKey(126, carbonModifier::control);
    p.world.advance(1.6);
    ASSERT_TRUE(p.world.state().missionControlOpen);
    ASSERT_EQ(p.chipNames(), (std::vector<std::string>{"Atlas", "Mail"}));
    const SpaceId chipSpace = p.world.containerNamed(launchChipSpace);
    // An id of 0 means that no Space has the name; without this check the comparison below could
    // be made against a Space that does not exist.
    ASSERT_NE(chipSpace, 0u);
    EXPECT_EQ(p.topPanels(), (std::vector<std::vector<SpaceId>>{{chipSpace}, {chipSpace}}));

    // Mail's thumbnail to the front: the Desktops reorder and the chips follow.
    ASSERT_TRUE(p.world.missionControlTileDrag(2, 0));
    // Long enough for the slow drag, the drop and the wait for the new order to settle before the
    // chips return.
    p.world.advance(3);
    EXPECT_EQ(p.chipNames(), (std::vector<std::string>{"Mail", "Atlas"}));
    EXPECT_EQ(p.topPanels().size(), 2u);

    p.world.pressKey(53, 0);
    p.world.advance(0.5);
    EXPECT_FALSE(p.world.state().missionControlOpen);
    EXPECT_TRUE(p.topPanels().empty());
    // Hiding the panels is not enough: the Space made for them has to leave the World too.
    EXPECT_EQ(p.world.describe().find(launchChipSpace), std::string::npos);
}

}  // namespace
}  // namespace kestrune
