/*
 * Checks what restoreAppHideView does with a saved AppHideView when a hidden application's windows
 * come back. The helper builds a view from the live canvas, lets a test alter it, stores it under
 * the canvas key, moves the strip away and restores, then reports focus, offset, whether a window
 * was returned for raising and whether the entry is gone. Two table tests go through that helper;
 * the lane test sets up its own canvas, because it needs packed lanes and an offset for each.
 */
#include "tests/Kestrune/HiddenApps/HiddenAppsFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

namespace kestrune {
namespace {

// A view saved with window 201 focused at offset 700, then the strip was
// scrolled back to its start with 101 focused. The editor is frontmost with
// the keyboard on 101 unless `keyboard` says otherwise.
struct Restore {
    WindowNumber focused = 0;
    double offset = 0;
    bool raised = false;
    bool consumed = false;
};

// Order matters here. The keyboard is placed before the refresh so that the manager takes it in,
// `edit` runs before the view is copied into the map, and focus and offset are reset last, so an
// offset still at 0 shows that nothing was scrolled back.
Restore restoreWith(const std::function<void(WindowManager&, AppHideView&)>& edit, bool withEntry = true,
                    std::optional<WindowNumber> keyboard = 101) {
    HiddenAppsProgram program;
    program.world.setFocusedWindow(hiddenEditorPid, keyboard);
    program.refresh();
    return program.withCanvas([&](WindowManager& wm, Canvas& canvas, const DisplayInfo& display) {
        AppHideView view;
        view.capturedAt = wm.context().host().processInfo().uptime();
        view.selectionGeneration = wm.focus.nativeSelectionGeneration;
        view.offset = 700;
        view.focus = 201;
        view.windows = canvas.tiledWindows();
        for (const auto& window : view.windows) view.positions[window->windowID] = window->canvasX;
        edit(wm, view);
        if (withEntry) wm.refreshing.appHideRestores[canvas.key] = {view, {hiddenViewerPid}};
        canvas.focusedIndex = 0;
        canvas.setScrollOffset(0);
        const auto raised = wm.restoreAppHideView(canvas, display);
        // Plain numbers and flags are taken out, since the program ends with the helper.
        // `consumed` is also true when no entry was stored, so it tells something only if
        // withEntry is set.
        return Restore{canvas.focusedWindow()->windowID, canvas.scrollOffset(), raised != nullptr,
                       !wm.refreshing.appHideRestores.count(canvas.key)};
    });
}

TEST(AppHideViewRestore, RestoresOnlyWhatTheRuleAllowsAndAlwaysConsumesTheView) {
    struct Row {
        const char* what;
        std::function<void(WindowManager&, AppHideView&)> edit;
        WindowNumber focused;
        double offset;
        // Rows that leave this out have the keyboard on 101. An empty value gives the editor no
        // focused window, and the saved focus 201 then wins.
        std::optional<WindowNumber> keyboard = 101;
    } rows[] = {
        // Nothing raises the saved focus: the strip's focus stays with the keyboard.
        {"untouched since the hide", [](WindowManager&, AppHideView&) {}, 101, 700},
        {"untouched, the keyboard on no window", [](WindowManager&, AppHideView&) {}, 201, 700, std::nullopt},
        // Centred on the display, not scrolled to where the saved view was.
        {"the keyboard's window came after the hide",
         [](WindowManager&, AppHideView& v) {
             // Both the position and the window go, so 101 is unknown to the capture. Centring a
             // 700-point window on 1440 points leaves 370 on either side, so an offset of -360
             // matches a strip position of 10.
             v.positions.erase(101);
             std::erase_if(v.windows, [](const auto& w) { return w->windowID == 101; });
         },
         101, -360},
        {"the user moved focus meanwhile", [](WindowManager&, AppHideView& v) { v.focusChanged = true; }, 101, 0},
        {"a selection meanwhile", [](WindowManager& wm, AppHideView&) { wm.focus.nativeSelectionGeneration += 1; }, 101, 0},
        {"the canvas was panned after the capture",
         [](WindowManager& wm, AppHideView& v) { wm.focus.lastCanvasPanAt = v.capturedAt + 1; }, 101, 0},
        {"another application came to the front",
         [](WindowManager&, AppHideView& v) { v.fallbackPID = mailPid; }, 101, 0},
        {"the saved focused window closed: the offset still comes back",
         [](WindowManager&, AppHideView& v) { v.focus = 999; }, 101, 700},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Restore got = restoreWith(row.edit, true, row.keyboard);
        EXPECT_EQ(got.focused, row.focused);
        EXPECT_DOUBLE_EQ(got.offset, row.offset);
        EXPECT_FALSE(got.raised) << "no system focus was saved";
        EXPECT_TRUE(got.consumed);
    }
    const Restore none = restoreWith([](WindowManager&, AppHideView&) {}, false);
    EXPECT_EQ(none.focused, 101u);
    EXPECT_DOUBLE_EQ(none.offset, 0);
}

TEST(AppHideViewRestore, TheWindowThatHadSystemFocusIsRaisedUnlessItAlreadyHasIt) {
    struct Row {
        const char* what;
        WindowNumber systemFocus;
        Pid pid;
        std::uint64_t element;
        bool raised;
        WindowNumber focused;
    } rows[] = {
        {"the viewer's window", 201, hiddenViewerPid, 1, true, 201},
        // Nothing is raised, so the strip's focus stays with the keyboard.
        {"the editor's focused window, focused already", 101, hiddenEditorPid, 1, false, 101},
        // No strip holds it any more: nothing to raise, so the strip's focus
        // does not move to the saved one either.
        {"a window no longer managed", 0, hiddenViewerPid, 99, false, 101},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Restore got = restoreWith([&](WindowManager&, AppHideView& v) {
            // Element numbers repeat between applications: 101 and 201 both have element 1, so the
            // pid tells them apart. The fallback names the editor, which is in front, so the
            // restore is not stopped as it is for mail.
            v.systemFocus = AXElement{row.pid, row.element, 0};
            v.fallbackPID = hiddenEditorPid;
            v.fallbackFocus = AXElement{hiddenEditorPid, 1, 0};
        });
        EXPECT_EQ(got.raised, row.raised);
        EXPECT_EQ(got.focused, row.focused);
    }
}

TEST(AppHideViewRestore, WithTwoLanesEachOccupiedLaneGetsItsOwnOffsetAndAnUnsavedOneStartsFromZero) {
    HiddenAppsProgram program;
    program.refresh();
    const LaneID top = LaneID::defaultLane();
    const LaneID bottom("bottom");
    program.withCanvas([&](WindowManager& wm, Canvas& canvas, const DisplayInfo& display) {
        canvas.lanesEnabled = true;
        canvas.laneOrder = {top, bottom};
        for (WindowNumber id : {101u, 102u}) canvas.laneOf[id] = top;
        for (WindowNumber id : {201u, 301u}) canvas.laneOf[id] = bottom;
        const auto current = currentLayoutConfiguration(wm.settings());
        // Packing comes after the lanes are assigned and before positions are read, or the view
        // would hold the canvasX values from before the lanes.
        pack(canvas, current, wm.context().logger());
        AppHideView view;
        view.capturedAt = wm.context().host().processInfo().uptime();
        view.selectionGeneration = wm.focus.nativeSelectionGeneration;
        view.windows = canvas.tiledWindows();
        for (const auto& window : view.windows) view.positions[window->windowID] = window->canvasX;
        // The bottom lane gets no saved offset, so its live 500 must give way to 0. The expected
        // values go through each lane's own bounds, as 300 or 0 may lie outside what it can scroll
        // to.
        view.laneScroll[top] = 300;
        wm.refreshing.appHideRestores[canvas.key] = {view, {hiddenViewerPid}};
        canvas.laneScroll[top] = 0;
        canvas.laneScroll[bottom] = 500;
        wm.restoreAppHideView(canvas, display);
        EXPECT_DOUBLE_EQ(canvas.laneScroll[top], scrollBounds(canvas, display, top, current).clamp(300));
        EXPECT_DOUBLE_EQ(canvas.laneScroll[bottom], scrollBounds(canvas, display, bottom, current).clamp(0));
        EXPECT_NE(canvas.laneScroll[bottom], 500);
        return true;
    });
}

}  // namespace
}  // namespace kestrune
