// The window lists a one-window query or a Space's members answer rank only
// the windows they take, in the order of the whole list: layer, then the
// level of the Space that draws the window, then the z-order.

#include "Sim/Scenario/Scenario.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// Builds windows 100 to 123 of one app. Every third one, from 100, is on Desktop 2 and the others
// on Desktop 1; every fifth is at layer 3. The two periods differ, so layers and Desktops mix: 105
// is at layer 3 on Desktop 1, and 115 at layer 3 on Desktop 2.
Scenario frontToBackScenario() {
    std::string windows;
    for (int i = 0; i < 24; ++i) {
        if (i) windows += ",";
        windows += R"({"id": )" + std::to_string(100 + i) + R"(, "frame": [10, 40, 300, 200], "spaces": [)" +
                   std::to_string(i % 3 == 0 ? 2 : 1) + "]" + (i % 5 == 0 ? R"(, "layer": 3)" : "") + "}";
    }
    const std::string text = R"({"format": 1,
      "displays": [{"id": 1, "uuid": "UUID-A", "frame": [0, 0, 1440, 900], "desktops": [1, 2]}],
      "apps": [{"pid": 10, "name": "Editor", "windows": [)" + windows + "]}]}";
    auto scenario = Scenario::decode(text, "front-to-back.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

// Reduces a list to its window numbers in the same order, so that two lists can be compared for
// order as well as content.
std::vector<WindowNumber> numbersOf(const std::vector<World::WindowRef>& refs) {
    std::vector<WindowNumber> out;
    for (const auto& ref : refs) out.push_back(ref.window->id);
    return out;
}

TEST(FrontToBack, AFewTakenWindowsKeepTheOrderOfTheWholeList) {
    World world(frontToBackScenario());
    // Containers at three levels, shown and hidden, holding a window each.
    std::vector<SpaceId> containers;
    // The windows taken are 101, 104, 107, 110, 113 and 116, which start on Desktop 1. Levels run
    // -1, 0, 1 twice, so two containers share each level and the z-order has to decide between
    // their windows. The fifth container stays hidden, and the last argument of the add alternates
    // so that both ways of adding are covered.
    for (int i = 0; i < 6; ++i) {
        const SpaceId id = world.createContainer();
        ContainerState& container = *world.container(id);
        container.level = i % 3 - 1;
        container.shown = i != 4;
        containers.push_back(id);
        ASSERT_TRUE(world.addWindowToSpace(static_cast<WindowNumber>(101 + 3 * i), id, i % 2 == 0));
    }
    // Level and shown were written straight into the container's state, so the World is told of
    // the change before a list is taken from it.
    world.containerChanged();
    const std::vector<WindowNumber> whole = numbersOf(world.windowsFrontToBack());
    // The hidden container does not shorten the list: window 113 still counts among the 24.
    ASSERT_EQ(whole.size(), 24u);

    std::vector<SpaceId> spaces{1, 2};
    spaces.insert(spaces.end(), containers.begin(), containers.end());
    for (SpaceId space : spaces) {
        const auto member = [&](const World::WindowRef& ref) {
            return std::find(ref.window->spaces.begin(), ref.window->spaces.end(), space) != ref.window->spaces.end();
        };
        // The expected order is the full list filtered by hand. The filtered query and the query
        // by Space below take other routes and must both agree with it.
        std::vector<WindowNumber> expected;
        for (const auto& ref : world.windowsFrontToBack())
            if (member(ref)) expected.push_back(ref.window->id);
        EXPECT_EQ(numbersOf(world.windowsFrontToBack(member)), expected) << "space " << space;
        const SpaceId asked[] = {space};
        EXPECT_EQ(numbersOf(world.windowsOnSpacesFrontToBack(asked, [](const World::WindowRef&) { return true; })),
                  expected)
            << "space " << space;
    }
    // Several Spaces asked at once, one twice: each window once, in order.
    const SpaceId several[] = {containers[1], 2, containers[1], containers[4]};
    const auto onSeveral = [&](const World::WindowRef& ref) {
        return std::any_of(ref.window->spaces.begin(), ref.window->spaces.end(), [&](SpaceId id) {
            return std::find(std::begin(several), std::end(several), id) != std::end(several);
        });
    };
    EXPECT_EQ(numbersOf(world.windowsOnSpacesFrontToBack(several, [](const World::WindowRef&) { return true; })),
              numbersOf(world.windowsFrontToBack(onSeveral)));
    // No Spaces asked means no windows, not an unfiltered list.
    EXPECT_TRUE(world.windowsOnSpacesFrontToBack({}, [](const World::WindowRef&) { return true; }).empty());
    // Pairs and single windows, taken few at a time.
    for (std::size_t i = 0; i + 1 < whole.size(); i += 5) {
        // Each pair is two neighbours in the full list, at positions 0 and 1, 5 and 6, and so on
        // to 20 and 21. Neighbours show a wrong tie-break soonest.
        const auto pair = [&](const World::WindowRef& ref) { return ref.window->id == whole[i] || ref.window->id == whole[i + 1]; };
        EXPECT_EQ(numbersOf(world.windowsFrontToBack(pair)), (std::vector<WindowNumber>{whole[i], whole[i + 1]}));
        const auto one = world.listedWindow(whole[i]);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->window->id, whole[i]);
    }
    EXPECT_FALSE(world.listedWindow(999));
    EXPECT_TRUE(numbersOf(world.windowsFrontToBack([](const World::WindowRef&) { return false; })).empty());
}

}  // namespace
}  // namespace kestrune::sim
