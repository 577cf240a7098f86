#include "Kestrune/Shell/DockControl.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kestrune {
namespace {

using sim::FaultEffect;
using sim::LocalHost;
using sim::World;

sim::Scenario scenarioOf(const std::string& text) {
    auto scenario = sim::Scenario::decode(text, "test.json");
    if (!scenario) throw std::runtime_error(scenario.error().text());
    return *scenario;
}

TEST(PrimaryScreenHeight, IsTheHeightOfTheScreenAtTheOriginElseTheMainScreenElseZero) {
    // A second display above the primary: the primary still answers.
    World above(scenarioOf(R"({"format": 1, "displays": [
        {"id": 1, "frame": [0, 0, 1440, 900], "desktops": [1]},
        {"id": 2, "frame": [-200, -1080, 1920, 1080], "desktops": [2]}]})"));
    LocalHost host(above);
    EXPECT_EQ(primaryScreenHeight(host.workspace()), 900);
    // A panel at top-left y 0 with height 100 lands at bottom-left 800.
    EXPECT_EQ(primaryScreenHeight(host.workspace()) - 0 - 100, 800);

    World none(scenarioOf(R"({"format": 1})"));
    LocalHost empty(none);
    EXPECT_EQ(primaryScreenHeight(empty.workspace()), 0);

    // Read fresh: a display that grows answers at once.
    above.state().displays[0].frame = Rect{0, 0, 1440, 960};
    EXPECT_EQ(primaryScreenHeight(host.workspace()), 960);
}

TEST(DockControl, AutohideIsTrueOnlyForABooleanTrueOrTheNumberOne) {
    struct Case {
        const char* what;
        std::optional<PlistValue> stored;  // absent: the key is absent
        bool expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, false},
        {"true", PlistValue(true), true},
        {"false", PlistValue(false), false},
        {"the integer 1", PlistValue(std::int64_t{1}), true},
        {"the unsigned 1", PlistValue(std::uint64_t{1}), true},
        {"the real 1.0", PlistValue(1.0), true},
        {"the integer 2", PlistValue(std::int64_t{2}), false},
        {"the real 0.5", PlistValue(0.5), false},
        {"a string", PlistValue("YES"), false},
        {"a list", PlistValue(PlistArray{PlistValue(true)}), false},
    };
    for (const Case& c : cases) {
        World world;
        LocalHost host(world);
        if (c.stored) {
            ASSERT_TRUE(world.addFault({"defaults.value", {{"domain", "com.apple.dock"}, {"key", "autohide"}},
                                        FaultEffect::answer(*c.stored), std::nullopt, 0, std::nullopt}))
                << c.what;
        }
        EXPECT_EQ(DockControl::isAutohideEnabled(host.defaults()), c.expected) << c.what;
        // The domain is synchronised before the read.
        auto entries = world.journal().entries(host.pid());
        ASSERT_EQ(entries.size(), 2u) << c.what;
        EXPECT_EQ(entries[0].method, "defaults.synchronize") << c.what;
        EXPECT_EQ(entries[1].method, "defaults.value") << c.what;
    }
}

TEST(DockControl, AutohideFollowsTheWorldsDock) {
    World world(scenarioOf(R"({"format": 1, "displays": [
        {"id": 1, "frame": [0, 0, 1440, 900], "dock": {"edge": "bottom", "size": 64, "autohide": true},
         "desktops": [1]}]})"));
    LocalHost host(world);
    EXPECT_TRUE(DockControl::isAutohideEnabled(host.defaults()));
    world.setDockAutohide(false);
    EXPECT_FALSE(DockControl::isAutohideEnabled(host.defaults()));
    // A failed synchronise still reads what is stored.
    ASSERT_TRUE(world.addFault({"defaults.synchronize", {}, FaultEffect::error(1), std::nullopt, 0, std::nullopt}));
    world.setDockAutohide(true);
    EXPECT_TRUE(DockControl::isAutohideEnabled(host.defaults()));
}

}  // namespace
}  // namespace kestrune
