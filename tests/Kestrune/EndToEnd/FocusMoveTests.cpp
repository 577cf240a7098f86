#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Focus/FocusRaiseWorker.hpp"
#include "Sim/Accessibility/WorldFocus.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

// A hot key that moves focus one column to the right, from the key press in
// the World to the answer the control socket gives.

namespace kestrune {
namespace {

struct StripView {
    std::vector<WindowNumber> order;
    std::vector<std::string> titles;
    std::int64_t focusedIndex = -1;
    double scrollOffset = 0;
    double focusOffset = 0;
    /// Windows whose World frame is neither their planned frame nor parked.
    std::vector<WindowNumber> misplaced;
};

/// Where the World draws the window: through its container when it is hosted.
Rect drawnFrame(EndToEndProgram& program, WindowNumber window) {
    const auto ref = program.world.window(window);
    const auto drawing = program.world.drawing(ref);
    return drawing ? drawing->bounds : ref.window->frame;
}

StripView viewStrip(EndToEndProgram& program) {
    return program.onLane([&] {
        StripView view;
        WindowManager& wm = *program.manager;
        auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), endToEndDisplay));
        for (const auto& window : canvas->tiledWindows()) {
            view.order.push_back(window->windowID);
            view.titles.push_back(window->lastKnownTitle);
            // A hosted window is drawn where its container puts it, its own frame staying inside the display.
            const auto host = wm.model.tileHosts.host(window->windowID);
            const bool placed =
                host ? host->admitted && drawnFrame(program, window->windowID) == host->presented &&
                           program.world.window(window->windowID).window->frame == window->lastManagedRect
                     : window->lastManagedRect &&
                           program.world.window(window->windowID).window->frame == *window->lastManagedRect;
            if (!placed && !window->parked) view.misplaced.push_back(window->windowID);
        }
        view.focusedIndex = canvas->focusedIndex;
        view.scrollOffset = canvas->scrollOffset();
        const auto current = currentLayoutConfiguration(wm.settings());
        const auto lane = activeLaneDisplay(*canvas, display, current);
        view.focusOffset = StripLayout::focusOffset(lane.strip, lane.display, current);
        return view;
    });
}

std::optional<WindowNumber> worldFocusedWindow(EndToEndProgram& program) {
    return program.onLane([&]() -> std::optional<WindowNumber> {
        auto& world = program.world;
        const auto pid = sim::frontmostPid(world);
        if (!pid) return std::nullopt;
        const auto* app = world.app(*pid);
        if (!app) return std::nullopt;
        const auto* window = sim::focusedWindow(world, *app);
        if (!window) return std::nullopt;
        return window->id;
    });
}

/// The index of the first log line holding `text`, at or after `from`.
std::optional<std::size_t> logIndex(EndToEndProgram& program, std::string_view text, std::size_t from = 0) {
    const auto lines = program.context->logger().tailSnapshot();
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return std::nullopt;
}

/// Presses the chord the bindings give scrollRight: Option-Command-Right
/// Arrow on the defaults, the preset's chord once a configuration file exists.
void pressRight(EndToEndProgram& program) {
    const KeyChord chord = program.onLane([&] {
        return program.keybindings->effectiveChords(CommandIdentity(CommandIdentity::Kind::scrollRight)).at(0);
    });
    const std::size_t delivered = program.hotkeyCommands.size();
    program.world.pressKey(chord.keyCode, chord.modifiers);
    program.world.advanceUntil([&] { return program.hotkeyCommands.size() > delivered; }, 1);
    // Let the raise and the apply that follow the move land.
    program.world.advance(0.5);
}

/// Every window's own frame and every container's transform, by window.
struct Placement {
    std::map<WindowNumber, Rect> frames;
    std::map<WindowNumber, AffineTransform> transforms;
};

Placement placement(EndToEndProgram& program) {
    return program.onLane([&] {
        Placement out;
        for (const auto& app : program.world.state().apps)
            for (const auto& window : app.windows) {
                out.frames[window.id] = window.frame;
                if (const auto host = program.manager->model.tileHosts.host(window.id))
                    if (const auto* container = program.world.container(host->space))
                        out.transforms[window.id] = container->transform;
            }
        return out;
    });
}

