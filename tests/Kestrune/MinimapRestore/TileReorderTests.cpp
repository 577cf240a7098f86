/*
 * Checks what WindowManager::reorderTile does to a canvas's window list, its focus and the state
 * kept beside it. Each test starts a RestoreProgram, works on the canvas that withCanvas passes to
 * a lambda, packs it if the list or the lanes were changed, and calls reorderTile with two tile
 * indices. These indices count tiled windows, while canvas.windows also holds minimised and
 * suspended ones, so the same window can have a different place in each. Results are mostly
 * returned from the lambda and compared after it has ended.
 */
#include "tests/Kestrune/MinimapRestore/MinimapRestoreFixture.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <functional>
#include <tuple>

namespace kestrune {
namespace {

using Order = std::vector<WindowNumber>;

Order allWindows(const Canvas& canvas) {
    Order ids;
    for (const auto& w : canvas.windows) ids.push_back(w->windowID);
    return ids;
}

// The canvas holds 101 to 105 tiled and the minimised 201 third in its list.
struct ReorderCase {
    const char* name;
    std::function<void(Canvas&)> setUp;
    // Index among the tiled windows: with 201 third in the list, 103 is tile 2 but list entry 3.
    // It is signed so that a case can pass -1.
    std::int64_t from;
    // The tile index wanted after the moved window has been taken out: 0 to 3 turns 101 102 103
    // 104 105 into 102 103 104 101 105.
    std::int64_t to;
    bool moved;
    Order windows;
};

TEST(TileReorder, MovesATileInsideItsLaneWithItsGroup) {
    const LaneID top = LaneID::defaultLane();
    const LaneID bottom("bottom");
    const auto lanes = [=](Canvas& canvas) {
        canvas.lanesEnabled = true;
        canvas.laneOrder = {top, bottom};
        // The top lane's tiles are 101, 102 and 103, so moving 101 to index 4 stops at index 2,
        // the last place in its lane.
        for (WindowNumber id : {101u, 102u, 201u, 103u}) canvas.laneOf[id] = top;
        for (WindowNumber id : {104u, 105u}) canvas.laneOf[id] = bottom;
    };
    const ReorderCase cases[] = {
        {"a move to the same place", nullptr, 1, 1, false, {101, 102, 201, 103, 104, 105}},
        {"to the tiled count", nullptr, 0, 5, false, {101, 102, 201, 103, 104, 105}},
        {"from before the list", nullptr, -1, 2, false, {101, 102, 201, 103, 104, 105}},
        // The minimised window keeps its index in the list; only tiles move.
        {"forward past a minimised window", nullptr, 0, 3, true, {102, 103, 201, 104, 101, 105}},
        {"backward", nullptr, 4, 1, true, {101, 105, 201, 102, 103, 104}},
        {"a locked group moves whole",
         [](Canvas& canvas) {
             // Moving tile 1 takes both members out, which leaves 101 104 105, and the pair then
             // goes in at the end in its old inner order.
             canvas.groupOf[102] = GroupID("pair");
             canvas.groupOf[103] = GroupID("pair");
         },
         1, 4, true, {101, 104, 201, 105, 102, 103}},
        {"past its lane's end stays in its lane", lanes, 0, 4, true, {102, 103, 201, 101, 104, 105}},
    };
    for (const ReorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreProgram program;
        const auto result = program.withCanvas([&](WindowManager& wm, Canvas& canvas) {
            auto& windows = canvas.windows;
            // Brings the sixth entry, 201, to index 2 and shifts 103, 104 and 105 back by one, so
            // the minimised window lies between tiles.
            std::rotate(windows.begin() + 2, windows.begin() + 5, windows.end());
            if (c.setUp) c.setUp(canvas);
            // Packing comes after the reordering and setUp, so the move starts from a layout of
            // this case's own lanes and groups.
            pack(canvas, currentLayoutConfiguration(wm.settings()), wm.context().logger());
            const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
            // An order sharing no window with the strip: a move's rebase clears it.
            wm.refreshing.pendingArrangement[canvas.key] = {999};
            const bool moved = wm.reorderTile(canvas, *display, c.from, c.to, true, true, true, false);
            return std::tuple(moved, allWindows(canvas), wm.refreshing.pendingArrangement.count(canvas.key) == 1);
        });
        EXPECT_EQ(std::get<0>(result), c.moved);
        EXPECT_EQ(std::get<1>(result), c.windows);
        // The pending order is dropped exactly when something moved; a refused move must leave it
        // in place.
        EXPECT_EQ(std::get<2>(result), !c.moved);
    }
}

// A lane holding a window suspended for full screen is rearranged by columns:
// the suspended window keeps its column and a stack stays whole.
TEST(TileReorder, ASuspendedWindowKeepsItsColumnAndStacksStayTogether) {
    RestoreProgram program;
    // 102 in full screen, its display back on the Desktop it left.
    const SpaceId shown = program.onLane([&] { return program.world.state().displays[0].current; });
    program.onLane([&] {
        // The Desktop's id was read before this call, because it is needed afterwards to switch
        // the display back.
        program.world.setFullScreen(102, true);
        return program.world.switchDesktop(shown);
    });
    const auto result = program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        canvas.lanesEnabled = true;
        canvas.laneOrder = {LaneID::defaultLane()};
        for (const auto& w : canvas.windows) canvas.laneOf[w->windowID] = LaneID::defaultLane();
        for (const auto& w : canvas.windows)
            if (w->windowID == 102) w->nativeFullscreenSuspended = true;
        canvas.stackOf[104] = StackID("pair");
        canvas.stackOf[105] = StackID("pair");
        pack(canvas, currentLayoutConfiguration(wm.settings()), wm.context().logger());
        const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
        // Tiled: 101 103 104 105; 101 is dropped between the stacked two.
        const bool moved = wm.reorderTile(canvas, *display, 0, 2, true, true, true, false);
        // The suspended 102 is not among the tiled windows, so its column is checked separately
        // through index 1 of the full list.
        Order tiled;
        for (const auto& w : canvas.tiledWindows()) tiled.push_back(w->windowID);
        return std::tuple(moved, tiled, canvas.windows[1]->windowID);
    });
    EXPECT_TRUE(std::get<0>(result));
    // With 101 taken out, index 2 falls between 104 and 105. They share a column, so 101 lands
    // behind both instead of splitting them.
    EXPECT_EQ(std::get<1>(result), (Order{103, 104, 105, 101}));
    EXPECT_EQ(std::get<2>(result), 102u) << "the suspended window is still second";
}

