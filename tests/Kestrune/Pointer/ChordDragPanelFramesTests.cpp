/*
 * Checks two things about the program's own panels: which of their frames reach the chord-drag
 * engine, and when their cursor rectangles decide the cursor. Panels are created and changed on
 * the main lane, the world then runs the turns that follow, and only after that are the engine's
 * frames or the shown cursor read. Reading without those turns could give the state from before
 * the change.
 */
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include "Kestrune/Pointer/ChordDragInput.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Panels/Panels.hpp"

#include <gtest/gtest.h>

#include <tuple>

// The program's own windows reach chord drag's engine as the window server
// has them, after every "did update" of the application: on a 1600 × 1000
// display, so a bottom-left frame (x, y) is top-left (x, 1000 − y − height).

namespace kestrune::testing {
namespace {

std::string panelFramesScenario() {
    return R"({ "format": 1, "os": { "major": 27 },
  "displays": [ { "id": 1, "uuid": "PPPPPPPP-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [1], "current": 1 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [0, 25, 1600, 975],
                             "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

// Takes the frame in bottom-left coordinates, unlike the top-left frames that the engine reports.
PanelOptions panelAt(Rect bottomLeft, bool ignoresMouse = false) {
    PanelOptions options;
    options.frame = bottomLeft;
    options.level = 3;
    options.ignoresMouse = ignoresMouse;
    return options;
}

class PanelFramesProgram : public DisplayWorld {
public:
    // Neither displays, zones nor a tap thread are set up here: panel frames reach the engine
    // without them.
    PanelFramesProgram() : DisplayWorld(panelFramesScenario()) {
        run([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            controller = ChordDragInput::create(*context, *settings);
            // Compares with `cover` at the time of the call, so a test can name the cover panel
            // after the controller exists.
            controller->isDragCursorCover = [this](WindowNumber number) { return number == cover; };
            return true;
        });
        world.runUntilIdle(1);
    }
    ~PanelFramesProgram() {
        run([&] {
            controller.reset();
            settings.reset();
            return true;
        });
        world.runUntilIdle(1);
    }
    /// Runs `fn` with the panels on the main lane, then lets the lane's next turns run.
    template <class F>
    auto withPanels(F fn) {
        // The result is kept while the later turns run, so `fn` must return a value, even if only
        // `true`.
        auto result = run([&] { return fn(host->panels()); });
        world.runUntilIdle(0.001);
        return result;
    }
    std::vector<Rect> frames() {
        return run([&] { return controller->engine->panelFrames.get(); });
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<ChordDragInput> controller;
    WindowNumber cover = 0;
};

TEST(ChordDragPanelFrames, FollowDidUpdateAndLeaveOutHiddenClickThroughAndCoverPanels) {
    PanelFramesProgram program;
    EXPECT_TRUE(program.frames().empty());

    const auto made = program.withPanels([&](Panels& panels) {
        // The top edge is at 700 + 200 = 900 from the bottom, so the engine should see y = 1000 −
        // 900 = 100.
        const PanelId a = panels.create(panelAt(Rect{100, 700, 300, 200}));
        const PanelId b = panels.create(panelAt(Rect{600, 700, 300, 200}, true));
        const PanelId c = panels.create(panelAt(Rect{0, 0, 1600, 1000}));
        // Set before the panels are ordered front, so the cover is already known when their frames
        // are first collected.
        program.cover = panels.windowNumber(c);
        for (PanelId panel : {a, b, c}) panels.orderFront(panel);
        return std::tuple(a, b, c);
    });
    const PanelId shown = std::get<0>(made);
    const PanelId clickThrough = std::get<1>(made);
    const PanelId cover = std::get<2>(made);
    EXPECT_EQ(program.frames(), (std::vector<Rect>{Rect{100, 100, 300, 200}}));

    program.withPanels([&](Panels& panels) {
        // Now y = 1000 − 500 − 200 = 300.
        panels.setFrame(shown, Rect{200, 500, 300, 200}, true);
        return true;
    });
    EXPECT_EQ(program.frames(), (std::vector<Rect>{Rect{200, 300, 300, 200}}));

    program.withPanels([&](Panels& panels) {
        panels.orderOut(shown);
        return true;
    });
    EXPECT_TRUE(program.frames().empty());
    // The click-through panel and the cover show all along.
    program.withPanels([&](Panels& panels) {
        EXPECT_TRUE(panels.isVisible(clickThrough));
        EXPECT_TRUE(panels.isVisible(cover));
        return true;
    });
}

TEST(PanelCursorRects, DecideTheCursorOverTheirPanelWhileTheOwnersCursorApplies) {
    PanelFramesProgram program;
    program.withPanels([](Panels& panels) {
        const PanelId made = panels.create(panelAt(Rect{100, 700, 300, 200}));
        panels.orderFront(made);
        // The left half of the panel (its own bottom-left coordinates).
        panels.setCursorRects(made, {CursorRect{Rect{0, 0, 150, 200}, CursorKind::closedHand}});
        return true;
    });
    program.world.mouseInput(cgEventType::mouseMoved, Point{150, 200});
    EXPECT_EQ(program.world.cursorShown(), CursorKind::arrow) << "the program is in the background";

    // The pointer stays at 150,200: the cursor has to change without another mouse move.
    program.run([&] {
        program.context->skyLight().enableCursorInBackground();
        return true;
    });
    EXPECT_EQ(program.world.cursorShown(), CursorKind::closedHand);
    // 350 is still on the panel, which reaches to x = 400, but past the rectangle's end at 250.
    program.world.mouseInput(cgEventType::mouseMoved, Point{350, 200});
    EXPECT_EQ(program.world.cursorShown(), CursorKind::arrow) << "outside its rectangles";
    program.world.mouseInput(cgEventType::mouseMoved, Point{150, 600});
    EXPECT_EQ(program.world.cursorShown(), CursorKind::arrow) << "off the panel";

    const auto listed = program.withPanels([](Panels& panels) { return panels.ownWindows(); });
    // Stops the test here if the list is empty, since `listed[0]` would then read past its end.
    ASSERT_EQ(listed.size(), 1U);
    // `ownWindows` gives the frame as it was passed in, from the bottom left, not converted as for
    // the engine.
    EXPECT_EQ(listed[0].frame, (Rect{100, 700, 300, 200}));
    EXPECT_EQ(listed[0].level, 3);
    EXPECT_TRUE(listed[0].visible);
    EXPECT_FALSE(listed[0].ignoresMouse);
}

}  // namespace
}  // namespace kestrune::testing
