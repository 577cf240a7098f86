/*
 * Checks how a checkpoint changes when windows move, are reordered, are discarded or are cut out
 * of a canvas. Most tests build canvases, file them with holding(), apply one operation and then
 * compare windows, lanes, pending ids and the generation. The generation is the sign of a real
 * change: an operation that finds nothing to do must leave it alone. The last test works on a
 * single canvas and gets a trimmed copy back, with no checkpoint involved.
 */
#include <gtest/gtest.h>

#include "tests/KestruneRules/Recovery/CheckpointFixtures.hpp"

namespace kestrune::checkpoint_moves_tests {

using namespace fixtures;
// Window 2 leaves D:A for D:B, where no canvas exists yet. The source is set up so that each kind
// of lane occurs: one without the window, one sharing it and one holding nothing else.
TEST(CheckpointMoves, ConfirmMoveTakesTheRecordAlongAndCleansTheSourceLanes) {
    Canvas source = canvas("A", {1, 2});
    source.axis = Axis::vertical;
    source.windows[1].width = 321;
    Lane shared = lane("L1", {1, 2}, {"one"});  // 2 lies past the end of its bundles
    Lane alone = lane("L2", {2}, {"two"});
    shared.stacks = std::vector{stack("S", {1, 2})};
    // L0 never held window 2, L1 keeps window 1, and L2 becomes empty and is dropped, so three
    // lanes turn into two.
    source.board.lanes = {lane("L0", {1}), shared, alone};
    source.laneSelected = {{"L2", 2}, {"L1", 1}};
    source.groups = {{2, "G"}, {1, "G"}};
    source.selected = {2};
    source.activeLane = "L2";
    Checkpoint cp = holding({source});
    cp.pendingWindows = {2, 7};

    cp.confirmMove(2, desktop("D", "B", 1, 5));
    const Canvas& from = cp.canvases.at("D:A");
    EXPECT_EQ(windowIDs(from), IDs{1});
    ASSERT_EQ(from.board.lanes.size(), 2u);
    EXPECT_EQ(from.board.lanes[1].windowIDs, IDs{1});
    EXPECT_EQ(from.board.lanes[1].bundleIDs, (std::vector<std::optional<std::string>>{"one"}));
    EXPECT_EQ(from.board.lanes[1].stacks->at(0).windowIDs, (IDs{1, 2})) << "stacks are left stale";
    // The source selection still names the moved window; only the lane selection, the groups and
    // the active lane are cleaned.
    EXPECT_EQ(from.selected, IDs{2});
    EXPECT_EQ(from.laneSelected, (std::map<std::string, uint32_t>{{"L1", 1}}));
    EXPECT_EQ(from.groups, (std::map<uint32_t, std::string>{{1, "G"}}));
    // L2 was active and is gone, so the first remaining lane takes over. excludingWindows differs
    // here: it clears the active lane.
    EXPECT_EQ(from.activeLane, "L0");

    // The whole canvas is compared, so this also proves what does not travel: the new canvas takes
    // the source axis and the window record with its width of 321, but no lanes, groups or
    // selection.
    Canvas expected(desktop("D", "B", 1, 5), Axis::vertical);
    expected.windows = {source.windows[1]};
    EXPECT_EQ(cp.canvases.at("D:B"), expected);
    EXPECT_EQ(cp.pendingWindows, std::set<uint32_t>{7});
    EXPECT_EQ(cp.generation, 1u);
}

TEST(CheckpointMoves, ConfirmMoveAppendsToAnExistingDestinationAndUsesTheSmallestSourceKey) {
    Canvas a = canvas("A", {3});
    a.windows[0].width = 111;
    Canvas b = canvas("B", {3});
    b.windows[0].width = 222;
    Canvas dest = canvas("C", {3, 4});
    dest.desktop.id = 77;
    // Window 3 is saved in all three canvases with different widths. D:A is the smallest source
    // key, so its width of 111 wins although b is listed first, and the old entry in the
    // destination is replaced by one at the end.
    Checkpoint cp = holding({b, dest, a});
    cp.confirmMove(3, desktop("D", "C", 0, 99));
    const Canvas& got = cp.canvases.at("D:C");
    EXPECT_EQ(windowIDs(got), (IDs{4, 3}));
    EXPECT_EQ(got.windows[1].width, 111);
    EXPECT_EQ(got.desktop.id, 77u) << "an existing canvas keeps its own desktop";
    EXPECT_TRUE(cp.canvases.at("D:A").windows.empty());
    EXPECT_TRUE(cp.canvases.at("D:B").windows.empty());

    // Only the destination (or nobody) holds it: nothing changes.
    const Checkpoint was = cp;
    // The id is made pending again to show that a move without a source canvas does not clear it
    // either.
    cp.pendingWindows.insert(3);
    cp.confirmMove(3, desktop("D", "C"));
    cp.confirmMove(42, desktop("D", "C"));
    EXPECT_EQ(cp.generation, was.generation);
    EXPECT_TRUE(cp.pendingWindows.contains(3));
}

TEST(CheckpointMoves, ConfirmOrderRewritesEveryCanvasAroundFloatingWindows) {
    Canvas a = canvas("A", {1, 2, 3, 4});
    a.windows[1].floating = true;
    a.board.lanes = {lane("L", {1, 3, 4})};
    Canvas b = canvas("B", {4, 9, 1});
    Checkpoint cp = holding({a, b, canvas("C", {5, 6})});
    // Window 2 floats and keeps the second place, while the tiled 1, 3, 4 are refilled as 4, 3, 1.
    // The repeated 4 at the end has no effect. In D:B the unnamed 9 keeps its place and 4 already
    // precedes 1, so that canvas does not count as changed.
    cp.confirmOrder({4, 2, 3, 1, 4});
    EXPECT_EQ(windowIDs(cp.canvases.at("D:A")), (IDs{4, 2, 3, 1}));
    EXPECT_EQ(cp.canvases.at("D:A").board.lanes[0].windowIDs, (IDs{4, 3, 1}));
    EXPECT_EQ(windowIDs(cp.canvases.at("D:B")), (IDs{4, 9, 1}));
    EXPECT_EQ(windowIDs(cp.canvases.at("D:C")), (IDs{5, 6}));
    EXPECT_EQ(cp.generation, 1u) << "one canvas changed";

    // Orders naming no saved window, or the saved order itself, change nothing.
    const Checkpoint was = cp;
    cp.confirmOrder({70, 71});
    cp.confirmOrder({4, 3, 1});
    EXPECT_EQ(cp, was);
}

TEST(CheckpointMoves, DiscardWindowRemovesEveryTrace) {
    Canvas a = canvas("A", {1, 2});
    a.board.lanes = {lane("L", {1, 2})};
    Checkpoint cp = holding({a, canvas("B", {2})});
    cp.pendingWindows = {2, 5};
    cp.discardWindow(2);
    EXPECT_EQ(windowIDs(cp.canvases.at("D:A")), IDs{1});
    EXPECT_EQ(cp.canvases.at("D:A").board.lanes[0].windowIDs, IDs{1});
    EXPECT_TRUE(cp.canvases.at("D:B").windows.empty());
    EXPECT_EQ(cp.pendingWindows, std::set<uint32_t>{5});
    // Two canvases and the pending set changed, yet one discard raises the generation once.
    EXPECT_EQ(cp.generation, 1u);

    cp.discardWindow(5);  // pending only
    EXPECT_EQ(cp.generation, 2u);
    cp.discardWindow(6);  // nowhere
    EXPECT_EQ(cp.generation, 2u);
}

// Removing 2 and 4 exercises everything keyed by window, lane or stack. Pair is left with one
// window and disappears, Trio survives with 3 and 5, and the lane Only2 becomes empty and is
// dropped.
TEST(CheckpointMoves, ExcludingWindowsKeepsTheCanvasConsistent) {
    Canvas c = canvas("A", {1, 2, 3, 4, 5});
    Lane l1 = lane("L1", {1, 2, 3}, {"a"});
    Stack pair = stack("Pair", {1, 2}, {0.5, 0.5});
    Stack trio = stack("Trio", {3, 4, 5}, {0.2, 0.3});
    trio.nativeFullscreenWindowIDs = IDs{4, 5};
    l1.windowIDs = {1, 2, 3, 4, 5};
    l1.stacks = std::vector{pair, trio};
    Lane l2 = lane("L2", {6});
    l2.stacks = std::vector<Stack>{};
    c.board.lanes = {l1, lane("Only2", {2}), l2};
    c.laneSavedHeight = {{"L1", 1}, {"Only2", 2}};
    c.laneSelected = {{"L1", 2}, {"L2", 6}, {"Only2", 2}};
    c.stackWidth = {{"Pair", 300}, {"Trio", 400}};
    c.stackSelected = {{"Pair", 1}, {"Trio", 4}};
    c.stackSavedFraction = {{1, 0.5}, {2, 0.5}};
    c.groups = {{1, "G"}, {2, "G"}};
    c.selected = {2, 1};
    c.activeLane = "Only2";
    c.scrollOffset = 9;

    const Canvas got = c.excludingWindows({2, 4});
    EXPECT_EQ(windowIDs(got), (IDs{1, 3, 5}));
    ASSERT_EQ(got.board.lanes.size(), 2u);
    EXPECT_EQ(got.board.lanes[0].windowIDs, (IDs{1, 3, 5}));
    // Bundles are matched to windows by position. Only window 1 had one, so 3 and 5 are padded
    // with empty entries.
    EXPECT_EQ(got.board.lanes[0].bundleIDs, (std::vector<std::optional<std::string>>{"a", std::nullopt, std::nullopt}));
    // Window 4 takes the 0.3 at its position with it. Window 5 lay past the end of the fractions
    // and must not inherit that value, so it gets an unset one.
    Stack cutTrio = stack("Trio", {3, 5}, {0.2, std::nullopt});
    cutTrio.nativeFullscreenWindowIDs = IDs{5};
    EXPECT_EQ(got.board.lanes[0].stacks, std::optional(std::vector{cutTrio}));
    EXPECT_EQ(got.board.lanes[1], l2) << "untouched lane keeps its empty stack list";
    EXPECT_EQ(got.laneSavedHeight, (std::map<std::string, double>{{"L1", 1}}));
    // Lane L1 survives but its selected window 2 does not, so its entry goes as well.
    EXPECT_EQ(got.laneSelected, (std::map<std::string, uint32_t>{{"L2", 6}}));
    EXPECT_EQ(got.stackWidth, (std::map<std::string, double>{{"Trio", 400}}));
    EXPECT_TRUE(got.stackSelected.empty());
    // These fractions are keyed by window, not by stack, so window 1 keeps its value although Pair
    // is gone.
    EXPECT_EQ(got.stackSavedFraction, (std::map<uint32_t, std::optional<double>>{{1, 0.5}}));
    EXPECT_EQ(got.groups, (std::map<uint32_t, std::string>{{1, "G"}}));
    EXPECT_EQ(got.selected, IDs{1});
    EXPECT_FALSE(got.activeLane) << "not moved to another lane";
    EXPECT_EQ(got.scrollOffset, 9);

    // No saved window named: unchanged, even for ids found only in lanes or the selection.
    EXPECT_EQ(c.excludingWindows({6, 42}), c);
}

}  // namespace kestrune::checkpoint_moves_tests
