/*
 * Tests the change between tiled and floating windows at three levels: the check that decides
 * whether a float may be tiled, the centring of a float, and the whole switch as made on a canvas
 * or by the toggle command. The first two build single window records through FloatCheckProgram
 * and hand them straight to the window manager. The others use FloatSwitchProgram, where the tiled
 * order and the focus show the outcome. Results are read back from log lines, the journal of
 * platform calls and the simulated windows, so the wording of the log is held fixed too.
 */
#include "tests/Kestrune/FloatingWindows/FloatSwitchFixture.hpp"
#include "tests/Kestrune/Snooze/PlantedSnooze.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <algorithm>

namespace kestrune {
namespace {

// One display of 1440 × 900; the editor is frontmost with its window 11
// focused, the other windows stand for floats of every kind.
constexpr const char* floatCheckScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1440, 900], "menuBar": 25,
                  "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "focused", "frame": [1300, 800, 100, 80] },
        { "id": 12, "element": 2, "title": "panel", "subrole": "AXDialog", "frame": [0, 0, 400, 200] },
        { "id": 13, "element": 3, "title": "sheet", "modal": true, "frame": [0, 0, 400, 200] },
        { "id": 14, "element": 4, "title": "fixed", "settable": { "AXSize": false }, "frame": [0, 0, 400, 200] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [
        { "id": 21, "element": 1, "title": "big", "frame": [0, 0, 3000, 2000] },
        { "id": 22, "element": 2, "title": "small", "frame": [0, 0, 400, 200] },
        { "id": 23, "element": 3, "title": "centred", "frame": [520, 350, 400, 200] } ] },
    { "pid": 503, "bundle": "com.example.stubborn", "name": "Stubborn", "behaviour": { "ignoresSize": true },
      "windows": [ { "id": 31, "element": 1, "title": "stubborn", "frame": [0, 0, 3000, 2000] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Runs the scenario above and builds window records on demand, so that a test can pass one window
// to the manager without laying out a canvas first.
struct FloatCheckProgram : ManagerProgram {
    FloatCheckProgram() : ManagerProgram("", {}, floatCheckScenario) {}
    std::shared_ptr<ManagedWindow> record(WindowNumber id) {
        return run([&](WindowManager&) {
            // The window number encodes its owner and element, and the scenario has to keep to
            // that: 22 lies in the twenties, so its process is 502, and 22 % 10 gives element 2. A
            // window numbered otherwise would get a record pointing at the wrong element.
            const Pid pid = static_cast<Pid>(id < 20 ? 501 : id < 30 ? 502 : 503);
            auto app = host->workspace().application(pid);
            auto w = ManagedWindow::create(*app, AXElement{pid, id % 10, 0}, id, "", 700);
            w->lastKnownTitle = id == 11 ? "focused" : "w" + std::to_string(id);
            w->setFloating(true);
            return w;
        });
    }
    /// The display with visible bounds of exactly 1440 × 900 at the origin.
    DisplayInfo bounds() {
        // The scenario's menu bar is 25 high. Fixing the visible frame at the full display keeps
        // it out of the sums, so the expected origins follow from 1440 and 900 alone.
        auto display = *displayInfoForUUID(context->displayModel(), displayA);
        display.nativeVisibleFrame = Rect(0, 0, 1440, 900);
        return display;
    }
    Rect frameOf(WindowNumber id) { return world.window(id).window->frame; }
};

// An attribute that can't be read gives "deferred", while a definite answer against tiling gives
// "refused". Both return false, so only the log line tells them apart.
TEST(FloatSwitch, TheTileCheckSaysWhyAFloatStaysOne) {
    struct Case {
        const char* name;
        WindowNumber window;
        std::optional<std::pair<const char*, const char*>> fault;  // attribute, effect
        // Null stands for a window that can be tiled, where no "tile " line may appear at all.
        const char* line;
    };
    const Case cases[] = {
        {"role unreadable", 22, std::pair{"AXSubrole", "missing"}, "tile deferred wid=22 'w22' \u2014 subrole unknown"},
        {"a dialog", 12, std::nullopt, "tile refused wid=12 'w12' \u2014 not a standard window, stays a float"},
        {"modal read fails", 22, std::pair{"AXModal", "error:-25204"},
         "tile deferred wid=22 'w22' \u2014 modal read unknown"},
        {"modal", 13, std::nullopt, "tile refused wid=13 'w13' \u2014 modal, stays a float"},
        {"fixed size", 14, std::nullopt, "tile refused wid=14 'w14' \u2014 fixed size, stays a float"},
        {"tileable", 22, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case keeps an injected fault and the count of logged lines from
        // reaching the next one.
        FloatCheckProgram program;
        if (c.fault) {
            // The fault is limited to one window and one attribute, so the other reads of the
            // check still answer normally and the logged reason can be pinned to this read.
            program.fault("ax.copyAttribute", {{"window", std::to_string(c.window)}, {"attribute", c.fault->first}},
                          c.fault->second);
        }
        const auto window = program.record(c.window);
        const bool tileable = program.run([&](WindowManager& wm) { return wm.canTile(*window); });
        EXPECT_EQ(tileable, c.line == nullptr);
        EXPECT_EQ(program.loggedCount("tile "), c.line ? 1u : 0u);
        if (c.line) {
            EXPECT_TRUE(program.logged(c.line));
        }
    }

    // The resize probe: an error is a deferral; the modal and size reads run under
    // 0.25 s and the element's own time-out is removed afterwards.
    FloatCheckProgram program;
    program.fault("ax.isAttributeSettable", {{"window", "22"}, {"attribute", "AXSize"}}, "error:-25204");
    const auto window = program.record(22);
    const std::size_t first = program.journalSize();
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.canTile(*window); }));
    EXPECT_TRUE(program.logged("tile deferred wid=22 'w22' \u2014 resize probe unknown"));
    std::vector<std::string> timeouts;
    for (const auto& call : program.calls("ax.setMessagingTimeout", first))
        if (call.find("element(502, 2)") != std::string::npos) timeouts.push_back(call);
    // The indexes 2, 3 and 5 below exist only if all six calls were made, hence the assertion that
    // ends the test. Position 2 sets the short limit and position 3 clears it; position 5 shows
    // that the last call clears as well, so no limit is left on the element.
    ASSERT_EQ(timeouts.size(), 6u);
    EXPECT_NE(timeouts[2].find("0.25"), std::string::npos) << timeouts[2];
    EXPECT_NE(timeouts[3].find("element(502, 2), 0)"), std::string::npos) << timeouts[3];
    EXPECT_NE(timeouts[5].find("element(502, 2), 0)"), std::string::npos) << timeouts[5];
}

// In bounds of 1440 × 900 the allowed size is 1152 × 648, so the large float lands at (1440 −
// 1152) / 2 = 144 and (900 − 648) / 2 = 126. The 400 × 200 one fits already and lands at 520,350.
// A window that ignores the resize is centred with the size it really has: (1440 − 3000) / 2 =
// −780.
TEST(FloatSwitch, CentringShrinksCentresDodgesAndCascades) {
    struct Case {
        const char* name;
        WindowNumber window;
        std::int64_t cascade;
        /// The focused window's frame, when it stands in the way.
        std::optional<Rect> obstacle;
        const char* line;
        Point origin;
    };
    // With the obstacle ending at x = 1020, the float moves from 520 to 668 and ends at 1068, so
    // 48 points of it show on the right. Cascade 2 adds 56 to both coordinates of 520,350. The
    // stubborn window may start at −780 with cascade 0, but with cascade 1 it is held at 0,0.
    const Case cases[] = {
        {"a large float shrinks to 80 % × 72 %", 21, 0, std::nullopt, "\u2192 1152\u00d7648 @144,126", {144, 126}},
        {"a small one keeps its size", 22, 0, std::nullopt, "\u2192 400\u00d7200 @520,350", {520, 350}},
        {"an application that keeps its size is centred with it", 31, 0, std::nullopt,
         "\u2192 3000\u00d72000 @-780,-550", {-780, -550}},
        {"clear of the focused window, to the right", 22, 0, Rect(420, 250, 600, 400), "\u2192 400\u00d7200 @668,350",
         {668, 350}},
        {"cascade 2 steps 56 right and down", 22, 2, std::nullopt, "\u2192 400\u00d7200 @576,406", {576, 406}},
        {"wider than the bounds: pinned to the left edge", 31, 1, std::nullopt, "\u2192 3000\u00d72000 @0,0", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatCheckProgram program;
        // Without an obstacle the focused window keeps its scenario frame at 1300,800. That is
        // just clear of the largest shrunken float, which ends at 144 + 1152 = 1296 and 126 + 648
        // = 774, so no dodge mixes into that case.
        if (c.obstacle) program.world.window(11).window->frame = *c.obstacle;
        const auto window = program.record(c.window);
        const double start = program.world.now();
        program.run([&](WindowManager& wm) {
            wm.centerFloatingWindow(*window, program.bounds(), c.cascade);
            return true;
        });
        EXPECT_TRUE(program.logged("float-center wid=" + std::to_string(c.window) + " 'w" +
                                   std::to_string(c.window) + "' " + c.line));
        // Only x is compared here; y is covered by the origin in the log line.
        EXPECT_EQ(program.frameOf(c.window).origin.x, c.origin.x);
        // The deadline is measured from the clock read before the call, so this also requires that
        // centring lets no simulated time pass.
        EXPECT_DOUBLE_EQ(window->echoSuppressUntil, start + 0.35);
    }

    // Already centred at an allowed size: nothing written, nothing logged; an
    // unreadable frame stops it silently.
    for (const bool unreadable : {false, true}) {
        FloatCheckProgram program;
        // Window 23 already stands at 520,350 with 400 × 200. Cascade 3 is passed below, yet it
        // stays put: a centred float isn't stepped away from its place.
        const WindowNumber id = unreadable ? 22 : 23;
        if (unreadable) program.fault("ax.copyMultipleAttributes", {{"window", "22"}}, "error:-25204");
        const auto window = program.record(id);
        const std::size_t first = program.journalSize();
        program.run([&](WindowManager& wm) {
            wm.centerFloatingWindow(*window, program.bounds(), 3);
            return true;
        });
        EXPECT_FALSE(program.logged("float-center")) << unreadable;
        EXPECT_TRUE(program.calls("ax.setAttribute", first).empty()) << unreadable;
    }
}

// The focus follows the index. With 102 focused at index 1, its removal leaves 101, 103, 201, and
// index 1 now names 103. When the last tile goes, its index no longer exists and the one before
// takes over.
TEST(FloatSwitch, FloatingTheFocusedTileHandsFocusToTheTileInItsPlace) {
    FloatSwitchProgram program;
    program.focusIndex(1);
    ASSERT_TRUE(program.setFloating(102, true));
    EXPECT_EQ(program.tiled(), (std::vector<WindowNumber>{101, 103, 201}));
    EXPECT_EQ(program.focused(), 103u);
    EXPECT_TRUE(program.logged("float wid=102 'two.md' focus=103"));
    EXPECT_TRUE(program.logged("float-center wid=102 'two.md'"));
    EXPECT_EQ(program.stepCount("beginLayoutEdit"), 1u);
    EXPECT_EQ(program.stepCount("endLayoutEdit"), 1u);

    // The last tile: focus goes to the one before it.
    program.focusIndex(2);
    ASSERT_TRUE(program.setFloating(201, true));
    EXPECT_EQ(program.focused(), 103u);

    // A float toggled back with the focus asked for becomes the focused tile at its place.
    program.window(102)->lastFloatFocus = 4.0;
    // Both fields belong to the window's life as a float. They are filled in here so that the
    // checks below can show that tiling clears them.
    program.window(102)->parked = true;
    ASSERT_TRUE(program.setFloating(102, false, true));
    EXPECT_EQ(program.tiled(), (std::vector<WindowNumber>{101, 102, 103}));
    EXPECT_EQ(program.focused(), 102u);
    EXPECT_TRUE(program.logged("manage wid=102 'two.md' focus=102"));
    EXPECT_FALSE(program.window(102)->lastFloatFocus);
    EXPECT_FALSE(program.window(102)->parked);
}

// The layout edit must be ended on the early ways out too, not just after a successful switch; the
// count of one "endLayoutEdit" step per case holds that.
TEST(FloatSwitch, ARefusedSwitchChangesNothingAndStillClosesItsLayoutEdit) {
    struct Case {
        const char* name;
        WindowNumber window;
        bool floating;
        std::function<void(FloatSwitchProgram&)> arrange;
    };
    const Case cases[] = {
        {"the same state", 101, false, [](FloatSwitchProgram&) {}},
        {"the overview holds the tiles", 101, true,
         [](FloatSwitchProgram& p) { p.run([](WindowManager& wm) { return wm.tileHosting.tileOverviewHeld = true; }); }},
        {"a float of fixed size", 101, false,
         [](FloatSwitchProgram& p) {
             // The record is made a float directly, past the switch under test, so that asking to
             // tile it is a real change and the failing resize probe is what stops it.
             p.window(101)->setFloating(true);
             p.fault("ax.isAttributeSettable", {{"window", "101"}, {"attribute", "AXSize"}}, "error:-25211");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatSwitchProgram program;
        c.arrange(program);
        // Taken after the arrangement, which itself changes the tiled order and the floating state
        // in the last case.
        const auto before = program.tiled();
        const bool floating = program.window(c.window)->isFloating();
        EXPECT_FALSE(program.setFloating(c.window, c.floating));
        EXPECT_EQ(program.tiled(), before);
        EXPECT_EQ(program.window(c.window)->isFloating(), floating);
        EXPECT_FALSE(program.logged("float wid=") || program.logged("manage wid="));
        EXPECT_EQ(program.stepCount("endLayoutEdit"), 1u);
    }
}

TEST(FloatSwitch, TheToggleCommandFloatsTheFocusedTileAndTilesAFloatWithFocus) {
    FloatSwitchProgram program;
    const auto toggle = [&] {
        return program.run([](WindowManager& wm) {
            return wm.performCommand(CommandIdentity(CommandIdentity::Kind::toggleFloat), CommandOrigin::hotkey);
        });
    };
    // The key window of the simulated world decides which window the command acts on, so the test
    // asks for it instead of assuming a number.
    const auto focused = program.world.keyWindow();
    ASSERT_TRUE(focused);
    // Copied out, because the element is still needed after the toggle to look up the snooze by
    // its process.
    const AXElement element = program.window(*focused)->element;
    program.run([&](WindowManager& wm) {
        plantSnooze(wm, element, true);
        return true;
    });
    EXPECT_TRUE(toggle());
    EXPECT_TRUE(program.window(*focused)->isFloating());
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.snoozes().hasQuietRecord(element.pid); }))
        << "the selection reached the snooze";
    EXPECT_TRUE(toggle());
    EXPECT_FALSE(program.window(*focused)->isFloating());
    EXPECT_EQ(program.focused(), *focused);

    // Nothing managed in focus.
    program.world.quit(501);
    program.world.quit(502);
    EXPECT_FALSE(toggle());
    EXPECT_TRUE(program.logged("toggleFloat: focused window not managed on any canvas"));
}

}  // namespace
}  // namespace kestrune
