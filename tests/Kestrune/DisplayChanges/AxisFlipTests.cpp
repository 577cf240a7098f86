/*
 * Checks that a canvas is laid out afresh at default widths when its display's axis differs from
 * the one the canvas last recorded, and that it is left alone otherwise. The first test turns the
 * display in the scripted world and goes through whole refreshes; the second plants a recorded
 * axis and calls retileOnAxisFlip directly. Both start from Rotating, which installs the width
 * rules before any window is laid out.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

constexpr const char* landscapeUUID = "DDDDDDDD-4444";

// One landscape display 1000 points wide without a menu bar, so that turned
// upright its strip runs 1000 points down; three editor windows.
constexpr const char* landscapeScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-4444", "frame": [0, 0, 1000, 800], "menuBar": 0, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "plain", "frame": [40, 60, 600, 500] },
        { "id": 102, "element": 2, "title": "narrow", "frame": [80, 80, 600, 500] },
        { "id": 103, "element": 3, "title": "tiny", "frame": [120, 100, 600, 500] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Without outer gaps the strip has the display's full 1000 points, so the expected widths are
// plain fractions of 1000.
constexpr const char* noOuterGaps = "[layout]\nouter-gap-horizontal = 0\nouter-gap-vertical = 0\n";

// The title is anchored at both ends, so a rule applies to the window with exactly that title. The
// title goes into the pattern unescaped and must hold no regex characters.
AppRule widthRule(const char* title, double fraction) {
    AppRule rule;
    rule.id = UUID::random();
    rule.bundleID = "com.example.editor";
    rule.titleRegex = std::string("^") + title + "$";
    rule.widthFraction = fraction;
    return rule;
}

struct Rotating : ManagerProgram {
    Rotating() : ManagerProgram(noOuterGaps, {}, landscapeScenario) {
        run([](WindowManager& wm) {
            wm.rules->setRules({widthRule("narrow", 0.3), widthRule("tiny", 0.2)});
            return true;
        });
    }
    void refresh() {
        run([](WindowManager& wm) {
            wm.refresh(true, false, std::nullopt);
            return true;
        });
    }
    // Throws when Desktop 1 has no canvas yet, so a refresh has to come first. The shared pointer
    // lets a test watch the same canvas across later refreshes.
    std::shared_ptr<Canvas> canvas() {
        return run([](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{landscapeUUID, 1}); });
    }
};

TEST(AxisFlip, TurningADisplayRetilesItsCanvasOnceToDefaultWidths) {
    Rotating program;
    program.refresh();
    auto canvas = program.canvas();
    ASSERT_EQ(canvas->tiledWindows().size(), 3u);
    EXPECT_EQ(canvas->lastAxis, std::optional<Axis>(Axis::horizontal));
    // Plants widths that no default or rule yields, along with a saved width and a solo entry.
    // Otherwise a flip that did nothing could pass unnoticed, or leftovers from the old axis could
    // survive.
    program.run([&](WindowManager&) {
        for (const auto& window : canvas->windows) {
            window->requestedWidth = 777;
            window->savedWidth = 700;
        }
        canvas->soloStretched = {101};
        return true;
    });

    ASSERT_TRUE(program.world.rotateDisplay(1));
    program.refresh();
    EXPECT_EQ(program.loggedCount("axis flip DDDDDDDD: horizontal → vertical — re-tiling to default widths"), 1u);
    EXPECT_EQ(canvas->lastAxis, std::optional<Axis>(Axis::vertical));
    std::vector<double> widths;
    for (const auto& window : canvas->windows) {
        widths.push_back(window->requestedWidth);
        EXPECT_FALSE(window->savedWidth) << window->windowID;
    }
    // The plain window gets half of 1000, the 0.3 rule gives 300, and the 0.2 rule would give 200
    // but comes out at the lower limit of 240. The order is that of windows 101, 102 and 103.
    EXPECT_EQ(widths, (std::vector<double>{500, 300, 240}));
    EXPECT_TRUE(canvas->soloStretched.empty());

    program.refresh();
    // The flip has to record the new axis; if it did not, every refresh would retile again and
    // undo widths the user has set since.
    EXPECT_EQ(program.loggedCount("axis flip"), 1u) << "the next refresh finds the axes equal";
}

TEST(AxisFlip, OnlyACanvasWithTiledWindowsIsRetiled) {
    struct Case {
        const char* name;
        std::optional<Axis> recorded;
        bool floating;
        bool minimized;
        bool retiled;
    } cases[] = {
        {"seen for the first time", std::nullopt, false, false, false},
        {"the same axis", Axis::horizontal, false, false, false},
        {"only floating windows", Axis::vertical, true, false, false},
        {"only minimised windows", Axis::vertical, false, true, false},
        {"tiled windows on a turned display", Axis::vertical, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rotating program;
        auto window = program.place(101, 1, landscapeUUID);
        program.run([&](WindowManager& wm) {
            window->setFloating(c.floating);
            window->minimized = c.minimized;
            window->requestedWidth = 777;
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), landscapeUUID));
            canvas->lastAxis = c.recorded;
            wm.retileOnAxisFlip(*canvas, display);
            // Recorded in the cases without a retile too. A canvas of floating windows would
            // otherwise keep the stale axis and be retiled later, when a window is tiled in it.
            EXPECT_EQ(canvas->lastAxis, std::optional<Axis>(Axis::horizontal)) << "the display's axis is recorded";
            return true;
        });
        EXPECT_EQ(program.logged("axis flip"), c.retiled);
        // Window 101 has no width rule, so a retile gives half of 1000; 777 shows that the width
        // was not touched.
        EXPECT_EQ(window->requestedWidth, c.retiled ? 500 : 777);
    }
}

}  // namespace
}  // namespace kestrune
