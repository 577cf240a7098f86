/*
 * Checks the answers the manager gives about monitors, spaces, canvases and the focused window.
 * Tests change the simulated world or the model inside `run`, ask one of the query methods, and
 * compare the plain value objects that come back. Much of the checking concerns where a value
 * comes from: the window server, a tile host, the last recorded rectangle or a stored setting, and
 * which one is used when another fails. Optional fields matter as well, since an absent value
 * means something different from zero or false. Window and monitor indexes in the answers start at
 * 1, the model's focusedIndex and the lane index at 0.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace kestrune {
namespace {

// Three displays listed right one first; "L1" and "L2" share their left edge.
constexpr const char* threeDisplays = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "RRRRRRRR-1", "name": "Right", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1], "current": 1 },
    { "id": 2, "uuid": "L1L1L1L1-2", "name": "Upper left", "frame": [-1200, 0, 1200, 800], "menuBar": 25, "desktops": [2, 4], "current": 4 },
    { "id": 3, "uuid": "L2L2L2L2-3", "name": "Lower left", "frame": [-1200, 800, 1200, 800], "menuBar": 25, "desktops": [3], "current": 3 } ],
  "apps": [],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Reduces the monitors to their UUIDs so that one comparison covers both count and order.
std::vector<std::string> uuids(const std::vector<MonitorInfo>& monitors) {
    std::vector<std::string> out;
    for (const auto& monitor : monitors) out.push_back(monitor.displayUUID);
    return out;
}

TEST(Queries, MonitorsRunLeftToRightAndEqualEdgesKeepTheirOrder) {
    ManagerProgram program("", {}, threeDisplays);
    // Makes the current-desktop read fail for one display only. Its effect appears twice: as
    // currentSpaceID 0 on the monitor, and as a space 3 that is not current in the space list.
    program.fault("ws.managedDisplayGetCurrentSpace", {{"display", "L2L2L2L2-3"}}, "value:0");
    const auto monitors = program.run([](WindowManager& wm) { return wm.monitorInfos(); });
    // Sorting goes by the left edge: -1200, -1200, 0. The two equal edges keep the order in which
    // the displays are listed, so an unstable sort could swap them.
    ASSERT_EQ(uuids(monitors), (std::vector<std::string>{"L1L1L1L1-2", "L2L2L2L2-3", "RRRRRRRR-1"}));
    for (std::size_t i = 0; i < monitors.size(); ++i) EXPECT_EQ(monitors[i].index, static_cast<std::int64_t>(i) + 1);
    EXPECT_EQ(monitors[0].name, "Upper left");
    EXPECT_EQ(monitors[0].frame, (RectDTO{-1200, 0, 1200, 800}));
    EXPECT_EQ(monitors[0].axis, "horizontal");
    EXPECT_FALSE(monitors[0].isMain);
    // The main display is the one whose frame starts at 0,0, and it comes last here; being main
    // gives no priority in the order.
    EXPECT_TRUE(monitors[2].isMain);
    EXPECT_EQ(monitors[0].currentSpaceID, 4u);
    EXPECT_EQ(monitors[1].currentSpaceID, 0u) << "an unreadable current desktop reads as 0";
    ASSERT_TRUE(monitors[2].stripFrame.has_value());
    // The frame starts at y 0 and the menu bar takes 25, so the visible part starts at 25.
    EXPECT_EQ(monitors[2].visibleFrame.y, 25);

    const auto spaces = program.run([](WindowManager& wm) { return wm.spaceInfos(); });
    // Tuples put the display, ID, number and current flag of every space into one comparison. The
    // number is the position within the display and not the ID: spaces 2 and 4 of the upper left
    // display become 1 and 2.
    std::vector<std::tuple<std::string, std::uint64_t, std::int64_t, bool>> seen;
    for (const auto& space : spaces) seen.emplace_back(space.displayUUID, space.spaceID, space.number, space.isCurrent);
    EXPECT_EQ(seen, (std::vector<std::tuple<std::string, std::uint64_t, std::int64_t, bool>>{
                        {"L1L1L1L1-2", 2, 1, false},
                        {"L1L1L1L1-2", 4, 2, true},
                        {"L2L2L2L2-3", 3, 1, false},
                        {"RRRRRRRR-1", 1, 1, true}}));
}

TEST(Queries, SpacesCountShownWindowsOfTheirCanvasAndCarryStoredNames) {
    ManagerProgram program;
    auto tiled = program.place(11, 1, displayA);
    auto floating = program.place(12, 2, displayA);
    auto minimized = program.place(13, 4, displayA);
    auto hidden = program.place(14, 5, displayA);
    auto suspended = program.place(15, 6, displayA);
    const auto spaces = program.run([&](WindowManager& wm) {
        // One window for each state that could affect the count. Five are on the canvas; the
        // minimized, the hidden and the suspended one are left out, which leaves 2.
        floating->setFloating(true);
        minimized->minimized = true;
        hidden->hiddenByApp = true;
        suspended->nativeFullscreenSuspended = true;
        // Named by space ID. Space 2 has no canvas, so its name must reach the answer without one,
        // while unnamed space 1 reports no name at all.
        wm.desktopNames->setName("Mail", 2, DesktopNameSource::user);
        return wm.spaceInfos();
    });
    ASSERT_EQ(spaces.size(), 2u) << "user desktops only";
    EXPECT_EQ(spaces[0].spaceID, 1u);
    EXPECT_EQ(spaces[0].windowCount, 2) << "tiled and floating only";
    EXPECT_EQ(spaces[0].name, std::nullopt);
    EXPECT_EQ(spaces[1].spaceID, 2u);
    EXPECT_EQ(spaces[1].number, 1) << "numbers restart on every display";
    EXPECT_EQ(spaces[1].windowCount, 0) << "no canvas";
    EXPECT_EQ(spaces[1].name, std::optional<std::string>("Mail"));
}

// One canvas on display A with three windows, all tiled until a test changes them. `program` has
// to stay ahead of the window members, which are initialized from it.
struct CanvasQueries : ::testing::Test {
    ManagerProgram program;
    std::shared_ptr<ManagedWindow> first = program.place(11, 1, displayA);
    std::shared_ptr<ManagedWindow> second = program.place(12, 2, displayA);
    std::shared_ptr<ManagedWindow> floating = program.place(13, 4, displayA);

    std::vector<CanvasInfo> canvases() {
        return program.run([](WindowManager& wm) { return wm.canvasInfos(); });
    }
    // Looks a canvas up by space and does not rely on the order of the answer. The result refers
    // into `all`, so the vector must outlive it; callers that pass a temporary copy what they need
    // within the same statement.
    const CanvasInfo& canvasOf(const std::vector<CanvasInfo>& all, std::uint64_t space) {
        for (const auto& canvas : all)
            if (canvas.spaceID == space) return canvas;
        // Throwing ends the test with the missing space named, where a reference to nothing could
        // not be returned.
        throw std::runtime_error("no canvas " + std::to_string(space));
    }
};

TEST_F(CanvasQueries, ReportTiledAndFloatingWindowsOfConnectedDisplaysOnly) {
    program.run([&](WindowManager& wm) {
        floating->setFloating(true);
        second->canvasX = 716;
        // The requested 900 exceeds the learned maximum of 800, so the reported width is the
        // smaller of the two.
        second->requestedWidth = 900;
        second->maxMain = 800;
        first->lastManagedRect = Rect{8, 33, 700, 950};
        auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
        // Zero-based in the model: 1 points at window 12, which is then reported as focused with
        // index 2.
        canvas->focusedIndex = 1;
        canvas->setScrollOffset(120);
        // Stored although lanes are off, so the answer must ignore it.
        canvas->laneOf[11] = LaneID("top");
        wm.model.canvases[SpaceKey{"GONE", 9}] = std::make_shared<Canvas>(SpaceKey{"GONE", 9});
        // A second canvas on a connected display whose space is not the current one; it is listed
        // but not marked as current.
        wm.model.canvases[SpaceKey{displayA, 3}] = std::make_shared<Canvas>(SpaceKey{displayA, 3});
        return true;
    });
    const auto all = canvases();
    ASSERT_EQ(all.size(), 2u) << "the canvas of a display that is not connected is left out";
    const CanvasInfo& info = canvasOf(all, 1);
    EXPECT_TRUE(info.isCurrentSpace);
    EXPECT_FALSE(canvasOf(all, 3).isCurrentSpace);
    EXPECT_EQ(info.scrollOffset, 120);
    EXPECT_EQ(info.axis, "horizontal");
    EXPECT_FALSE(info.lanes || info.activeLaneID || info.verticalOffset) << "lanes are off";

    ASSERT_EQ(info.windows.size(), 2u);
    const WindowInfo& a = info.windows[0];
    EXPECT_EQ(a.windowID, 11u);
    EXPECT_EQ(a.app, "Editor");
    EXPECT_EQ(a.bundleID, std::optional<std::string>("com.example.editor"));
    EXPECT_EQ(a.title, "notes.md") << "read live";
    EXPECT_EQ(a.index, 1);
    EXPECT_FALSE(a.isFocused);
    EXPECT_EQ(a.frame, (RectDTO{8, 33, 700, 950}));
    EXPECT_EQ(a.laneID, std::nullopt) << "a lane entry counts only with lanes on";
    // Without a tile host the two host flags are absent rather than false; the stack ID is absent
    // because the window is in no stack.
    EXPECT_FALSE(a.emptyClipPinned || a.occlusionMuted || a.stackID);
    const WindowInfo& b = info.windows[1];
    EXPECT_EQ(b.index, 2);
    EXPECT_TRUE(b.isFocused);
    EXPECT_EQ(b.canvasX, 716);
    EXPECT_EQ(b.width, 800) << "clamped to the learned maximum";
    // Window 12 has no recorded rectangle and no host, so its frame is the default value and not a
    // missing field.
    EXPECT_EQ(b.frame, RectDTO{}) << "no frame recorded yet";

    ASSERT_EQ(info.floats.size(), 1u);
    const WindowInfo& f = info.floats[0];
    EXPECT_EQ(f.windowID, 13u);
    EXPECT_TRUE(f.isFloating);
    EXPECT_FALSE(f.isFocused);
    // The testing of optionals here is for presence. A float has no place in the row, so index,
    // position and width are left out and not set to 0.
    EXPECT_FALSE(f.index || f.canvasX || f.width);
}

TEST_F(CanvasQueries, FloatingFramesComeFromTheWindowServerOnlyUnderTheSamePid) {
    // 13 is unknown to the server, and 21 is listed under the editor, not under pid 999.
    RunningApp stranger;
    // The pid is what differs from the editor's. The server knows window number 21, but a matching
    // number alone must not be enough to accept its frame.
    stranger.pid = 999;
    auto impostor = ManagedWindow::create(stranger, AXElement{999, 1, 0}, 21, "", 700);
    program.run([&](WindowManager& wm) {
        for (const auto& window : {second, floating, impostor}) {
            window->setFloating(true);
            // A rectangle that matches none of the server's frames, so each result tells whether
            // it came from the server or from the record.
            window->lastManagedRect = Rect{1, 2, 3, 4};
        }
        wm.model.canvases.at(SpaceKey{displayA, 1})->windows.push_back(impostor);
        return true;
    });
    const auto listed = canvasOf(canvases(), 1).floats;
    // Floats keep the order of the canvas: 12, 13, then 21, which was appended last.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].frame, (RectDTO{800, 60, 700, 600})) << "window 12 as the server lists it";
    EXPECT_EQ(listed[1].frame, (RectDTO{1, 2, 3, 4}));
    EXPECT_EQ(listed[2].frame, (RectDTO{1, 2, 3, 4}));

    // With the whole list unavailable even window 12, which had the server's frame a moment ago,
    // goes back to its recorded rectangle.
    program.fault("graphics.windowList", {}, "null");
    EXPECT_EQ(canvasOf(canvases(), 1).floats[0].frame, (RectDTO{1, 2, 3, 4})) << "a failed list leaves the fallbacks";
}

TEST_F(CanvasQueries, TileHostsDecideFrameAndHostFields) {
    program.run([&](WindowManager& wm) {
        first->lastManagedRect = Rect{8, 33, 700, 950};
        second->lastManagedRect = Rect{716, 33, 700, 950};
        // This host is never admitted, so its presented rectangle must not be used as the frame.
        // Its flags are reported all the same: muted as set, pinned as false.
        TileHost& hosted = wm.model.tileHosts[11];
        hosted.space = 77;
        hosted.key = {displayA, 1};
        hosted.presented = Rect{10, 20, 30, 40};
        hosted.occlusionMuted = true;
        TileHost& admitted = wm.model.tileHosts[12];
        admitted.space = 78;
        admitted.key = {displayA, 1};
        // The negative width separates two ways of reading the rectangle. The expected x stays 10
        // and the width becomes 30; normalizing the whole rectangle would move x to -20.
        admitted.presented = Rect{10, 20, -30, 40};
        admitted.admitted = true;
        return true;
    });
    const auto info = canvasOf(canvases(), 1);
    EXPECT_EQ(info.windows[0].frame, (RectDTO{8, 33, 700, 950})) << "a host not yet admitted";
    EXPECT_EQ(info.windows[0].occlusionMuted, std::optional<bool>(true));
    EXPECT_EQ(info.windows[0].emptyClipPinned, std::optional<bool>(false));
    EXPECT_EQ(info.windows[1].frame, (RectDTO{10, 20, 30, 40})) << "the origin as stored, the size as a magnitude";
}

TEST_F(CanvasQueries, LanesOnReportLanesAndLaneIDs) {
    program.run([&](WindowManager& wm) {
        auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
        canvas->lanesEnabled = true;
        canvas->laneOrder = {LaneID("top"), LaneID("bottom")};
        // Membership comes from this map and the order of the lanes from laneOrder, so "bottom" is
        // the second lane, with index 1 and windows 12 and 13.
        canvas->laneOf = {{11, LaneID("top")}, {12, LaneID("bottom")}, {13, LaneID("bottom")}};
        canvas->verticalOffset = 40;
        return true;
    });
    const auto info = canvasOf(canvases(), 1);
    ASSERT_TRUE(info.lanes.has_value());
    ASSERT_EQ(info.lanes->size(), 2u);
    EXPECT_EQ((*info.lanes)[1].index, 1);
    EXPECT_EQ((*info.lanes)[1].windowIDs, (std::vector<std::uint32_t>{12, 13}));
    // Reported only when lanes are on; with lanes off the field is absent, whatever the canvas
    // stores.
    EXPECT_EQ(info.verticalOffset, std::optional<double>(40));
    EXPECT_TRUE(info.activeLaneID.has_value());
    EXPECT_EQ(info.windows[0].laneID, std::optional<std::string>("top"));
}

// Asks for both kinds of focus in one reply: the manager's own focused window and the one the
// system reports.
struct FocusQueries : ::testing::Test {
    ManagerProgram program;
    FocusedWindowReply reply() {
        return program.run([](WindowManager& wm) { return wm.focusedWindowReply(); });
    }
};

TEST_F(FocusQueries, TheManagedFocusIsOnTheDisplayUnderThePointer) {
    program.place(11, 1, displayA);
    program.place(12, 2, displayA);
    program.run([](WindowManager& wm) {
        // Index 1 in the model is window 12, which the reply numbers as 2.
        wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 1;
        return true;
    });
    program.world.state().pointer = Point{400, 400};
    auto answer = reply();
    ASSERT_TRUE(answer.window.has_value());
    EXPECT_EQ(answer.window->windowID, 12u);
    EXPECT_EQ(answer.window->index, 2);
    EXPECT_TRUE(answer.window->isFocused);
    EXPECT_EQ(answer.focusReadFailed, std::optional<bool>(false));
    // The system's focus is a separate field, so it is filled in here next to the managed window
    // and need not name the same one.
    EXPECT_TRUE(answer.systemFocusedWindowID.has_value());

    // The model is unchanged; moving the pointer to display B is enough to empty the managed part
    // of the reply.
    program.world.state().pointer = Point{2000, 400};
    EXPECT_FALSE(reply().window.has_value()) << "display B's desktop has no tiled window";
}

TEST_F(FocusQueries, SystemFocusReadsDegradeFieldByField) {
    // The steps build on one another within one world. First the application is readable but has
    // no focused window, which gives an empty ID and no failure.
    program.world.app(501)->focusedWindow.reset();
    auto none = reply();
    EXPECT_EQ(none.systemFocusedWindowID, std::nullopt);
    EXPECT_EQ(none.focusReadFailed, std::optional<bool>(false)) << "no focused window is not a failure";

    // Now the attribute read itself returns an error, and this is what turns the failure flag on.
    program.addFault(axFault("ax.copyAttribute", {{"attribute", "AXFocusedWindow"}}, "error:-25204"));
    EXPECT_EQ(reply().focusReadFailed, std::optional<bool>(true));

    // Without a frontmost application there is nothing to ask, which counts as a failed read and
    // not as an absence of focus.
    program.world.state().frontmost.reset();
    auto nobody = reply();
    EXPECT_EQ(nobody.systemFocusedWindowID, std::nullopt);
    EXPECT_EQ(nobody.focusReadFailed, std::optional<bool>(true));
}

}  // namespace
}  // namespace kestrune