// The typical event, on a strip that is or is not hosted.
void aHotKeyMovesFocusOneColumnToTheRight(std::string_view scenario, bool hosted) {
    EndToEndProgram program("", scenario);
    // An idle desktop-transition driver polls every frame for its whole life,
    // which makes each simulated second slow; no Desktop changes here.
    if (hosted)
        program.onLane([&] {
            program.manager->desktopTransition().suspended = true;
            return true;
        });
    auto minimap = program.onLane([&] {
        auto made = std::make_shared<MinimapController>(*program.context);
        program.manager->collaborators.minimap = made;
        return made;
    });
    std::vector<MenuBarStrip::Segment> menuBar;
    program.onLane([&] {
        program.manager->collaborators.onMenuBarState = [&](const auto& segments) { menuBar = segments; };
        return true;
    });
    program.start();
    const StripView before = viewStrip(program);
    ASSERT_EQ(before.order.size(), 3u);
    ASSERT_EQ(before.focusedIndex, 0) << "the first window starts focused";
    const int published = minimap->publications;
    const std::size_t hosts = program.onLane([&] { return program.manager->model.tileHosts.size(); });
    EXPECT_EQ(hosts, hosted ? before.order.size() : 0u) << "each tiled window hosted, or none";
    const Placement placed = placement(program);

    const std::size_t journalled = program.journalSize();
    program.world.pressKey(rightArrow, optionCommand);
    program.world.advanceUntil([&] { return !program.hotkeyCommands.empty(); }, 1);
    program.world.advance(0.5);

    // The raise's writes ran on the focus-raise worker's lane, none on main;
    // its completion activated the editor.
    const auto entries = program.world.journal().entries(program.host->pid());
    std::vector<std::string> raiseWrites;
    std::size_t activations = 0;
    for (std::size_t i = journalled; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const bool raiseWrite = (entry.method == "ax.setAttribute" &&
                                 (entry.arguments.at(1).text() == "\"AXMain\"" ||
                                  entry.arguments.at(1).text() == "\"AXFocused\"")) ||
                                (entry.method == "ax.performAction" && entry.arguments.at(1).text() == "\"AXRaise\"");
        if (raiseWrite) raiseWrites.push_back(entry.lane);
        if (entry.method == "workspace.activate") ++activations;
    }
    EXPECT_EQ(raiseWrites, std::vector<std::string>(3, "org.kestrune.Kestrune.focus-raise"));
    EXPECT_GE(activations, 1u) << "the completion activates the application";
    if (hosted) {
        // The move is a change of translations: no window's own frame is written or moves.
        for (std::size_t i = journalled; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            if (entry.method != "ax.setAttribute") continue;
            const std::string attribute = entry.arguments.at(1).text();
            EXPECT_NE(attribute, "\"AXPosition\"") << entry.text();
            EXPECT_NE(attribute, "\"AXSize\"") << entry.text();
        }
        const Placement moved = placement(program);
        EXPECT_EQ(moved.frames, placed.frames);
        ASSERT_EQ(moved.transforms.size(), placed.transforms.size());
        EXPECT_NE(moved.transforms, placed.transforms) << "the strip scrolled by its containers";
    }

    const std::string title = CommandIdentity(CommandIdentity::Kind::scrollRight).displayTitle();
    const auto command = logIndex(program, "command: " + title);
    ASSERT_TRUE(command) << "no command line for " << title;
    const auto focusLine = logIndex(program, "focus index 1: '" + before.titles[1] + "'", *command);
    EXPECT_TRUE(focusLine) << "the focus line follows the command line";
    // Start-up follows the focus it finds; the raise's own report is an echo.
    EXPECT_TRUE(logIndex(program, "external focus → center wid=" + std::to_string(before.order[0])));
    EXPECT_FALSE(logIndex(program, "external focus", *command)) << "the raise's own focus report is an echo";
    const auto observed = program.onLane([&] { return program.manager->focus.lastObservedSystemFocus; });
    EXPECT_EQ(observed, (std::optional(FocusWindowIdentity{before.order[1], 501}))) << "the echo was taken in";

    const StripView after = viewStrip(program);
    EXPECT_EQ(after.focusedIndex, 1);
    EXPECT_EQ(after.scrollOffset, after.focusOffset);
    EXPECT_TRUE(after.misplaced.empty()) << after.misplaced.size() << " window(s) off their planned frames";
    EXPECT_EQ(worldFocusedWindow(program), std::optional<WindowNumber>(before.order[1]));

    const auto focused = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(focused.window.has_value());
    EXPECT_EQ(focused.window->windowID, before.order[1]);
    EXPECT_EQ(focused.systemFocusedWindowID, before.order[1]) << "model and system focus agree";

    const auto canvases = program.query<CanvasList>("query.canvases").canvases;
    ASSERT_EQ(canvases.size(), 1u);
    for (const WindowInfo& window : canvases[0].windows)
        EXPECT_EQ(window.isFocused, window.windowID == before.order[1]) << window.windowID;

    // The display's minimap model followed the move.
    EXPECT_GT(minimap->publications, published);
    const MinimapState shown = program.onLane([&] { return minimap->slots().at(endToEndDisplay)->model->state(); });
    EXPECT_EQ(shown.focusedID, std::optional<WindowNumber>(before.order[1]));
    ASSERT_EQ(shown.items.size(), 3u);
    for (const MinimapItem& item : shown.items) EXPECT_EQ(item.isFocused, item.id == before.order[1]) << item.id;

    // The pointer followed the focus into the second window, where it is drawn.
    const auto [pointer, frame] = program.onLane([&] {
        return std::pair(program.world.state().pointer, drawnFrame(program, before.order[1]));
    });
    EXPECT_TRUE(frame.contains(pointer)) << pointer.x << "," << pointer.y;

    // The menu bar's current pill counts the three windows and shows three icons.
    ASSERT_FALSE(menuBar.empty());
    const auto pill = std::find_if(menuBar[0].desktops.begin(), menuBar[0].desktops.end(),
                                   [](const MenuBarStrip::Desktop& desktop) { return desktop.isCurrent; });
    ASSERT_NE(pill, menuBar[0].desktops.end());
    EXPECT_EQ(pill->windowCount, std::optional<std::int64_t>(3));
    ASSERT_TRUE(pill->slots);
    EXPECT_EQ(pill->slots->slots.size(), 3u);

    // Focus by id over the socket answers as the focused-window query does.
    const auto byID = program.call("window.focus", R"({"windowID":)" + std::to_string(before.order[2]) + "}");
    ASSERT_TRUE(byID);
    const auto answered = program.query<FocusedWindowReply>("query.focusedWindow");
    const auto decoded = WireCoder::decode(*byID);
    ASSERT_TRUE(decoded && decoded->find("data")) << *byID;
    EXPECT_EQ(FocusedWindowReply::fromJSON(*decoded->find("data")).value().window->windowID, before.order[2]);
    EXPECT_EQ(answered.window->windowID, before.order[2]);
}

