/*
 * Checks the read-only views the canvas derives from its window list and its lane, stack and group
 * maps, and some operations built on them: revealing a stack member, leaving groups, and the round
 * trip through a GroupBoard. Which windows a view returns depends on their class (tiled, floating,
 * hidden or minimized) and on whether lanes are enabled. The tests set up entries with the
 * fixture's helpers, then often edit the maps directly between checks to reach states such as
 * stale memory or a stale frame.
 */
#include "CanvasFixture.hpp"

namespace kestrune::testing {
namespace {

using V = std::vector<std::uint32_t>;

class CanvasViews : public CanvasFixture {
protected:
    // Shared by the navigation and stack arrival tests. The gap of 8 enters the member positions
    // worked out in the stack frame test.
    StripLayout::Configuration configuration{.innerGap = 8, .minVisibleMain = 40};
};

// Windows 1 to 4 all have an entry for lane A, yet the views differ: windowsInLane drops hidden 3
// and minimized 4, while laneMembers drops only 4. Lane E is in the order but has no windows, so
// it is not occupied and yields the same empty results as an unknown lane.
TEST_F(CanvasViews, LaneStackAndColumnViewsFilterByClassAndEntry) {
    add(1);
    add(2);
    add(3, {.hidden = true});
    add(4, {.minimized = true});
    add(5);
    add(6);
    lanes({{"A", {1, 2, 3, 4}}, {"B", {5, 6}}, {"E", {}}});
    stack("s", {1, 2, 3});
    EXPECT_EQ(ids(canvas->windowsInLane(LaneID("A"))), (V{1, 2}));
    EXPECT_EQ(ids(canvas->laneMembers(LaneID("A"))), (V{1, 2, 3}));
    EXPECT_EQ(ids(canvas->windowsInStack(StackID("s"))), (V{1, 2}));
    EXPECT_EQ(canvas->occupiedLanes(), (std::vector<LaneID>{LaneID("A"), LaneID("B")}));
    EXPECT_EQ(canvas->columns(LaneID("A")), (StackEdit::Columns{{1, 2}}));
    EXPECT_EQ(canvas->columns(LaneID("B")), (StackEdit::Columns{{5}, {6}}));
    for (const char* unknown : {"E", "gone"}) {
        EXPECT_TRUE(canvas->windowsInLane(LaneID(unknown)).empty()) << unknown;
        EXPECT_TRUE(canvas->columns(LaneID(unknown)).empty()) << unknown;
    }
    EXPECT_TRUE(canvas->windowsInStack(StackID("gone")).empty());

    // Lanes off: the whole tiled list, whatever lane is asked for.
    canvas->lanesEnabled = false;
    // The stack still forms one column with lanes off; only the filter by lane is gone.
    EXPECT_EQ(canvas->columns(LaneID("gone")), (StackEdit::Columns{{1, 2}, {5}, {6}}));
}

// A lane's start index is its offset in the tiled list, so an index inside a strip can be turned
// into one for the whole canvas by adding it.
TEST_F(CanvasViews, LaneStartIndexAndStripContaining) {
    addAll({1, 2, 3, 4});
    add(9, {.floating = true});
    EXPECT_EQ(canvas->laneStartIndex(LaneID("B")), 0);  // lanes off

    lanes({{"A", {1, 2}}});
    canvas->laneOf[3] = canvas->laneOf[4] = LaneID("A");
    EXPECT_EQ(canvas->laneStartIndex(LaneID("A")), 0);  // one lane: the whole list
    auto strip = canvas->stripContaining(3);
    EXPECT_EQ(ids(strip.windows), (V{1, 2, 3, 4}));
    EXPECT_EQ(strip.startIndex, 0);

    // With two windows in A and two in B, the starts are 0 and 2. The empty lane E gets 4, which
    // shows that floating 9 is not counted although it has an entry for B.
    canvas->laneOrder = {LaneID("A"), LaneID("B"), LaneID("E")};
    canvas->laneOf[3] = canvas->laneOf[4] = LaneID("B");
    canvas->laneOf[9] = LaneID("B");
    EXPECT_EQ(canvas->laneStartIndex(LaneID("A")), 0);
    EXPECT_EQ(canvas->laneStartIndex(LaneID("B")), 2);
    EXPECT_EQ(canvas->laneStartIndex(LaneID("E")), 4);  // after the last tiled window
    strip = canvas->stripContaining(4);
    EXPECT_EQ(ids(strip.windows), (V{3, 4}));
    EXPECT_EQ(strip.startIndex, 2);
    strip = canvas->stripContaining(9);  // not tiled: only its lane entry counts
    EXPECT_EQ(ids(strip.windows), (V{3, 4}));
    // An id without a lane entry falls back to the whole tiled list from index 0, not to an empty
    // strip.
    strip = canvas->stripContaining(77);
    EXPECT_EQ(ids(strip.windows), (V{1, 2, 3, 4}));
    EXPECT_EQ(strip.startIndex, 0);
}

// Hidden 2 and floating 3 take up no tiled index, so window 4, fourth in the list, has index 1.
TEST_F(CanvasViews, TiledIndexComparesRecordsByIdentity) {
    add(1);
    add(2, {.hidden = true});
    add(3, {.floating = true});
    add(4);
    EXPECT_EQ(canvas->tiledIndex(window(4)), 1);
    EXPECT_EQ(canvas->tiledIndex(window(2)), std::nullopt);
    EXPECT_EQ(canvas->tiledIndex(window(3)), std::nullopt);
    EXPECT_EQ(canvas->tiledIndex(makeWindow(4)), std::nullopt);  // same number, another record
    EXPECT_EQ(canvas->tiledIndex(nullptr), std::nullopt);
}

// The slot of stack s shows one member, picked in this order: the focused window if it is in the
// stack, then the remembered selection if it is still a member, then the first member.
TEST_F(CanvasViews, NavigationOrderCollapsesEachStackToOneSlotAtItsFirstMember) {
    addAll({1, 2, 3, 4, 5});
    lanes({{"A", {1, 2, 3, 4, 5}}});
    stack("s", {2, 3, 4});
    focus(3);
    EXPECT_EQ(ids(canvas->navigationOrder(configuration)), (V{1, 3, 5}));

    focus(5);  // unfocused stack without memory or frame: its first member
    EXPECT_EQ(ids(canvas->navigationOrder(configuration)), (V{1, 2, 5}));
    canvas->stackSelected[StackID("s")] = 4;
    EXPECT_EQ(ids(canvas->navigationOrder(configuration)), (V{1, 4, 5}));
    canvas->stackSelected[StackID("s")] = 1;  // left the stack: no memory
    EXPECT_EQ(ids(canvas->navigationOrder(configuration)), (V{1, 2, 5}));

    // Lanes off: stacks are not collapsed.
    canvas->lanesEnabled = false;
    EXPECT_EQ(ids(canvas->navigationOrder(configuration)), (V{1, 2, 3, 4, 5}));
}

// The active lane follows the focus: window 4 is in B, so the windows of A are left out.
TEST_F(CanvasViews, NavigationOrderWalksOnlyTheActiveLaneWhenThereAreSeveral) {
    addAll({1, 2, 3, 4});
    lanes({{"A", {1, 2}}, {"B", {3, 4}}});
    focus(4);
    EXPECT_EQ(ids(canvas->navigationOrder(configuration)), (V{3, 4}));
}

// A usable frame takes precedence over the remembered selection, so arrival lands on a member that
// can be seen. Without one, the memory answers alone, and with neither the result is null.
TEST_F(CanvasViews, StackArrivalMemberReadsTheFrameOnlyWhenItMatchesTheMembers) {
    addAll({1, 2, 3});
    lanes({{"A", {1, 2, 3}}});
    stack("s", {1, 2, 3});
    const auto members = canvas->windowsInStack(StackID("s"));
    const StackID s("s");

    // No frame, no memory: absent.
    EXPECT_EQ(canvas->stackArrivalMember(s, members, configuration), nullptr);
    canvas->stackSelected[s] = 3;
    EXPECT_EQ(canvas->stackArrivalMember(s, members, configuration), window(3));

    // A column of 400 scrolled to the top shows members 0 and 1 only; the
    // remembered third is not visible, so the nearest visible one answers.
    canvas->stackFrames[s] = StackFrame{.box = Rect(0, 0, 600, 400),
                                        .viewport = Rect(0, 0, 600, 400),
                                        .tops = {},
                                        .heights = {200, 184, 300},
                                        .visible = {}};
    EXPECT_EQ(canvas->stackArrivalMember(s, members, configuration), window(2));

    // A stale frame (two heights for three members) is ignored.
    canvas->stackFrames[s].heights = {200, 184};
    // Heights are matched to members by position, so a count that differs makes the frame unusable
    // and the remembered 3 answers again.
    EXPECT_EQ(canvas->stackArrivalMember(s, members, configuration), window(3));
}

// Window 2 is revealed when focus enters its stack from elsewhere, and the manual reveal owner is
// cleared with it. A move within the stack, here from 1 to 2, changes neither field.
TEST_F(CanvasViews, RevealFocusedStackMember) {
    addAll({1, 2, 3, 4});
    lanes({{"A", {1, 2, 3, 4}}});
    stack("s", {1, 2});
    stack("t", {3, 4});
    canvas->stackManualRevealOwner = StackID("t");
    focus(2);

    canvas->revealFocusedStackMember(1);  // inside one stack
    EXPECT_EQ(canvas->stackRevealed, std::nullopt);
    EXPECT_EQ(canvas->stackManualRevealOwner, StackID("t"));

    // No previous window, one in another stack and an unknown id all count as coming from outside.
    for (std::optional<std::uint32_t> previous : {std::optional<std::uint32_t>(), std::optional<std::uint32_t>(3),
                                                  std::optional<std::uint32_t>(99)}) {
        // Both fields are put back on each pass; otherwise the result of the first would satisfy
        // the checks of the next two.
        canvas->stackRevealed.reset();
        canvas->stackManualRevealOwner = StackID("t");
        canvas->revealFocusedStackMember(previous);
        EXPECT_EQ(canvas->stackRevealed, 2u);
        EXPECT_EQ(canvas->stackManualRevealOwner, std::nullopt);
    }

    canvas->stackRevealed.reset();
    canvas->lanesEnabled = false;
    canvas->revealFocusedStackMember(std::nullopt);
    EXPECT_EQ(canvas->stackRevealed, std::nullopt);
}

// Minimized 2 still counts as a member, so group g is complete. Group h has two entries, but 77 is
// not on the canvas, which leaves one real member and an empty result for 3 and 77 alike. Window 5
// has no entry at all.
TEST_F(CanvasViews, GroupMembersNeedTwoMembersOnTheCanvas) {
    add(1);
    add(2, {.minimized = true});
    add(3);
    group("g", {1, 2});
    group("h", {3, 77});
    EXPECT_EQ(ids(canvas->groupMembers(1)), (V{1, 2}));
    EXPECT_EQ(ids(canvas->groupMembers(2)), (V{1, 2}));
    EXPECT_TRUE(canvas->groupMembers(3).empty());
    EXPECT_TRUE(canvas->groupMembers(77).empty());
    EXPECT_TRUE(canvas->groupMembers(5).empty());
}

// Taking 1 and 3 out leaves 2 alone in g, but 4 and 5 still form h. With false the entry of 2 goes
// as well; with true it stays.
TEST_F(CanvasViews, RemoveFromGroupsDissolvesOrKeepsLoneMembers) {
    addAll({1, 2, 3, 4, 5});
    group("g", {1, 2});
    group("h", {3, 4, 5});
    // This is a copy, so the second half can start again from the same groups after the first call
    // has changed the map.
    const auto initial = canvas->groupOf;
    canvas->soloStretched = {1, 2, 3, 4};

    canvas->removeFromGroups({1, 3}, false);
    EXPECT_EQ(canvas->groupOf, (WindowGroups::GroupMap{{4, GroupID("h")}, {5, GroupID("h")}}));
    EXPECT_EQ(canvas->soloStretched, (std::set<std::uint32_t>{4}));

    canvas->groupOf = initial;
    canvas->soloStretched = {1, 2, 3, 4};
    canvas->removeFromGroups({1, 3}, true);
    EXPECT_EQ(canvas->groupOf,
              (WindowGroups::GroupMap{{2, GroupID("g")}, {4, GroupID("h")}, {5, GroupID("h")}}));
    EXPECT_EQ(canvas->soloStretched, (std::set<std::uint32_t>{4}));  // 2 still leaves it

    canvas->removeFromGroups({99}, false);
    EXPECT_EQ(canvas->soloStretched, (std::set<std::uint32_t>{4}));
}

// The board lists the full order in backing, and separates the ids into managed ones and suspended
// ones, where hidden 3 belongs.
TEST_F(CanvasViews, GroupBoardRoundTripReordersAndMovesFocusWithItsWindow) {
    add(1);
    add(2);
    add(3, {.hidden = true});
    add(4);
    group("g", {1, 4});
    focus(4);
    GroupBoard board = canvas->groupBoard();
    EXPECT_EQ(board.backing, (V{1, 2, 3, 4}));
    EXPECT_EQ(board.managed, (std::set<std::uint32_t>{1, 2, 4}));
    EXPECT_EQ(board.suspended, (std::set<std::uint32_t>{3}));
    EXPECT_EQ(board.focused, 4u);

    board.backing = {1, 4, 2};  // 3 missing: it goes after those present
    board.laneOf = {{1, LaneID("A")}};
    canvas->applyGroupBoard(board);
    EXPECT_EQ(order(), (V{1, 4, 2, 3}));
    EXPECT_EQ(canvas->laneOf, (std::map<std::uint32_t, LaneID>{{1, LaneID("A")}}));
    // Window 4 was third among the tiled windows 1, 2, 4 and is second in 1, 4, 2. The focused
    // index has to go from 2 to 1 to stay on it.
    EXPECT_EQ(focusedID(), 4u);
    EXPECT_EQ(canvas->groupOf.size(), 2u);  // not written back
}

TEST_F(CanvasViews, ApplyGroupBoardLeavesFocusWhenTheBoardsFocusIsNotTiled) {
    addAll({1, 2, 3});
    canvas->focusedIndex = 2;
    GroupBoard board = canvas->groupBoard();
    board.focused = 42;
    board.backing = {3, 2, 1};
    canvas->applyGroupBoard(board);
    EXPECT_EQ(order(), (V{3, 2, 1}));
    // Id 42 cannot be turned into a tiled index, so the number is left alone. Since the order is
    // reversed, index 2 now names window 1 where it named 3 before.
    EXPECT_EQ(canvas->focusedIndex, 2);
}

}  // namespace
}  // namespace kestrune::testing
