/*
 * Drives SwitcherController's rebuild paths and reads the outcome from its SwitcherModel. The
 * tests build a SwitcherSnapshot by hand, assign the callbacks they need and call rebuild or one
 * of the refresh methods, so a callback has to be in place before the rebuild that should consult
 * it. The second argument of rebuild decides whether the query, cursor and editing state survive
 * (true) or start over (false). Controllers made with a null context do for the purely computed
 * results; tests that depend on stored defaults or on the log take a SwitcherProcess and work
 * inside its onLane.
 */
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include "Platform/Defaults/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrune {
namespace {

using namespace kestrune::testing;

// The two screens share the edge x = 0 and both span y from 0 to 900, so a frame can straddle them
// and its overlap with each is easy to work out.
const Rect leftScreen{-1440, 0, 1440, 900};
const Rect rightScreen{0, 0, 1440, 900};

std::vector<WindowNumber> rebuiltIDs(const std::vector<SwitcherWindow>& windows) {
    std::vector<WindowNumber> out;
    for (const SwitcherWindow& window : windows) out.push_back(window.windowID);
    return out;
}

// Gives one entry per target in target order, so a window with two targets shows up twice here,
// whereas byID holds it once.
std::vector<WindowNumber> targetIDs(const SwitcherModel& model) {
    std::vector<WindowNumber> out;
    for (const SwitcherTarget& target : model.targets) out.push_back(target.window.windowID);
    return out;
}

KestruneUtilityWindow utility(WindowNumber id, Rect frame) {
    KestruneUtilityWindow window;
    window.id = id;
    window.title = "Settings";
    window.appName = "Kestrune";
    window.frame = frame;
    return window;
}

// Checks monitorIndex by itself and then through insertUtilityWindows, which places the window
// with the same choice of monitor and edits the snapshot in place.
TEST(SwitcherRebuild, UtilityWindowsJoinTheCurrentDesktopOfTheirMonitor) {
    // A lambda and not a constant, because the insertion changes its argument and the next row
    // needs untouched desktops. On RIGHT the current desktop is the second one, so code that just
    // took the first desktop would fail the rows for monitor 1.
    const auto snapshot = [] {
        return SwitcherSnapshot{{switcherMonitor(1, "LEFT", {switcherDesktop(1, 1, {}, true)}, leftScreen),
                                 switcherMonitor(2, "RIGHT", {switcherDesktop(2, 2, {}), switcherDesktop(3, 3, {}, true)},
                                                 rightScreen)}};
    };
    // The rows follow the choice step by step. {-100, 100, 600, 300} has its centre at (200, 250),
    // on the right screen. {-300, 800, 1000, 300} has its centre at y = 950, below both, so area
    // decides: 300 x 100 on the left against 700 x 100 on the right gives monitor 1. {-500, 850,
    // 1000, 200} covers 500 x 50 on each, and the tie stays with monitor 0. A frame touching
    // neither screen also falls back to monitor 0.
    const struct {
        const char* what;
        Rect frame;
        std::optional<std::size_t> monitor;
    } rows[] = {
        {"its centre", {-100, 100, 600, 300}, 1},
        {"the larger overlap", {-300, 800, 1000, 300}, 1},  // the centre below both screens
        {"an equal overlap keeps the first", {-500, 850, 1000, 200}, 0},
        {"on no screen", {5000, 5000, 10, 10}, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SwitcherController::monitorIndex(row.frame, snapshot()), row.monitor) << row.what;
        SwitcherSnapshot edited = snapshot();
        RunningApp own;
        own.pid = 99;
        SwitcherController::insertUtilityWindows({utility(70, row.frame)}, edited, own);
        const SwitcherDesktop& current = *row.monitor == 0 ? edited.monitors[0].desktops[0] : edited.monitors[1].desktops[1];
        // Has to stop the test when it fails, since the next line takes element 0 and indexing an
        // empty vector is undefined.
        ASSERT_EQ(current.windows.size(), 1u) << row.what;
        const SwitcherWindow& added = current.windows[0];
        EXPECT_TRUE(added.isUtility);
        // The pid comes from the app passed as the third argument and not from the utility window,
        // which has no pid set here.
        EXPECT_EQ(added.app.pid, 99);
        EXPECT_FALSE(added.element.has_value());
        EXPECT_FALSE(added.minimized);
        EXPECT_EQ(added.width, row.frame.size.width);
        EXPECT_EQ(added.title, "Settings");
    }
    // With no monitors there is no first one to fall back on, so the answer is empty and not index
    // 0.
    EXPECT_EQ(SwitcherController::monitorIndex({0, 0, 10, 10}, SwitcherSnapshot{}), std::nullopt);
    // No current desktop on its monitor: left out.
    SwitcherSnapshot none{{switcherMonitor(1, "LEFT", {switcherDesktop(1, 1, {})}, leftScreen)}};
    // The frame is the left screen itself, so the monitor is found; what keeps the window out is
    // that desktop 1 was made without the current flag.
    SwitcherController::insertUtilityWindows({utility(70, leftScreen)}, none, {});
    EXPECT_TRUE(none.monitors[0].desktops[0].windows.empty());
}

// One rebuild with the whole set of per-desktop callbacks bound. Desktop 1 holds 1 to 4 and the
// minimized 5, desktop 2 holds 6, the full-screen desktop 9 holds 20 and 21, and 7, 8, 10 and 11
// start unplaced.
TEST(SwitcherRebuild, SnoozesHostedPlacementAndCanvasOrderEditTheSnapshot) {
    const auto controller = SwitcherController::make(nullptr);
    SwitcherDesktop desktop = switcherDesktop(1, 1, {switcherWindow(1), switcherWindow(2), switcherWindow(3), switcherWindow(4)}, true);
    desktop.minimized = {switcherWindow(5)};
    SwitcherDesktop full = switcherDesktop(9, 0, {switcherWindow(20), switcherWindow(21)});
    full.isFullscreen = true;
    SwitcherMonitor monitor = switcherMonitor(1, "A", {desktop, switcherDesktop(2, 2, {switcherWindow(6)}), full});
    SwitcherWindow minimizedUnplaced = switcherWindow(8);
    minimizedUnplaced.minimized = true;
    monitor.unplaced = {switcherWindow(7), minimizedUnplaced, switcherWindow(10), switcherWindow(11)};

    const auto deadline = std::chrono::system_clock::time_point(std::chrono::hours(1000));
    // Answers with a deadline for whatever window is asked about, so the empty snoozedUntil values
    // checked below show that the controller restricts snoozes to minimized windows and not that
    // the callback declined.
    controller->snoozedDeadline = [&](WindowNumber, Pid) { return std::optional(deadline); };
    // 7 goes home to desktop 2; 8 is minimized; 10's display and 11's desktop are not in the snapshot.
    controller->canvasHome = [](WindowNumber window) -> std::optional<SpaceKey> {
        if (window == 7 || window == 8) return SpaceKey{"A", 2};
        if (window == 10) return SpaceKey{"B", 2};
        if (window == 11) return SpaceKey{"A", 404};
        return std::nullopt;
    };
    // Each per-desktop callback below appends its name and space ID, which lets the test check the
    // exact sequence of questions as well as the answers.
    std::vector<std::string> calls;
    controller->canvasLanes = [&](const SpaceKey& key) {
        calls.push_back("lanes " + std::to_string(key.spaceID));
        SwitcherLane lane;
        lane.id = "l";
        lane.windowIDs = {1};
        return key.spaceID == 1 ? std::vector<SwitcherLane>{lane} : std::vector<SwitcherLane>{};
    };
    // Maps each window to the ID of its desktop, so a row found in the model tells which call
    // supplied it. Window 99 gets 1 from the first desktop and 2 from the second, and 2 must
    // remain.
    controller->previewLaneRows = [&](const std::vector<SwitcherWindow>& windows, const SpaceKey& key) {
        calls.push_back("rows " + std::to_string(key.spaceID));
        std::map<WindowNumber, std::int64_t> rows;
        for (const SwitcherWindow& window : windows) rows[window.windowID] = static_cast<std::int64_t>(key.spaceID);
        rows[99] = static_cast<std::int64_t>(key.spaceID);  // on both: the later desktop wins
        return rows;
    };
    controller->canvasFloats = [&](const SpaceKey& key) {
        calls.push_back("floats " + std::to_string(key.spaceID));
        return key.spaceID == 1 ? SwitcherCallbacks::WindowIDs{2} : SwitcherCallbacks::WindowIDs{};
    };
    // Only a count above zero should put a desktop into closableSpaces: the 3 lists desktop 1, the
    // 0 leaves desktop 2 out.
    controller->closableWindowCount = [&](const std::string&, SpaceId space) -> std::int64_t {
        calls.push_back("closable " + std::to_string(space));
        return space == 1 ? 3 : 0;
    };
    // Ranked 3, 1 (1 listed twice keeps its first place), 404 is not on the desktop; 2 and 4 follow as they were.
    controller->canvasOrder = [&](const SpaceKey& key) {
        calls.push_back("order " + std::to_string(key.spaceID));
        return key.spaceID == 1 ? SwitcherCallbacks::WindowIDs{3, 1, 404, 1} : SwitcherCallbacks::WindowIDs{};
    };
    controller->rebuild(SwitcherSnapshot{{monitor}}, false);
    const SwitcherModel& model = controller->model;

    // One desktop is asked its five questions before the next desktop is begun, with the order
    // last. The comparison is exact, so moving or repeating a call within rebuild fails here.
    EXPECT_EQ(calls, (std::vector<std::string>{"lanes 1", "rows 1", "floats 1", "closable 1", "order 1", "lanes 2",
                                               "rows 2", "floats 2", "closable 2", "order 2"}))
        << "the full-screen desktop is asked nothing";
    const SwitcherMonitor& shown = model.snapshot().monitors[0];
    EXPECT_EQ(rebuiltIDs(shown.desktops[0].windows), (std::vector<WindowNumber>{3, 1, 2, 4}));
    // 7 is appended after 6, the window already there. 8 has the same home, but being minimized it
    // stays among the unplaced.
    EXPECT_EQ(rebuiltIDs(shown.desktops[1].windows), (std::vector<WindowNumber>{6, 7}));
    EXPECT_EQ(rebuiltIDs(shown.unplaced), (std::vector<WindowNumber>{8, 10, 11}));
    EXPECT_EQ(shown.desktops[0].minimized[0].snoozedUntil, deadline);
    EXPECT_EQ(shown.unplaced[0].snoozedUntil, deadline) << "a minimized unplaced window";
    EXPECT_EQ(shown.unplaced[1].snoozedUntil, std::nullopt);
    EXPECT_EQ(shown.desktops[0].windows[0].snoozedUntil, std::nullopt);

    // Desktop 2 answered with an empty list of lanes and therefore gets no entry at all, not an
    // empty one.
    EXPECT_EQ(model.lanes.size(), 1u);
    EXPECT_TRUE(model.lanes.contains(1));
    EXPECT_EQ(model.previewLaneRows.at(99), 2);
    EXPECT_EQ(model.previewLaneRows.at(3), 1);
    EXPECT_EQ(model.floatingIDs, (std::set<WindowNumber>{2}));
    EXPECT_EQ(model.closableSpaces, (std::set<SpaceId>{1}));
    // Movable: not floating, not minimized; unplaced ones that are not minimized.
    EXPECT_EQ(model.draggableWindowIDs, (std::set<WindowNumber>{1, 3, 4, 6, 7, 10, 11}));
    // Desktop 2 began with 6 alone and reaches two movable windows through 7, so the unplaced
    // windows have to be sent home before the drag sets are worked out.
    EXPECT_EQ(model.reorderableSpaces, (std::set<SpaceId>{1, 2}));
    // The full-screen desktop's windows are targets still, with no desktop number.
    ASSERT_TRUE(model.target(20));
    EXPECT_EQ(model.target(20)->desktopIndex, std::nullopt);
    // The full-screen desktop has a desktop target too, next to the two numbered ones.
    EXPECT_EQ(model.desktopTargets.size(), 3u);
}

// Runs the same snapshot with the dragReorder setting on and off. Both passes share one process,
// so each stores its own value before making a controller.
TEST(SwitcherRebuild, DragSetsNeedOneMovableWindowEachAndTwoForAReorder) {
    SwitcherProcess process;
    for (const bool dragReorder : {true, false}) {
        process.onLane([&] {
            process.host->defaults().userDefaults().standard()->setBool("dragReorder", dragReorder);
            // Needs the process's context for the stored setting to count. The preceding test,
            // with a null context, gets draggable windows without setting anything.
            const auto controller = SwitcherController::make(process.context.get());
            SwitcherWindow utilityWindow = switcherWindow(3);
            // A utility window is not movable, which leaves desktop 1 with just window 1.
            utilityWindow.isUtility = true;
            SwitcherMonitor monitor = switcherMonitor(
                1, "A", {switcherDesktop(1, 1, {switcherWindow(1), utilityWindow}, true),
                         switcherDesktop(2, 2, {switcherWindow(4), switcherWindow(5)})});
            monitor.unplaced = {switcherWindow(6)};
            controller->rebuild(SwitcherSnapshot{{monitor}}, false);
            if (dragReorder) {
                EXPECT_EQ(controller->model.draggableWindowIDs, (std::set<WindowNumber>{1, 4, 5, 6}));
                // Desktop 1 has one movable window and nothing to swap it with; desktop 2 has 4
                // and 5 and qualifies.
                EXPECT_EQ(controller->model.reorderableSpaces, (std::set<SpaceId>{2}));
            } else {
                EXPECT_TRUE(controller->model.draggableWindowIDs.empty());
                EXPECT_TRUE(controller->model.reorderableSpaces.empty());
            }
            return true;
        });
    }
}

TEST(SwitcherRebuild, TheFloatSwitcherListsItsScopeOnly) {
    const auto controller = SwitcherController::make(nullptr);
    // The scope cuts across the snapshot: desktop 1 keeps 2, the full-screen desktop keeps 5, and
    // desktop 2 loses both 3 and the minimized 4. The unplaced 6 is outside it as well.
    controller->floatScope = [] { return std::set<WindowNumber>{2, 5}; };
    controller->closableWindowCount = [](const std::string&, SpaceId) -> std::int64_t { return 4; };
    SwitcherDesktop first = switcherDesktop(1, 1, {switcherWindow(1), switcherWindow(2)}, true);
    SwitcherDesktop second = switcherDesktop(2, 2, {switcherWindow(3)});
    second.minimized = {switcherWindow(4)};
    SwitcherDesktop full = switcherDesktop(9, 0, {switcherWindow(5)});
    full.isFullscreen = true;
    SwitcherMonitor monitor = switcherMonitor(1, "A", {first, second, full});
    monitor.unplaced = {switcherWindow(6)};
    controller->rebuild(SwitcherSnapshot{{monitor}}, false);
    const SwitcherModel& model = controller->model;
    EXPECT_TRUE(model.floatsOnly);
    ASSERT_EQ(model.snapshot().monitors[0].desktops.size(), 2u) << "the desktop left empty goes";
    EXPECT_EQ(targetIDs(model), (std::vector<WindowNumber>{2, 5}));
    // Two desktops are still in the snapshot, yet the float switcher offers none of them as a
    // target.
    EXPECT_TRUE(model.desktopTargets.empty());
    EXPECT_TRUE(model.closableSpaces.empty()) << "even with windows to close";

    // Unsetting the callback is what brings the full switcher back. The snapshot is built from a
    // copy of monitor, so the filtering of the first rebuild has left the original whole.
    controller->floatScope = nullptr;
    controller->rebuild(SwitcherSnapshot{{monitor}}, false);
    EXPECT_FALSE(controller->model.floatsOnly);
    EXPECT_EQ(controller->model.desktopTargets.size(), 3u);
}

TEST(SwitcherRebuild, GroupLocationsKeepTheFirstAndAnEqualPresentationIsNotStored) {
    const auto controller = SwitcherController::make(nullptr);
    int asked = 0;
    // The location carries the running number of the question as its space ID, so the stored value
    // reveals which answer was kept.
    controller->groupLocation = [&](WindowNumber window) -> std::optional<WindowGroups::Location> {
        ++asked;
        if (window == 8) return std::nullopt;
        return WindowGroups::Location{"A", static_cast<std::uint64_t>(asked), std::nullopt};
    };
    const std::map<WindowNumber, WindowGroups::Member> members = {{1, WindowGroups::Member{GroupID("g"), 0, 1}}};
    controller->groupPresentation = [&] { return members; };
    // Window 1 is on the desktop and again among the unplaced, to give it two chances of a
    // location. A later answer replacing the first would leave a space ID above 1.
    SwitcherMonitor monitor = switcherMonitor(1, "A", {switcherDesktop(1, 1, {switcherWindow(1), switcherWindow(8)}, true)});
    monitor.unplaced = {switcherWindow(1)};
    controller->rebuild(SwitcherSnapshot{{monitor}}, false);
    // Window 8 had no location and adds no entry.
    EXPECT_EQ(controller->model.groupLocations.size(), 1u);
    EXPECT_EQ(controller->model.groupLocations.at(1).spaceID, 1u) << "the first location";
    EXPECT_EQ(controller->model.groupPresentation(), members);

    int announced = 0;
    // Added after the rebuild, so that the count covers the two refreshes only.
    controller->model.willChange.push_back([&] { ++announced; });
    controller->refreshGroupPresentation();
    EXPECT_EQ(announced, 0) << "an equal map";
    // An unset callback reads as an empty map. That differs from the stored one, so this refresh
    // stores it and announces once.
    controller->groupPresentation = nullptr;
    controller->refreshGroupPresentation();
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(controller->model.groupPresentation().empty());
}

// Loads the same windows three times: a full rebuild to begin with, a keeping one after the state
// has been set up, then another full one. Each round of checks depends on the state left by the
// round before.
TEST(SwitcherRebuild, AFullRebuildStartsTheQueryOverAndAKeepingOneKeepsItAndTheCursor) {
    const auto controller = SwitcherController::make(nullptr);
    SwitcherModel& model = controller->model;
    const auto snapshot = [] {
        return SwitcherSnapshot{{switcherMonitor(
            1, "A",
            {switcherDesktop(1, 1, {switcherWindow(1, "Safari"), switcherWindow(2, "Mail"), switcherWindow(1, "Copy")},
                             true),
             switcherDesktop(2, 2, {switcherWindow(3, "Music")})})}};
    };
    controller->rebuild(snapshot(), false);
    EXPECT_EQ(model.byID.at(1).window.appName, "Safari") << "the first of two targets";
    // Four targets for three distinct windows: window 1 is listed twice under different
    // application names, and the repeat is not merged.
    EXPECT_EQ(model.targets.size(), 4u);

    StripSelection selection;
    selection.selectOnly(2);
    model.setSelection(selection);
    model.setMode(SwitcherJump::Mode::jump);
    model.setMode(SwitcherJump::Mode::search);
    model.setPresentation(SwitcherPresentation::canvas);
    model.camera.updateCamera({0.5, {3, 4}});
    model.setMaxWidth(700);
    model.setSizePreset(std::nullopt);
    model.setDropBeforeID(3);
    model.handleKey(SwitcherKey{SwitcherKey::Text{"m"}});
    model.moveSelection(1);
    const std::optional<SwitcherItemID> cursor = model.selectedID();
    // Without this stop, two empty cursors would compare equal after the rebuild and the check
    // would prove nothing.
    ASSERT_TRUE(cursor);
    model.setEditingSpaceID(2);
    model.setNameDraft("Work");
    model.setHoveredJumpID(3);

    controller->rebuild(snapshot(), true);
    EXPECT_EQ(model.query(), "m");
    EXPECT_EQ(model.selectedID(), cursor);
    EXPECT_EQ(model.editingSpaceID(), std::optional<SpaceId>(2));
    EXPECT_EQ(model.nameDraft(), "Work");
    EXPECT_EQ(model.hoveredJumpID(), std::optional<WindowNumber>(3));
    EXPECT_TRUE(model.searchCursor.has_value());

    // The same snapshot once more, so whatever is cleared now is cleared by the false argument and
    // not by a change in the windows.
    controller->rebuild(snapshot(), false);
    EXPECT_EQ(model.query(), "");
    EXPECT_EQ(model.editingSpaceID(), std::nullopt);
    EXPECT_EQ(model.nameDraft(), "");
    EXPECT_EQ(model.hoveredJumpID(), std::nullopt);
    EXPECT_EQ(model.searchCursor, std::nullopt);
    EXPECT_FALSE(model.fieldSelected());
    // What neither load touches.
    EXPECT_EQ(model.selection(), selection);
    EXPECT_EQ(model.mode(), SwitcherJump::Mode::search);
    EXPECT_EQ(model.presentation(), SwitcherPresentation::canvas);
    EXPECT_EQ(model.camera.camera().scale, 0.5);
    EXPECT_EQ(model.maxWidth(), 700);
    EXPECT_EQ(model.sizePreset(), std::nullopt);
    EXPECT_EQ(model.dropBeforeID(), std::optional<WindowNumber>(3));
}

TEST(SwitcherRebuild, TheGuardedRebuildWaitsForADragAndSkipsAHiddenSwitcher) {
    SwitcherProcess process;
    // Counts the log line written for a snapshot capture, which shows whether a refresh really
    // went through. Being a lambda it reads the log afresh at each call.
    const auto captures = [&] { return process.logLines("switcher snapshot: monitors=").size(); };
    process.onLane([&] {
        const auto controller = SwitcherController::make(process.context.get());
        // Raised by hand: a refresh of a hidden switcher must drop an outstanding request and not
        // merely leave it waiting.
        controller->refreshPending = true;
        controller->refreshForSettingsChange();
        EXPECT_FALSE(controller->refreshPending);
        EXPECT_EQ(captures(), 0u) << "hidden";

        controller->visible = true;
        // An empty preview is enough, as it is the presence of a strip drag that holds the rebuild
        // back.
        controller->model.setStripDrag(StripReorderPreview{});
        controller->refreshForSettingsChange();
        EXPECT_TRUE(controller->refreshPending);
        EXPECT_EQ(captures(), 0u) << "dragging";

        // The drag has to end before groupsChanged is called, or that refresh would be put off
        // too. The typed x is there to tell a keeping rebuild from a full one, which would clear
        // it.
        controller->model.setStripDrag(std::nullopt);
        controller->model.handleKey(SwitcherKey{SwitcherKey::Text{"x"}});
        controller->groupsChanged();
        EXPECT_FALSE(controller->refreshPending);
        EXPECT_EQ(captures(), 1u);
        EXPECT_EQ(controller->model.query(), "x") << "a keeping rebuild";
        return true;
    });
}

}  // namespace
}  // namespace kestrune
