/*
 * Unplugs display B while a Desktop switch on it is under way, and in a second round after it has
 * landed, then checks where the windows are managed. The World's clock decides how far the switch
 * gets, and settle lets the program come to rest before the model is read. No window may be listed
 * twice or left under the key of the removed display.
 */
#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kestrune {
namespace {

// Display A has Desktops 1 and 3, display B Desktops 2 and 4 (user Desktop
// numbers 1, 2, 3 and 4 in that order); windows on 1, 2 and 4.
constexpr const char* twoDisplays = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 3], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1440, 0, 1440, 900], "menuBar": 25, "desktops": [2, 4], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [1500, 80, 700, 600], "spaces": [2] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [1500, 100, 700, 600], "spaces": [2] },
        { "id": 104, "element": 4, "title": "four.md", "frame": [1500, 100, 700, 600], "spaces": [4] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Where each managed window is, by canvas; a window twice fails.
std::map<WindowNumber, SpaceKey> homes(WindowManager& wm) {
    // A second canvas holding the same window makes emplace return false, which fails the test
    // while the map keeps the first canvas found.
    std::map<WindowNumber, SpaceKey> out;
    for (const auto& [key, canvas] : wm.model.canvases)
        for (const auto& window : canvas->windows)
            EXPECT_TRUE(out.emplace(window->windowID, key).second) << "window " << window->windowID << " managed twice";
    return out;
}

// B is unplugged while it slides to Desktop 4, and again once the switch has landed.
TEST(DisplayChangeDuringSwitch, UnpluggingADisplayMidSwitchLeavesTheModelWhole) {
    for (const double unplugAfter : {0.1, 0.5}) {
        SCOPED_TRACE("unplugged after " + std::to_string(unplugAfter) + " s");
        RandomisedProgram program(twoDisplays);
        ASSERT_TRUE(program.settle());
        const auto before = program.run([](WindowManager& wm) { return homes(wm); });
        // Window 102 must be managed beforehand, or finding it later would not show that it
        // survived the change.
        ASSERT_EQ(before.count(102), 1u);
        program.run([](WindowManager& wm) {
            wm.gotoSpace(4);
            return true;
        });
        program.world.advance(unplugAfter);
        ASSERT_TRUE(program.world.removeDisplay(2));
        program.world.advance(2);
        ASSERT_TRUE(program.settle());

        const auto after = program.run([](WindowManager& wm) { return homes(wm); });
        for (WindowNumber id : {101, 102, 103}) EXPECT_EQ(after.count(id), 1u) << "window " << id << " was lost";
        // Window 104 is not required above, but if it is managed, its canvas must belong to A as
        // well.
        for (const auto& [id, key] : after) EXPECT_EQ(key.displayUUID, "AAAAAAAA-1111") << "window " << id;
        EXPECT_TRUE(program.violations().empty());
        // The switch went to Desktop 4, yet the canvas of Desktop 2 is carried over too. The log
        // line shows the first eight characters of each UUID.
        EXPECT_TRUE(program.logged("canvas: re-keyed BBBBBBBB space=2 to AAAAAAAA"));
    }
}

}  // namespace
}  // namespace kestrune
