/*
 * Checks how the manager reports broken layout rules and what it puts into the canvas snapshot
 * that describes a layout. The first tests run a full refresh and compare the violation counter,
 * the log and the direct query. The snapshot tests skip the refresh: they edit windows, canvases
 * and tile hosts in one `run`, then take a snapshot in a second `run` and check which optional
 * fields are filled. Window records are shared pointers, so a change made through a fixture member
 * is visible in the canvas that holds the same window.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(LayoutInvariants, TwoViolationsInOneRefreshCountTwoAndLogOneLine) {
    ManagerProgram program;
    // Windows the refresh never visits, each held by two canvases of a display that is gone.
    // The window server cannot be asked about single windows, so re-homing cannot find them gone.
    program.addFault(axFault("graphics.windowList", {{"options", "8"}}, "null"));
    program.run([&](WindowManager& wm) {
        auto app = wm.context().host().workspace().application(501);
        // Both windows go into both canvases, which gives four placements but two violations,
        // because a duplicate is counted once per window and not once per canvas.
        for (WindowNumber id : {98u, 99u}) {
            auto window = ManagedWindow::create(*app, AXElement{501, id, 0}, id, "", 700);
            for (SpaceId space : {8u, 9u}) {
                auto& canvas = wm.model.canvases[SpaceKey{"GONE", space}];
                // operator[] creates a null pointer for a new key, so window 98 creates the two
                // canvases and window 99 joins them. Replacing the canvas each time would drop 98
                // again.
                if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{"GONE", space});
                canvas->windows.push_back(window);
            }
        }
        wm.refresh(true, true, std::nullopt);
        return true;
    });
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.focus.layoutInvariantViolations; }), 2);
    // The counter rises by the number of violations, the log by one line per refresh that finds
    // some: 2 against 1 here.
    EXPECT_EQ(program.loggedCount("layout invariant violation(s): "), 1u);
    EXPECT_TRUE(program.logged("layout invariant violation(s): [duplicateWindow wid=98, duplicateWindow wid=99]"));

    // The query recomputes the list and leaves the counter alone; the check after it still reads
    // 2.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.layoutViolations(); }).size(), 2u)
        << "asking does not count";
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.focus.layoutInvariantViolations; }), 2);
}

TEST(LayoutInvariants, ACleanRefreshReportsNothing) {
    ManagerProgram program;
    program.run([](WindowManager& wm) {
        wm.refresh(true, true, std::nullopt);
        return true;
    });
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.layoutViolations(); }).empty());
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.focus.layoutInvariantViolations; }), 0);
    EXPECT_FALSE(program.logged("layout invariant violation(s)"));
}

// Three windows on one canvas of display A. `program` is declared first because the window members
// are initialized from it, in declaration order.
struct Snapshots : ::testing::Test {
    ManagerProgram program;
    std::shared_ptr<ManagedWindow> tiled = program.place(11, 1, displayA);
    std::shared_ptr<ManagedWindow> hosted = program.place(12, 2, displayA);
    std::shared_ptr<ManagedWindow> floating = program.place(13, 4, displayA);

    // `keys` is the set of spaces to treat as current: the snapshot is active when it contains the
    // canvas's key and inactive when it is empty. The canvas must exist, since `at` throws for an
    // unknown key.
    LayoutInvariant::CanvasSnapshot snapshot(const SpaceKey& key, std::set<SpaceKey> keys) {
        return program.run([&](WindowManager& wm) {
            const auto displays = DisplayInfo::all(wm.context().displayModel());
            // Maps display UUIDs to numeric IDs for connected displays only, so a canvas of any
            // other display finds no entry.
            std::map<std::string, std::uint32_t> ids;
            for (const auto& display : displays) ids[display.uuid] = display.displayID;
            return wm.invariantSnapshot(*wm.model.canvases.at(key), displays, ids, keys);
        });
    }
};

TEST_F(Snapshots, FramesComeFromHostsOrManagedRectsAndFloatsHaveNone) {
    program.run([&](WindowManager& wm) {
        tiled->lastManagedRect = Rect{8, 33, 700, 950};
        // A tiny rectangle unlike the host's, so that a frame taken from the wrong source shows up
        // in the comparison.
        hosted->lastManagedRect = Rect{0, 0, 1, 1};
        floating->setFloating(true);
        // The same rectangle as the tiled window has, which shows that floating alone is what
        // removes the frame.
        floating->lastManagedRect = Rect{8, 33, 700, 950};
        TileHost& host = wm.model.tileHosts[12];
        host.space = 77;
        host.key = {displayA, 1};
        // The clip spans x 100 to 900 and the presented rectangle x 0 to 800. They overlap from
        // 100 to 800, which gives the expected Rect{100, 0, 700, 600}.
        host.clip = Rect{100, 0, 800, 600};
        host.presented = Rect{0, 0, 800, 600};
        host.admitted = true;
        wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 1;
        return true;
    });
    const auto shot = snapshot({displayA, 1}, {{displayA, 1}});
    EXPECT_EQ(shot.canvasID, std::string(displayA) + ":1");
    EXPECT_EQ(shot.displayID, 1u);
    EXPECT_TRUE(shot.active);
    ASSERT_EQ(shot.windows.size(), 3u);
    EXPECT_EQ(shot.windows[0].frame, (std::optional<Rect>(Rect{8, 33, 700, 950})));
    EXPECT_EQ(shot.windows[1].frame, (std::optional<Rect>(Rect{100, 0, 700, 600}))) << "presented within its clip";
    EXPECT_TRUE(shot.windows[1].focused);
    EXPECT_EQ(shot.windows[2].frame, std::nullopt);
    EXPECT_FALSE(snapshot({displayA, 1}, {}).active);
}

TEST_F(Snapshots, ADisconnectedDisplayGivesIdZeroAndLanesOffGiveNoLaneFields) {
    program.run([&](WindowManager& wm) {
        auto& gone = wm.model.canvases[SpaceKey{"GONE", 9}];
        gone = std::make_shared<Canvas>(SpaceKey{"GONE", 9});
        gone->windows.push_back(tiled);
        auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
        // Lane and stack data is stored while lanesEnabled stays off, so the snapshot has to go by
        // the switch and not by whether the maps hold anything.
        canvas->laneOrder = {LaneID("top"), LaneID("bottom")};
        canvas->laneOf[11] = LaneID("bottom");
        canvas->stackOf[11] = StackID("s");
        return true;
    });
    EXPECT_EQ(snapshot({"GONE", 9}, {}).displayID, 0u);
    auto plain = snapshot({displayA, 1}, {});
    EXPECT_FALSE(plain.laneOrder || plain.laneMembers || plain.focusedLaneBand || plain.stacks || plain.managedOrder ||
                 plain.groups);

    // A single group entry is enough to bring in the managed order and the groups, even with lanes
    // off. The order lists all three windows, the group only its member 12.
    program.run([&](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{displayA, 1})->groupOf[12] = GroupID("g");
        return true;
    });
    auto grouped = snapshot({displayA, 1}, {});
    EXPECT_EQ(grouped.managedOrder, (std::optional<std::vector<std::uint32_t>>({11, 12, 13})));
    EXPECT_EQ(grouped.groups, (std::optional<LayoutInvariant::Members>({{"g", {12}}})));
    EXPECT_FALSE(grouped.laneOrder || grouped.stacks);
}

TEST_F(Snapshots, LanesOnListMembersStacksAndTheFocusedBand) {
    program.run([&](WindowManager& wm) {
        // Here the window is minimized and not floating. It keeps its lane entry below, yet drops
        // out of the managed order.
        floating->minimized = true;
        auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
        canvas->lanesEnabled = true;
        canvas->laneOrder = {LaneID("top"), LaneID("bottom")};
        canvas->laneOf = {{11, LaneID("top")}, {12, LaneID("bottom")}, {13, LaneID("bottom")}};
        canvas->stackOf[12] = StackID("s");
        return true;
    });
    const auto shot = snapshot({displayA, 1}, {{displayA, 1}});
    EXPECT_EQ(shot.laneOrder, (std::optional<std::vector<std::string>>({"top", "bottom"})));
    ASSERT_TRUE(shot.laneMembers.has_value());
    EXPECT_EQ(shot.laneMembers->at("top"), (std::vector<std::uint32_t>{11}));
    EXPECT_EQ(shot.managedOrder, (std::optional<std::vector<std::uint32_t>>({11, 12})))
        << "a minimized window is out of the managed order";
    EXPECT_EQ(shot.stacks, (std::optional<LayoutInvariant::Members>({{"s", {12}}})));
    EXPECT_TRUE(shot.focusedLaneBand.has_value());
}

}  // namespace
}  // namespace kestrune
