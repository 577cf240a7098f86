#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "Kestrune/Motion/SnapshotScrollController.hpp"
#include "Sim/Accessibility/WorldFocus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Three quick navigations along a three-window strip on macOS 27 without tile
// hosting (this runtime lacks the asynchronous perform), previews on and
// screen capture granted: the captured scene shows them, the real windows
// move once when the scroll has come to rest.

namespace kestrune {
namespace {

constexpr const char* snapshotEndToEndScenario = R"({ "format": 1, "os": { "major": 27, "minor": 0 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-4444", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"] },
  "bridge": { "missing": ["SLSAsynchronousBridgedWindowManagementOperation performWithWMBridgeDelegate"] } })";

std::optional<WindowNumber> focusedInWorld(EndToEndProgram& program) {
    return program.onLane([&]() -> std::optional<WindowNumber> {
        const auto pid = sim::frontmostPid(program.world);
        const auto* app = pid ? program.world.app(*pid) : nullptr;
        const auto* window = app ? sim::focusedWindow(program.world, *app) : nullptr;
        if (!window) return std::nullopt;
        return window->id;
    });
}

// The snapshot scroll's log lines, for failure messages.
std::string snapshotLines(EndToEndProgram& program) {
    std::string out;
    for (const auto& line : program.context->logger().tailSnapshot())
        if (line.find("SNAPSHOTSCROLL") != std::string::npos || line.find("Snapshot") != std::string::npos)
            out += line + "\n";
    return out;
}

TEST(EndToEnd, QuickNavigationsAreShownByTheSceneAndHandedToTheWindowsOnce) {
    EndToEndProgram program("[previews]\nenabled = true\n", snapshotEndToEndScenario);
    program.start();
    // The start's refresh scheduled a warm-up; its capture made the scene.
    ASSERT_TRUE(program.logged("SNAPSHOTSCROLL ready display=DDDDDDDD space=1 windows=3 captured=3"))
        << snapshotLines(program);
    const auto hosted = program.onLane([&] {
        auto [canvas, display] = program.manager->currentCanvases().front();
        return program.manager->isHostedCanvas(*canvas);
    });
    ASSERT_FALSE(hosted) << "tile hosting is unavailable here";

    // The chords the bindings give the commands (a configuration file exists,
    // so they are the preset's, not the defaults').
    using K = CommandIdentity::Kind;
    const auto chords = program.onLane([&] {
        std::vector<KeyChord> out;
        for (const K kind : {K::scrollRight, K::scrollRight, K::scrollLeft})
            out.push_back(program.keybindings->effectiveChords(CommandIdentity(kind)).at(0));
        return out;
    });

    const std::size_t first = program.journalSize();
    // Three quick presses; the clock moves only as the test moves it.
    for (const KeyChord& chord : chords) {
        const std::size_t delivered = program.hotkeyCommands.size();
        program.world.pressKey(chord.keyCode, chord.modifiers);
        program.world.advanceUntil([&] { return program.hotkeyCommands.size() > delivered; }, 0);
        program.world.advance(0.05);
    }
    EXPECT_EQ(program.hotkeyCommands, (std::vector<std::string>{"scrollRight", "scrollRight", "scrollLeft"}));
    EXPECT_EQ(program.loggedCount("SNAPSHOTSCROLL served display=DDDDDDDD"), 3u);
    // Served by the scene: nothing asked of a window, nothing moved.
    const auto untilSettle = program.world.journal().entries(program.host->pid());
    std::vector<std::string> touched;
    for (std::size_t i = first; i < untilSettle.size(); ++i) {
        const auto& method = untilSettle[i].method;
        if (method.starts_with("ax.") || method.starts_with("ws.set") || method.starts_with("ws.move") ||
            method.find("Transform") != std::string::npos)
            touched.push_back(untilSettle[i].text());
    }
    std::string all;
    for (const auto& t : touched) all += t + "\n";
    EXPECT_TRUE(touched.empty()) << touched.size() << " call(s):\n" << all;
    EXPECT_EQ(program.loggedCount("SNAPSHOTSCROLL settled"), 0u);

    program.world.advance(1.0);
    ASSERT_EQ(program.loggedCount("SNAPSHOTSCROLL settled display=DDDDDDDD"), 1u) << snapshotLines(program);
    EXPECT_TRUE(program.logged(" presses=3 departedUp="));

    // The windows stand where the layout puts them, the panel is down, and the
    // target was raised on the focus-raise worker's lane.
    const auto [landed, panelUp, target] = program.onLane([&] {
        auto [canvas, display] = program.manager->currentCanvases().front();
        bool placed = true;
        for (const auto& window : canvas->tiledWindows())
            placed = placed && window->lastManagedRect &&
                     program.world.window(window->windowID).window->frame == *window->lastManagedRect;
        const auto scene = program.manager->snapshotScroll().scenes.at(canvas->key);
        const auto focused = canvas->focusedWindow();
        return std::tuple(placed, scene->active || scene->panelVisible(),
                          focused ? std::optional<WindowNumber>(focused->windowID) : std::nullopt);
    });
    EXPECT_TRUE(landed);
    EXPECT_FALSE(panelUp);
    EXPECT_EQ(target, std::optional<WindowNumber>(102));
    std::vector<std::string> raiseLanes;
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = first; i < entries.size(); ++i)
        if (entries[i].method == "ax.performAction" && entries[i].arguments.at(1).text() == "\"AXRaise\"")
            raiseLanes.push_back(entries[i].lane);
    EXPECT_EQ(raiseLanes, std::vector<std::string>{"org.kestrune.Kestrune.focus-raise"});

    // The socket's answer agrees with the World.
    EXPECT_EQ(focusedInWorld(program), std::optional<WindowNumber>(102));
    const auto focused = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(focused.window.has_value());
    EXPECT_EQ(focused.window->windowID, 102u);
    EXPECT_EQ(focused.systemFocusedWindowID, std::optional<WindowNumber>(102));
}

}  // namespace
}  // namespace kestrune
