/*
 * Feeds applyColumns() lists of window ids, one list per column, and checks the strip that comes
 * out. Each test seats windows, lanes, stacks and focus through the fixture, calls apply(), then
 * reads the order, stacks, holds and focused window back. New stacks take their ids from a counter
 * owned by the test object, so expected ids can be written out.
 */
#include "tests/Kestrune/Canvas/CanvasFixture.hpp"

namespace kestrune {
namespace {

using testing::CanvasFixture;
using testing::picture;
using Columns = StackEdit::Columns;

// Repeatable stack ids: 00000000-0000-0000-0000-000000000001, …2, …
struct CountingUUIDs {
    // Incremented before use, so the first id ends in 01; being eight bits wide, the counter would
    // repeat ids after 256 calls.
    std::uint8_t next = 0;
    UUID operator()() {
        UUID id;
        id.bytes[15] = ++next;
        return id;
    }
};

class CanvasColumnsTest : public CanvasFixture {
protected:
    void apply(const Columns& columns, const char* lane = "A", std::optional<Canvas::WindowID> joining = std::nullopt,
               bool grouping = false) {
        // Passed by reference so the count carries on from one apply() to the next; a copied
        // counter could hand the same id to two different stacks.
        canvas->applyColumns(columns, LaneID(lane), joining, grouping, std::ref(uuids));
    }
    CountingUUIDs uuids;
};

TEST_F(CanvasColumnsTest, StackUnstackAndJoinThroughColumns) {
    addAll({1, 2, 3, 4});
    lanes({{"A", {1, 2, 3, 4}}});
    focus(2);

    apply({{1, 2}, {3}, {4}});
    EXPECT_EQ(picture(*canvas), "A:[1+2 3 4] | f:2");
    EXPECT_EQ(canvas->stackOf.at(1).raw, "00000000-0000-0000-0000-000000000001");

    apply({{1, 2, 3}, {4}}, "A", 3);  // 3 joins the stack and keeps its id
    EXPECT_EQ(picture(*canvas), "A:[1+2+3 4] | f:2");
    EXPECT_EQ(canvas->stackOf.at(3).raw, "00000000-0000-0000-0000-000000000001");

    apply({{4}, {2}, {1, 3}});
    EXPECT_EQ(picture(*canvas), "A:[4 2 1+3] | f:2");
    EXPECT_FALSE(canvas->stackOf.contains(2));
    // The strip now runs 4 2 1 3, so keeping focus on window 2 means index 1, as it was before the
    // move.
    EXPECT_EQ(canvas->focusedIndex, 1);
}

TEST_F(CanvasColumnsTest, OtherLanesKeepTheirOrderAndHolds) {
    addAll({1, 2, 3, 4, 5});
    lanes({{"A", {1, 2}}, {"B", {3, 4, 5}}});
    canvas->laneHeld[LaneID("A")] = {1, 2};
    focus(4);
    // Names the columns of lane B alone; the windows and the hold of lane A must come through
    // untouched.
    apply({{5}, {4}, {3}}, "B");
    EXPECT_EQ(picture(*canvas), "A:[1 2] B:[5 4 3] | f:4");
    EXPECT_EQ(canvas->laneHeld.at(LaneID("A")), (Canvas::WindowSet{1, 2}));
    EXPECT_TRUE(canvas->retiredHolds.empty());
}

TEST_F(CanvasColumnsTest, AHoldThatCannotFollowRetiresWithClampedWidths) {
    addAll({1, 2, 3, 4});
    window(3)->requestedWidth = 900;
    window(3)->maxMain = 750;
    lanes({{"A", {1, 2, 3, 4}}});
    canvas->laneHeld[LaneID("A")] = {1, 3};
    apply({{1}, {2, 3}, {4}});  // 3 no longer heads a column
    EXPECT_FALSE(canvas->laneHeld.contains(LaneID("A")));
    // Window 1 retires at the fixture's 600, while window 3 asked for 900 and is cut to its
    // maximum of 750.
    EXPECT_EQ(canvas->retiredHolds, (std::map<Canvas::WindowID, double>{{1, 600}, {3, 750}}));

    // A stored hold whose columns only move follows them.
    canvas->disableLanes();
    canvas->storedHeldGroup = Canvas::WindowSet{1, 4};
    apply({{4}, {3}, {2}, {1}}, "default");
    EXPECT_EQ(canvas->storedHeldGroup, (Canvas::WindowSet{1, 4}));
}

TEST_F(CanvasColumnsTest, AHiddenStackMemberReturnsToItsStack) {
    addAll({1, 3, 4});
    // Inserted at the second place, because add() would append it behind 4 and the stack would not
    // start out in order.
    canvas->windows.insert(canvas->windows.begin() + 1, testing::makeWindow(2, {.hidden = true}));
    lanes({{"A", {1, 2, 3, 4}}});
    stack("S", {1, 2, 3});
    // Window 2 is left out of the columns, yet it must land between its stack mates 1 and 3.
    apply({{4}, {1, 3}});
    EXPECT_EQ(order(), (std::vector<Canvas::WindowID>{4, 1, 2, 3}));
    EXPECT_EQ(canvas->stackOf.at(2), canvas->stackOf.at(1));
    EXPECT_EQ(canvas->stackOf.at(3), canvas->stackOf.at(1));
}

TEST_F(CanvasColumnsTest, GroupsStayContiguous) {
    addAll({1, 2, 3, 4});
    lanes({{"A", {1, 2, 3, 4}}});
    group("G", {1, 2});
    focus(1);
    // The request puts 4 between group members 1 and 2; the group must end up adjacent all the
    // same, in whichever order.
    apply({{3}, {1}, {4}, {2}});
    const auto now = order();
    const auto at1 = std::find(now.begin(), now.end(), 1u) - now.begin();
    const auto at2 = std::find(now.begin(), now.end(), 2u) - now.begin();
    EXPECT_EQ(std::abs(at1 - at2), 1) << picture(*canvas);
    EXPECT_EQ(focusedID(), 1u);
}

TEST_F(CanvasColumnsTest, LanesOffReordersTheWholeStrip) {
    addAll({1, 2, 3});
    add(9, {.floating = true});
    focus(3);
    apply({{3}, {1}, {2}}, "default");
    // The floating window 9 is in no column and stays last.
    EXPECT_EQ(order(), (std::vector<Canvas::WindowID>{3, 1, 2, 9}));
    EXPECT_EQ(focusedID(), 3u);
    EXPECT_EQ(canvas->focusedIndex, 0);
}

TEST_F(CanvasColumnsTest, IdsThatMeanNothingAreIgnored) {
    addAll({1, 2, 3});
    add(9, {.floating = true});
    lanes({{"A", {1, 2, 3}}});
    focus(2);
    // Mixes empty columns, unknown ids, a floating window, and ids repeated both inside one column
    // and across several.
    const Columns bad{{}, {77, 2}, {2, 2}, {9}, {}, {3, 1, 3}, {0xFFFFFFFFu}};
    apply(bad);
    EXPECT_EQ(canvas->windows.size(), 4u);
    EXPECT_EQ(focusedID(), 2u);
    for (const auto& [id, stack] : canvas->stackOf) EXPECT_TRUE(canvas->containsWindow(id)) << id;
    apply({{1}, {2}}, "Gone");
    apply({}, "A");
    EXPECT_EQ(canvas->windows.size(), 4u);
    EXPECT_EQ(focusedID(), 2u);
}

}  // namespace
}  // namespace kestrune
