/*
 * Plants window records straight into a display's canvas, asks the program for that display's
 * minimap state and compares it with what was planted. Asking for the state also writes the log
 * lines, and these depend on what was published before, so the order of the model calls is part of
 * the first test. The second test adds names, a summary and utility windows and compares the
 * states of both displays.
 */
#include "tests/Kestrune/MinimapModel/MinimapModelProgram.hpp"

#include <gtest/gtest.h>

// The header of a minimap: chips with their log lines, desktop pills and
// display targets, on two displays of two Desktops each. The right display
// comes first in the window server's order; the left one sits at -1600.

namespace kestrune {
namespace {

constexpr const char* rightDisplay = "1A2B3C4D-0001";
constexpr const char* leftDisplay = "5E6F7A8B-0002";

constexpr const char* headerScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "1A2B3C4D-0001", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2], "current": 1 },
    { "id": 2, "uuid": "5E6F7A8B-0002", "frame": [-1600, 0, 1600, 1000], "desktops": [3, 4], "current": 3 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Rows are filled by position and the flags default to false, so a row spells out flags only up to
// the last one it sets. A field inserted in the middle would silently shift the meaning of the
// existing rows.
struct Placed {
    WindowNumber id;
    Pid pid;
    const char* name;  // none: the application has no name
    bool hidden = false;
    bool floating = false;
    bool minimized = false;
    bool fullScreen = false;
};

// Appends to the display's current canvas in the order given, which is also the order the chips
// are expected in. The display must be known and have a canvas, as both lookups are dereferenced
// unchecked.
void place(MinimapModelProgram& program, const char* display, std::initializer_list<Placed> windows) {
    program.run([&](WindowManager& wm) {
        auto& canvas = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), display))->first;
        for (const Placed& p : windows) {
            RunningApp app;
            app.pid = p.pid;
            if (p.name) app.localizedName = p.name;
            // Each record gets its own copy of the application, so rows with the same pid must
            // agree on `hidden`.
            app.hidden = p.hidden;
            auto window = ManagedWindow::create(app, AXElement{p.pid, p.id, 0}, p.id, "", 700);
            window->setFloating(p.floating);
            window->minimized = p.minimized;
            window->nativeFullscreenSuspended = p.fullScreen;
            // Marks the empty title as just read. These windows exist only in the canvas, so the
            // simulated world has no title to offer for them.
            window->titleReadAt = wm.context().host().processInfo().uptime();
            canvas.windows.push_back(window);
        }
        return true;
    });
}

// Minimized floats stay, because they are listed among the minimized windows and not among the
// floats.
void removeFloats(MinimapModelProgram& program, const char* display) {
    program.run([&](WindowManager& wm) {
        auto& canvas = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), display))->first;
        std::erase_if(canvas.windows, [](const auto& w) { return w->isFloating() && !w->minimized; });
        return true;
    });
}

TEST(MinimapHeader, ChipsListFloatsMinimizedAndHiddenApplicationsAndLogChangesOnce) {
    MinimapModelProgram program("", headerScenario);
    // Each window ends up in one list at most. 12 and 34 are floats; 7 and 9 are minimized; 5 and
    // 6 give Mail a count of 2, because 7 is already listed as minimized; 8 gives the unnamed
    // application 1. The tiled window 1 and the full-screen window 10 appear nowhere.
    place(program, rightDisplay,
          {{1, 501, "Editor"},
           {12, 501, "Editor", false, true},
           {34, 501, nullptr, false, true},
           {5, 123, "Mail", true},
           {6, 123, "Mail", true},
           {7, 123, "Mail", true, false, true},
           {8, 456, nullptr, true},
           {9, 501, "Editor", false, true, true},
           {10, 789, "Films", true, false, false, true}});

    const MinimapState state = program.model(rightDisplay);
    ASSERT_EQ(state.floats.size(), 2u);
    EXPECT_EQ(state.floats[0].title, "Editor") << "the chip names the application";
    EXPECT_EQ(state.floats[1].title, "Window");
    ASSERT_EQ(state.minimized.size(), 2u);
    EXPECT_EQ(state.minimized[0].id, 7u) << "a hidden application's minimized window is listed here";
    EXPECT_FALSE(state.minimized[0].isFloating);
    EXPECT_EQ(state.minimized[1].id, 9u);
    EXPECT_TRUE(state.minimized[1].isFloating) << "and not among the floats";
    EXPECT_EQ(state.hiddenApps, (std::vector<MinimapHiddenApp>{{123, "Mail", std::nullopt, 2}, {456, "App", std::nullopt, 1}}))
        << "no row for an application whose windows are all in full screen";

    // A second publication with nothing changed; the counts of 1 below show that it logged nothing
    // new.
    program.model(rightDisplay);
    EXPECT_EQ(program.loggedCount("publishMinimap 1A2B3C4D floats=[12, 34] focusedFloat=nil"), 1u);
    EXPECT_EQ(program.loggedCount("publishMinimap 1A2B3C4D hidden=123:2,456:1"), 1u);

    // The flow anchor decides which float is reported as focused, and 34 is one of the two listed.
    program.run([](WindowManager& wm) {
        wm.setFlowAnchorID(34);
        return true;
    });
    program.model(rightDisplay);
    EXPECT_EQ(program.loggedCount("publishMinimap 1A2B3C4D floats=[12, 34] focusedFloat=34"), 1u)
        << "a change of the focused float alone";
    removeFloats(program, rightDisplay);
    // The test leaves the anchor at 34, yet the line says nil: the focused float is reported only
    // while it is among the floats.
    program.model(rightDisplay);
    EXPECT_EQ(program.loggedCount("publishMinimap 1A2B3C4D floats=[] focusedFloat=nil"), 1u);

    // The left display has never had hidden applications, so its empty list is no change and gets
    // no line. The right display's line also stays at one, although its floats changed in the
    // meantime.
    program.model(leftDisplay);
    EXPECT_FALSE(program.logged("publishMinimap 5E6F7A8B hidden=")) << "no hidden applications, nothing before";
    EXPECT_EQ(program.loggedCount("publishMinimap 1A2B3C4D hidden="), 1u);
}

