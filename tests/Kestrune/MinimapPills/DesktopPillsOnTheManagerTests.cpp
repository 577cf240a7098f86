/*
 * Joins a pills scene to a real window manager to check Desktop numbering and switching on the
 * second of two displays. The manager's list fills the scene's model, and a click travels back
 * through onSelectDesktop to minimapSelectDesktop, which changes the simulated displays. The
 * callback has to be set before the click.
 */
#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"
#include "tests/Kestrune/MinimapPills/MinimapPillsFixture.hpp"

namespace kestrune {
namespace {

inline constexpr const char* twoByTwoScenario = R"({ "format": 1, "os": { "major": 26 },
  "displays": [
    { "id": 1, "uuid": "1A2B3C4D-5555", "frame": [0, 0, 1440, 900], "menuBar": 25,
      "desktops": [1, 2], "current": 1 },
    { "id": 2, "uuid": "5E6F7A8B-6666", "frame": [1440, 0, 1440, 900], "menuBar": 25,
      "desktops": [3, 4], "current": 3 } ],
  "apps": [
    { "pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory" },
    { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager", "policy": "accessory" },
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [1500, 60, 700, 600], "spaces": [3] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [40, 80, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The pills of the second of two displays, from the window manager's Desktop
// list: numbered 3 and 4, and a click switches that display through the
// minimap's command.
TEST(DesktopPillsOnTheManager, TheSecondDisplaysPillsAreThreeAndFourAndSwitchIt) {
    MinimapProgram program("", twoByTwoScenario);
    const std::string second = "5E6F7A8B-6666";
    PillsScene s({});
    s.model.editState([&](MinimapState& edited) { edited.desktops = program.run([&](WindowManager& wm) { return wm.minimapDesktopList(second); }); });
    // The index is a position within the second display, so the display's UUID has to go with it:
    // position 2 there is Space 4, while on the first display it would be Space 2.
    s.model.onSelectDesktop = [&](std::int64_t index) {
        program.run([&](WindowManager& wm) {
            wm.minimapSelectDesktop(second, index);
            return true;
        });
    };
    // Called after the edit, so that the pills reflect the new list before they are read or
    // clicked.
    s.modelChanged();
    ASSERT_EQ(s.model.state().desktops.size(), 2u);
    // The list's positions count from 1, as the command's numbers do.
    EXPECT_EQ(PillsScene::texts(s.pill(1)).at(0), "3|1");
    EXPECT_EQ(PillsScene::texts(s.pill(2)).at(0), "4");
    EXPECT_EQ(s.pill(1).node->helpText, "Desktop 3 (current)");

    s.click(s.centre(2));
    // Gives the switch time to finish before the displays are compared.
    program.world.advance(1);
    EXPECT_EQ(program.world.state().displays.at(1).current, 4u);
    EXPECT_EQ(program.world.state().displays.at(0).current, 1u) << "the other display stays";
}

}  // namespace
}  // namespace kestrune
