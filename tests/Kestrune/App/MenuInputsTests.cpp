#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include <gtest/gtest.h>

// The status menu's header, its quick-settings inputs and its minimap switch,
// asked of a delegate that was made but not launched.

namespace kestrune {
namespace {

// Two displays side by side, each with a Desktop of its own.
constexpr const char* twoDisplays = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [2], "current": 2 } ],
  "apps": [],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class MenuProgram : public DelegateProgram {
public:
    explicit MenuProgram(const std::string& config = "") : DelegateProgram({"kestrune"}, config, twoDisplays) {
        create();
    }
    MenuBox::Inputs inputs() {
        return onLane([&] { return delegate->menuBar().boxInputs ? delegate->menuBar().boxInputs(false) : MenuBox::Inputs{}; });
    }
};

TEST(MenuInputs, TheInputsReadEachKeyByItsOwnRule) {
    {
        // Wake-on-navigation off with outside focus unset (which counts as on): no mode.
        // A minimap switch that is not a Boolean counts as on; an integer intensity is on.
        MenuProgram program(
            "[minimap]\nwake-on-navigation = false\n[limelight]\nintensity = 1\n"
            "[displays.AAAAAAAA-1111]\nminimap-enabled = \"no\"\n[displays.BBBBBBBB-2222]\nminimap-enabled = false\n");
        program.now([](AppDelegate& d) { d.installStatusMenu(); });
        const MenuBox::Inputs inputs = program.inputs();
        EXPECT_EQ(inputs.header.kind, MenuHeaderState::Kind::arranging);
        EXPECT_EQ(inputs.displays, 2);
        EXPECT_EQ(inputs.minimapEnabledDisplays, 1);
        EXPECT_EQ(inputs.minimapMode, std::nullopt);
        EXPECT_TRUE(inputs.limelight);
        EXPECT_FALSE(inputs.outline);
    }
    MenuProgram plain("[border]\nenabled = true\n");
    plain.now([](AppDelegate& d) { d.installStatusMenu(); });
    const MenuBox::Inputs inputs = plain.inputs();
    EXPECT_EQ(inputs.minimapEnabledDisplays, 2);
    EXPECT_EQ(inputs.minimapMode, MinimapMenuMode::peek);
    EXPECT_FALSE(inputs.limelight) << "unset intensity is off";
    EXPECT_TRUE(inputs.outline);
}

TEST(MenuInputs, ThePerMonitorSwitchChangesTheDisplayUnderThePointerOnly) {
    MenuProgram program("[minimap]\nenable-scope = \"per-monitor\"\n");
    auto minimap = std::make_shared<MinimapController>(*program.context);
    program.now([&](AppDelegate& d) {
        d.windowManager->collaborators.minimap = minimap;
        d.installStatusMenu();
    });
    program.world.click(Point{2400, 900});
    program.now([](AppDelegate& d) { d.menuBar().onMinimapEnabled(false); });
    EXPECT_TRUE(program.onLane([&] { return minimap->isEnabled("AAAAAAAA-1111"); }));
    EXPECT_FALSE(program.onLane([&] { return minimap->isEnabled("BBBBBBBB-2222"); }));
    const MenuBox::Inputs inputs = program.inputs();
    EXPECT_EQ(inputs.minimapTargets, 1);
    EXPECT_EQ(inputs.minimapEnabledTargets, 0);
    EXPECT_EQ(inputs.minimapEnabledDisplays, 1);
}

}  // namespace
}  // namespace kestrune