TEST(MinimapHeader, DesktopPillsAndDisplayTargets) {
    MinimapModelProgram program("", headerScenario);
    place(program, leftDisplay, {{1, 501, "Editor"}, {2, 501, "Editor", false, true}});
    program.run([](WindowManager& wm) {
        // Summary and name go to different Desktops, so the checks below would notice if either
        // showed up on the wrong pill.
        wm.previews.desktopSummaries[4] = "Mail and calendar";
        wm.desktopNames->setName("Work", 3, DesktopNameSource::ai);
        // One of the program's windows straddles the two displays.
        wm.collaborators.utilityWindows = [] {
            // Window 900 runs from x = -100 to 200 and so crosses the border at 0, with 100 on the
            // left display and 200 on the right. Window 901 starts at 5000, past the right
            // display's edge at 1600, and belongs to neither.
            return std::vector<KestruneUtilityWindow>{{900, "Settings", "Kestrune", std::nullopt, Rect{-100, 100, 300, 300}, false},
                                                      {901, "Far", "Kestrune", std::nullopt, Rect{5000, 100, 300, 300}, false}};
        };
        return true;
    });

    const MinimapState left = program.model(leftDisplay);
    ASSERT_EQ(left.desktops.size(), 2u);
    // `index` counts within the display, `number` across all displays in the window server's
    // order. The right display holds 1 and 2, so the left one's Desktops are 3 and 4.
    EXPECT_EQ(left.desktops[0].index, 1);
    EXPECT_EQ(left.desktops[0].number, 3);
    EXPECT_EQ(left.desktops[1].index, 2);
    EXPECT_EQ(left.desktops[1].number, 4);
    EXPECT_TRUE(left.desktops[0].isCurrent);
    EXPECT_EQ(left.desktops[0].spaceID, 3u);
    EXPECT_EQ(left.desktops[0].windowCount, 3) << "tiled, floating and the program's own window";
    EXPECT_EQ(left.desktops[1].windowCount, 0) << "nothing cached for the other desktop";
    EXPECT_EQ(left.desktops[0].customName, std::optional<std::string>("Work"));
    EXPECT_TRUE(left.desktops[0].nameIsAI);
    EXPECT_FALSE(left.desktops[1].customName);
    EXPECT_FALSE(left.desktops[0].summary);
    EXPECT_EQ(left.desktops[1].summary, std::optional<std::string>("Mail and calendar"));
    // The placed float 2 comes first and the utility window 900 after it.
    ASSERT_EQ(left.floats.size(), 2u);
    EXPECT_TRUE(left.floats[1].isUtility);

    const MinimapState right = program.model(rightDisplay);
    // Nothing was placed on this display, so its only float is the utility window.
    ASSERT_EQ(right.floats.size(), 1u) << "the straddling window is on both displays";
    EXPECT_EQ(right.floats[0].id, 900u);
    EXPECT_EQ(right.desktops.at(1).number, 2);

    // Both states must list the same targets in the same order: -1600 sorts before 0, although the
    // window server names the right display first. Only isCurrent depends on the display the state
    // was made for.
    for (const auto& [state, own] : {std::pair{left, leftDisplay}, std::pair{right, rightDisplay}}) {
        ASSERT_EQ(state.displayTargets.size(), 2u);
        EXPECT_EQ(state.displayTargets[0].id, leftDisplay) << "sorted by left edge";
        EXPECT_EQ(state.displayTargets[0].index, 1);
        EXPECT_EQ(state.displayTargets[1].id, rightDisplay);
        for (const auto& target : state.displayTargets) EXPECT_EQ(target.isCurrent, target.id == own);
    }
}

}  // namespace
}  // namespace kestrune
