#include <gtest/gtest.h>

#include "tests/KestruneRules/Recovery/CheckpointFixtures.hpp"

namespace kestrune::checkpoint_edits_tests {

using namespace fixtures;
TEST(CheckpointEdits, EqualRecordsChangeNothing) {
    Checkpoint cp = holding({canvas("U", {1, 2})});
    const Checkpoint was = cp;
    Canvas live = canvas("U", {1, 2});
    live.scrollOffset = 77;  // differs from the saved canvas, but not between the records
    cp.applyEdits(live, live);
    EXPECT_EQ(cp, was);
}

TEST(CheckpointEdits, WindowFieldsAreCarriedFromTheSameProcessOnly) {
    Checkpoint cp = holding({canvas("U", {1, 2, 3, 4, 5})});
    const Canvas before = canvas("U", {1, 2, 3, 4, 6});
    Canvas after = before;
    after.windows[0].width = 700;  // carries savedWidth and autoStretched along
    after.windows[0].autoStretched = true;
    after.windows[1].autoStretched = true;  // alone: not carried
    after.windows[2].width = 800;
    after.windows[2].pid = 999;  // another process: left as saved
    after.windows[3].floating = true;
    after.windows[3].floatFrame = Rect{1, 2, 3, 4};
    after.groups = {{4, "G"}};
    cp.applyEdits(before, after);
    const auto& w = cp.canvases.at("D:U").windows;
    EXPECT_EQ(w[0].width, 700);
    EXPECT_TRUE(w[0].autoStretched);
    EXPECT_FALSE(w[1].autoStretched);
    EXPECT_EQ(w[2].width, 500);
    EXPECT_TRUE(w[3].floating);
    EXPECT_EQ(w[3].floatFrame, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(cp.canvases.at("D:U").groups, (std::map<uint32_t, std::string>{{4, "G"}}));
    EXPECT_EQ(cp.generation, 1u);

    // A group removed by the edit goes; a window missing from one record is skipped.
    Canvas ungrouped = after;
    ungrouped.groups.clear();
    ungrouped.windows.erase(ungrouped.windows.begin());
    Canvas grouped = after;
    grouped.windows[0].width = 100;
    cp.applyEdits(grouped, ungrouped);
    EXPECT_TRUE(cp.canvases.at("D:U").groups.empty());
    EXPECT_EQ(cp.canvases.at("D:U").windows[0].width, 700);
    EXPECT_EQ(cp.generation, 2u);
}

TEST(CheckpointEdits, ReorderFollowsIntoLanesAndStacks) {
    // Saved A B C D (1 2 3 4), A not live; E (5) live but not saved.
    Canvas saved = canvas("U", {1, 2, 3, 4});
    Lane l = lane("L", {2, 1, 4}, {"b", "a"});
    l.stacks = std::vector{stack("S", {2, 4}, {0.3, 0.7}), stack("T", {1, 9})};
    saved.board.lanes = {l};
    Checkpoint cp = holding({saved});
    const Canvas before = canvas("U", {2, 3, 5, 4});
    const Canvas after = canvas("U", {4, 5, 3, 2});
    cp.applyEdits(before, after);
    const Canvas& got = cp.canvases.at("D:U");
    EXPECT_EQ(windowIDs(got), (IDs{1, 4, 3, 2}));
    const Lane& gotLane = got.board.lanes.at(0);
    EXPECT_EQ(gotLane.windowIDs, (IDs{4, 1, 2}));
    EXPECT_EQ(gotLane.bundleIDs, (std::vector<std::optional<std::string>>{std::nullopt, "a", "b"}));
    ASSERT_TRUE(gotLane.stacks);
    // Stacks re-sorted by their first window's place in the lane.
    EXPECT_EQ(gotLane.stacks->at(0), stack("S", {4, 2}, {0.7, 0.3}));
    EXPECT_EQ(gotLane.stacks->at(1), stack("T", {1, 9}, {std::nullopt, std::nullopt}));
    EXPECT_EQ(cp.generation, 1u);
}

TEST(CheckpointEdits, OtherDesktopsTakeWindowChangesAndSettingsOnlyWhenHoldingEveryWindow) {
    Canvas partial = canvas("P", {2, 8});
    partial.board.lanes = {lane("L", {2})};
    Canvas whole = canvas("W", {1, 2});
    whole.board.lanes = {lane("L", {1, 2}), lane("M", {8})};
    Checkpoint cp = holding({canvas("U", {1, 2}), partial, whole, canvas("N", {7})});
    Canvas before = canvas("U", {1, 2});
    before.board.lanes = {lane("L", {1, 2}), lane("M", {})};
    Canvas after = before;
    after.windows[1].width = 640;
    after.scrollOffset = 30;
    after.board.lanes[0].name = "Renamed";
    after.board.lanes[1].name = "Other";
    cp.applyEdits(before, after);
    EXPECT_EQ(cp.canvases.at("D:P").windows[0].width, 640);
    EXPECT_EQ(cp.canvases.at("D:P").scrollOffset, 0);
    EXPECT_FALSE(cp.canvases.at("D:P").board.lanes[0].name);
    EXPECT_EQ(cp.canvases.at("D:W").windows[1].width, 640);
    EXPECT_EQ(cp.canvases.at("D:W").scrollOffset, 30);
    EXPECT_EQ(cp.canvases.at("D:W").board.lanes[0].name, "Renamed");
    EXPECT_FALSE(cp.canvases.at("D:W").board.lanes[1].name) << "lane M shares no window";
    EXPECT_EQ(cp.canvases.at("D:N"), canvas("N", {7}));
    EXPECT_EQ(cp.generation, 1u);
}

TEST(CheckpointEdits, CanvasSettingsMergeWithoutAddingWhatIsNotSaved) {
    Canvas saved = canvas("U", {1, 2, 3});
    Lane l1 = lane("L1", {1});
    l1.nameSource = "auto";
    saved.board.lanes = {l1, lane("L2", {2}), lane("L3", {3})};
    saved.stackWidth = {{"S", 300}};
    saved.laneSelected = {{"L1", 1}, {"L2", 2}};
    saved.selected = {3};
    Checkpoint cp = holding({saved});

    Canvas before = canvas("U", {1, 2});
    before.board.lanes = {lane("L1", {1}), lane("L2", {2})};
    before.laneSelected = {{"L1", 1}, {"L2", 2}};
    Canvas after = before;
    after.board.lanes = {lane("L2", {2}), lane("L1", {1})};
    after.board.lanes[1].name = "Named";
    after.board.lanes[1].heightFraction = 0.4;
    after.verticalOffset = 12;
    after.laneSelected = {{"L1", 4}};
    after.stackWidth = {{"S", 320}, {"T", 99}};
    after.stackSavedFraction = {{2, 0.25}, {42, 0.5}};
    after.selected = {2, 42};
    after.activeLane = "L2";
    cp.applyEdits(before, after);

    const Canvas& got = cp.canvases.at("D:U");
    std::vector<std::string> laneOrder;
    for (const auto& l : got.board.lanes) laneOrder.push_back(l.id);
    EXPECT_EQ(laneOrder, (std::vector<std::string>{"L2", "L1", "L3"}));
    EXPECT_EQ(got.board.lanes[1].name, "Named");
    EXPECT_EQ(got.board.lanes[1].nameSource, "auto");
    EXPECT_EQ(got.board.lanes[1].heightFraction, 0.4);
    EXPECT_EQ(got.verticalOffset, 12);
    EXPECT_EQ(got.laneSelected, (std::map<std::string, uint32_t>{{"L1", 4}, {"L2", 2}}));
    EXPECT_EQ(got.stackWidth, (std::map<std::string, double>{{"S", 320}}));
    EXPECT_EQ(got.stackSavedFraction, (std::map<uint32_t, std::optional<double>>{{2, 0.25}}));
    EXPECT_EQ(got.selected, IDs{2});
    EXPECT_EQ(got.activeLane, "L2");
    EXPECT_EQ(cp.generation, 1u);
}

// Lane membership: windows A..F are 1..6, X (9) is saved but not live.
struct MembershipCase {
    const char* what;
    std::vector<Lane> saved;
    std::vector<Lane> before;
    std::vector<Lane> after;
    std::vector<Lane> expected;
    std::optional<std::string> activeBefore = std::nullopt;
    std::optional<std::string> activeAfter = std::nullopt;
};

Lane withStacks(Lane l, std::vector<Stack> stacks) {
    l.stacks = std::move(stacks);
    return l;
}

std::vector<std::optional<std::string>> noBundles(std::size_t n) { return std::vector<std::optional<std::string>>(n); }

TEST(CheckpointEdits, LaneMembershipRebuild) {
    Lane lane9 = lane("9", {4, 3});
    lane9.name = "Nine";
    lane9.nameSource = "user";
    lane9.scrollOffset = 14;
    lane9.heightFraction = 0.5;
    lane9.centeringMode = "edgePacked";
    Lane added9 = lane("9", {3}, noBundles(1));
    added9.name = "Nine";
    added9.scrollOffset = 14;
    added9.heightFraction = 0.5;
    added9.centeringMode = "edgePacked";

    const std::vector<MembershipCase> cases = {
        {"resize only: lanes untouched",
         {lane("1", {1, 2})}, {lane("1", {1, 2})}, {lane("1", {1, 2}), lane("2", {})}, {lane("1", {1, 2})}},
        {"same lane, new order: not moved, left to the reorder",
         {lane("1", {1, 9, 2, 3})}, {lane("1", {1, 2, 3})}, {lane("1", {1, 3, 2})}, {lane("1", {1, 9, 2, 3})}},
        {"into another lane, after the window it follows",
         {lane("1", {1, 9, 3}), lane("2", {4, 5})}, {lane("1", {1, 3}), lane("2", {4, 5})},
         {lane("1", {1}), lane("2", {4, 3, 5})},
         {lane("1", {1, 9}, noBundles(2)), lane("2", {4, 3, 5}, noBundles(3))}},
        {"nearest preceding window the saved lane holds",
         {lane("1", {1, 9, 3}), lane("2", {4, 6})}, {lane("1", {1, 3}), lane("2", {4, 5})},
         {lane("1", {1}), lane("2", {4, 5, 3})},
         {lane("1", {1, 9}, noBundles(2)), lane("2", {4, 3, 6}, noBundles(3))}},
        {"into a lane the checkpoint lacks", {lane("1", {1, 3})}, {lane("1", {1, 3})},
         {lane("1", {1}), lane9}, {lane("1", {1}, noBundles(1)), added9}},
        {"only window of the active lane leaves", {lane("1", {1}), lane("3", {3})},
         {lane("1", {1}), lane("3", {3})}, {lane("1", {1, 3})}, {lane("1", {1, 3}, noBundles(2))}, "3", "1"},
        {"stacking B under A",
         {lane("1", {1, 2, 3})}, {lane("1", {1, 2, 3})},
         {withStacks(lane("1", {1, 2, 3}), {stack("S", {1, 2}, {0.4, 0.6})})},
         {withStacks(lane("1", {1, 2, 3}, noBundles(3)), {stack("S", {1, 2}, {0.4, 0.6})})}},
        {"saved-only stack survives, a live one is replaced",
         {withStacks(lane("1", {9, 8, 1, 2, 3}), {stack("Old", {9, 8}), stack("Live", {2, 3})})},
         {withStacks(lane("1", {1, 2, 3}), {stack("Live", {2, 3})})},
         {withStacks(lane("1", {1, 2, 3}), {stack("New", {1, 2})})},
         {withStacks(lane("1", {1, 2, 3, 9, 8}, noBundles(5)), {stack("Old", {9, 8}), stack("New", {1, 2}, {{}, {}})})}},
        {"after stack cut to the saved windows, or dropped",
         {lane("1", {1, 2}), lane("2", {4})}, {lane("1", {1, 2}), lane("2", {4})},
         {withStacks(lane("1", {1, 2, 5}), {stack("S", {1, 5, 2}, {0.2, 0.3, 0.5})}),
          withStacks(lane("2", {4, 6}), {stack("T", {4, 6})})},
         {withStacks(lane("1", {1, 2}, noBundles(2)), {stack("S", {1, 2}, {0.2, 0.5})}), lane("2", {4}, noBundles(1))}},
        {"a moved window keeps the saved lane's absent bundle",
         {lane("1", {1, 3}, {"a"}), lane("2", {4}, {"d"})}, {lane("1", {1, 3}), lane("2", {4})},
         {lane("1", {1}), lane("2", {4, 3}, {"d", "c"})},
         {lane("1", {1}, {"a"}), lane("2", {4, 3}, {"d", std::nullopt})}},
    };
    for (const auto& c : cases) {
        Canvas saved = canvas("U", {1, 2, 3, 4, 9});
        saved.board.lanes = c.saved;
        saved.activeLane = c.activeBefore;
        saved.laneSelected = {{"3", 3}};
        for (const auto& l : c.saved) saved.laneSavedHeight[l.id] = 100;
        Checkpoint cp = holding({saved});
        Canvas before = canvas("U", {1, 2, 3, 4});
        before.board.lanes = c.before;
        Canvas after = before;
        after.board.lanes = c.after;
        // Windows 5 and 6 are live but not saved.
        before.windows.push_back(window(5));
        after.windows.push_back(window(5));
        cp.applyEdits(before, after);
        const Canvas& got = cp.canvases.at("D:U");
        EXPECT_EQ(got.board.lanes, c.expected) << c.what;
        EXPECT_EQ(got.activeLane, c.activeAfter) << c.what;
        const bool laneThreeGone = c.activeBefore.has_value();
        EXPECT_EQ(got.laneSelected.contains("3"), !laneThreeGone) << c.what;
        EXPECT_EQ(got.laneSavedHeight, saved.laneSavedHeight) << c.what;
    }
}

}  // namespace kestrune::checkpoint_edits_tests
