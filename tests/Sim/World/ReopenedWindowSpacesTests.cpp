// A window an application opens in place of another (a tab torn off it, the
// same window under a new number) opens on the Desktops the other is on, never
// in a container another process made; one shown only through a container
// gives the current Desktop of the display under it.

#include "Sim/Scenario/Scenario.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

Scenario reopenedWindowScenario() {
    auto scenario = Scenario::decode(R"({"format": 1,
      "displays": [{"id": 1, "uuid": "UUID-A", "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1},
                   {"id": 2, "uuid": "UUID-B", "frame": [1440, 0, 1280, 800], "desktops": [3, 4], "current": 4}],
      "apps": [{"pid": 10, "name": "Browser", "windows": [
        {"id": 100, "frame": [40, 60, 600, 400], "spaces": [1]},
        {"id": 101, "frame": [1500, 60, 600, 400], "spaces": [4]}]}]})",
                                     "reopened-window.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

TEST(ReopenedWindowSpaces, FollowTheSourcesDesktopsAndNeverItsContainer) {
    const struct {
        const char* name;
        WindowNumber source;
        bool alone;  // the source left in its container alone, or kept on its Desktop too
        std::vector<SpaceId> want;
    } cases[] = {
        {"in a container alone, on the primary", 100, true, {1}},
        {"in a container alone, on the second display", 101, true, {4}},
        {"in a container and on its Desktop", 100, false, {1}},
    };
    for (const auto& c : cases)
        for (const bool torn : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (torn ? ", torn off" : ", reincarnated"));
            World world(reopenedWindowScenario());
            const SpaceId container = world.createContainer();
            world.container(container)->shown = true;
            ASSERT_TRUE(world.addWindowToSpace(c.source, container, c.alone));
            world.containerChanged();
            std::optional<WindowNumber> opened;
            if (torn) {
                WindowState tab;
                tab.frame = world.window(c.source).window->frame.offsetBy(30, 30);
                opened = world.tearOff(c.source, tab, std::nullopt, 0);
            } else {
                opened = world.reincarnate(c.source, 0, 0);
            }
            ASSERT_TRUE(opened);
            EXPECT_EQ(world.window(*opened).window->spaces, c.want);
        }
}

}  // namespace
}  // namespace kestrune::sim