// A user's move ends the Smart Strip claim of the whole group; an arrival keeps it.
TEST(TileReorder, OnlyAUsersMoveEndsTheSmartStripClaim) {
    for (const bool arrival : {false, true}) {
        SCOPED_TRACE(arrival);
        RestoreProgram program;
        const auto decided = program.withCanvas([&](WindowManager& wm, Canvas& canvas) {
            canvas.groupOf[102] = GroupID("pair");
            canvas.groupOf[103] = GroupID("pair");
            const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
            // Tile 1 is 102, and 103 comes along through the group. The last argument is what
            // separates an arrival from a user's move.
            wm.reorderTile(canvas, *display, 1, 4, true, true, true, arrival);
            return wm.smartStrips.smartRouteDecided;
        });
        // A window is in this set once its claim has ended, so a user's move adds both members and
        // an arrival adds neither.
        EXPECT_EQ(decided.contains(102), !arrival);
        EXPECT_EQ(decided.contains(103), !arrival);
        EXPECT_FALSE(decided.contains(101)) << "only the moved group";
    }
}

// A live drag: the model and focus follow, the screen and the settle target do not.
TEST(TileReorder, FocusFollowsAsAskedAndTheLayoutIsAppliedOnlyWhenAsked) {
    RestoreProgram program;
    const std::size_t first = program.journalSize();
    program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
        canvas.focusedIndex = 3;  // 104
        wm.drag.dragSettleTarget = 999;
        // The order becomes 102 103 104 105 101. Window 104 slides from index 3 to 2, so the focus
        // has to follow the window and not the number.
        EXPECT_TRUE(wm.reorderTile(canvas, *display, 0, 4, false, false, false, false));
        EXPECT_EQ(canvas.focusedWindow()->windowID, 104u) << "the focused window keeps the focus";
        // The first flag is now on: 102, at the front since the last move, goes to index 1 and
        // takes the focus.
        EXPECT_TRUE(wm.reorderTile(canvas, *display, 0, 1, true, false, false, false));
        EXPECT_EQ(canvas.focusedWindow()->windowID, 102u);
        EXPECT_EQ(wm.flowAnchorID(), 102u);
        EXPECT_EQ(wm.drag.dragSettleTarget, 999u);
        return true;
    });
    // Counting starts at the journal size taken at the beginning, so this covers both moves made
    // without applying the layout.
    EXPECT_EQ(program.count("ax.setAttribute", first), 0u);

    program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
        // Puts 102 back in front, this time with the layout applied, which also clears the settle
        // target.
        EXPECT_TRUE(wm.reorderTile(canvas, *display, 1, 0, true, true, true, false));
        EXPECT_EQ(wm.drag.dragSettleTarget, std::nullopt);
        return true;
    });
    EXPECT_GT(program.count("ax.setAttribute", first), 0u);
}

}  // namespace
}  // namespace kestrune