TEST(EndToEnd, AHotKeyMovesFocusOneColumnToTheRight) { aHotKeyMovesFocusOneColumnToTheRight(endToEndScenario, false); }

TEST(EndToEnd, OnAHostedStripTheMoveChangesTranslationsOnly) {
    std::string scenario = endToEndScenario;
    const std::string os = R"("major": 15, "minor": 3)";
    scenario.replace(scenario.find(os), os.size(), R"("major": 27)");
    aHotKeyMovesFocusOneColumnToTheRight(scenario, true);
}

TEST(EndToEnd, APressBeforeStartIsRefusedAndChangesNothing) {
    EndToEndProgram program;
    program.startHotkeys();
    const auto focusedBefore = worldFocusedWindow(program);
    const std::size_t journalled = program.journalSize();

    program.world.pressKey(rightArrow, optionCommand);
    program.world.advanceUntil([&] { return !program.hotkeyCommands.empty(); }, 1);
    program.world.advance(0.5);

    const std::string title = CommandIdentity(CommandIdentity::Kind::scrollRight).displayTitle();
    EXPECT_TRUE(program.logged("command " + title + " ignored — not started (AX?)"));
    EXPECT_FALSE(program.logged("focus index"));
    EXPECT_EQ(worldFocusedWindow(program), focusedBefore);
    EXPECT_TRUE(program.calls("ax.setAttribute", journalled).empty()) << "no window was touched";
}

TEST(EndToEnd, FlowModeLandsOnTheSameWindow) {
    EndToEndProgram program("[scrolling]\nmode = \"flow\"\n");
    program.start();
    const StripView before = viewStrip(program);
    ASSERT_EQ(before.focusedIndex, 0);

    pressRight(program);

    EXPECT_TRUE(program.logged("flow focus"));
    EXPECT_FALSE(program.logged("focus index"));
    const StripView after = viewStrip(program);
    EXPECT_EQ(after.focusedIndex, 1);
    EXPECT_EQ(worldFocusedWindow(program), std::optional<WindowNumber>(before.order[1]));
}

TEST(EndToEnd, TheLastColumnHoldsWithoutWrapping) {
    EndToEndProgram program("[scrolling]\nwrap-at-ends = false\n");
    program.start();
    pressRight(program);
    pressRight(program);
    const StripView atEnd = viewStrip(program);
    ASSERT_EQ(atEnd.focusedIndex, 2);

    pressRight(program);

    const StripView after = viewStrip(program);
    EXPECT_EQ(after.focusedIndex, 2);
    EXPECT_EQ(worldFocusedWindow(program), std::optional<WindowNumber>(atEnd.order[2]));
}


// Twelve windows of an editor whose raise writes take 20 ms each, so moves come
// faster than raises land.
std::string slowRaiseScenario() {
    std::string windows;
    for (int i = 0; i < 12; ++i)
        windows += std::string(i ? ", " : "") + R"({ "id": )" + std::to_string(101 + i) + R"(, "element": )" +
                   std::to_string(1 + i) + R"(, "title": "w)" + std::to_string(i) +
                   R"(", "frame": [40, 60, 600, 600] })";
    return R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-4444", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "attributeLatency": { "AXMain": 0.02, "AXFocused": 0.02 }, "windows": [ )" +
           windows + R"( ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

// A burst of 20 focus moves, one every 10 ms: the worker holds at most the
// raise in flight and the newest request, waiting; the requests in between
// never run, and only the newest completes and leaves its window focused.
TEST(EndToEnd, ABurstOfMovesKeepsOneRaiseInFlightPlusTheNewest) {
    EndToEndProgram program("", slowRaiseScenario());
    program.start();
    const StripView before = viewStrip(program);
    ASSERT_EQ(before.order.size(), 12u);
    FocusRaiseWorker& worker = program.context->focusRaiseWorker();
    const std::uint64_t firstID = worker.latestID() + 1;
    const std::size_t journalled = program.journalSize();

    std::set<std::uint64_t> ran;
    for (int i = 0; i < 20; ++i) {
        program.world.pressKey(rightArrow, optionCommand);
        for (int step = 0; step < 5; ++step) {
            program.world.advance(0.002);
            const auto now = worker.snapshot();
            if (now.active) ran.insert(now.active->id);
            if (now.pending) {
                EXPECT_EQ(now.pending->id, now.latestID) << "only the newest request waits";
                EXPECT_TRUE(now.active) << "a request waits only behind one in flight";
            }
        }
    }
    // The newest request waits behind the raise in flight, so it runs after the last press.
    for (int step = 0; step < 500; ++step) {
        program.world.advance(0.002);
        if (const auto now = worker.snapshot(); now.active) ran.insert(now.active->id);
    }

    const auto after = worker.snapshot();
    EXPECT_GE(after.latestID - firstID + 1, 20u) << "every move asked for a raise";
    EXPECT_LT(ran.size(), 20u) << "requests replaced while waiting never ran";
    EXPECT_FALSE(after.active || after.pending || after.running);
    ASSERT_TRUE(after.latestResult);
    EXPECT_EQ(after.latestResult->id, after.latestID);
    EXPECT_FALSE(after.latestResult->cancelled);
    EXPECT_EQ(after.deliveredThrough, after.latestID);

    // Only raises that reached the worker wrote anything: one "AXMain" write each at most.
    std::size_t mainWrites = 0;
    for (const auto& call : program.calls("ax.setAttribute", journalled))
        if (call.find("\"AXMain\"") != std::string::npos) ++mainWrites;
    EXPECT_LE(mainWrites, ran.size());
    const StripView end = viewStrip(program);
    EXPECT_EQ(worldFocusedWindow(program), std::optional<WindowNumber>(end.order.at(end.focusedIndex)))
        << "the newest move's window has the focus";
    EXPECT_EQ(after.latestResult->windowID, end.order.at(end.focusedIndex));
}

}  // namespace
}  // namespace kestrune
