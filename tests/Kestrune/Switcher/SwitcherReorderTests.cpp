/*
 * Tests what dropping a card does to a SwitcherModel on its own, without a controller. The tests
 * load one fixed snapshot, call reorderWindow or sendWindow, and compare the resulting window
 * order with what the callbacks were told. A drop moves a block: the dragged window, joined by the
 * selected windows of its scope if it is selected itself. A drop that changes nothing, or a send
 * that is refused, must leave the model as it was and announce nothing.
 */
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;

// Display A: Desktop 10 (current) holds 1–5, Desktop 20 holds 6 and 7 and
// the minimized 9; display B: Desktop 30 holds 8; 12 is on no desktop.
SwitcherSnapshot reorderSnapshot() {
    SwitcherDesktop second = switcherDesktop(20, 2, {switcherWindow(6), switcherWindow(7)});
    second.minimized = {switcherWindow(9)};
    SwitcherMonitor left = switcherMonitor(
        1, "UUID-A",
        {switcherDesktop(10, 1, {switcherWindow(1), switcherWindow(2), switcherWindow(3), switcherWindow(4), switcherWindow(5)},
                         true),
         second});
    left.unplaced = {switcherWindow(12)};
    return SwitcherSnapshot{{left, switcherMonitor(2, "UUID-B", {switcherDesktop(30, 3, {switcherWindow(8)}, true)})}};
}

std::vector<WindowNumber> reorderIDsOf(const SwitcherModel& model, SpaceId space) { return model.windowIDs(space); }

// Loads the snapshot before it starts listening, so announced begins at 0 for the drop under test.
// Its callbacks capture this, so an instance must not be copied or moved.
struct ReorderModel {
    ReorderModel() {
        model.loadSnapshot(reorderSnapshot());
        model.onReorder = [this](const SwitcherReorder& reorder) { reorders.push_back(reorder); };
        model.willChange.push_back([this] { ++announced; });
    }
    SwitcherModel model;
    std::vector<SwitcherReorder> reorders;
    int announced = 0;
};

TEST(SwitcherReorder, ADropWhereTheCardAlreadyIsChangesNothing) {
    ReorderModel r;
    // Dropped before itself, which is no move.
    r.model.reorderWindow(2, "UUID-A", 10, 2);
    r.model.reorderWindow(2, "UUID-A", 10, 3);  // already before 3
    r.model.reorderWindow(5, "UUID-A", 10, std::nullopt);  // already last
    r.model.reorderWindow(2, "UUID-B", 10, 1);  // the desktop is not on that display
    r.model.reorderWindow(6, "UUID-A", 10, 1);  // not a window of the desktop
    r.model.reorderWindow(9, "UUID-A", 20, 6);  // a minimized one is not in the order
    EXPECT_TRUE(r.reorders.empty());
    EXPECT_EQ(r.announced, 0);
    EXPECT_EQ(reorderIDsOf(r.model, 10), (std::vector<WindowNumber>{1, 2, 3, 4, 5}));
}

TEST(SwitcherReorder, TheDraggedCardCarriesTheSelectionOfItsScope) {
    struct Row {
        const char* what;
        std::vector<WindowNumber> selected;
        std::vector<SwitcherLane> lanes;
        WindowNumber dragged;
        std::optional<WindowNumber> before;
        std::vector<WindowNumber> order;
    };
    // Splits desktop 10 after window 3, so a selection of 2, 4 and 5 spans both lanes.
    const std::vector<SwitcherLane> twoLanes{{"top", "", {1, 2, 3}, {}, {}}, {"bottom", "", {4, 5}, {}, {}}};
    // In the first row 2, 4 and 5 are lifted out, leaving 1 and 3, and go in before 1 in strip
    // order, whatever order they were selected in: 2, 4, 5, 1, 3. In the lane row the selected 2
    // stays behind because it is in the other lane from the dragged 4.
    const Row rows[] = {
        {"three selected move together in strip order", {5, 2, 4}, {}, 4, 1, {2, 4, 5, 1, 3}},
        {"an unselected card moves alone", {2, 4}, {}, 3, 1, {3, 1, 2, 4, 5}},
        {"a card in a lane carries only its lane's selection", {2, 4, 5}, twoLanes, 4, 1, {4, 5, 1, 2, 3}},
        {"no before-window: after the last", {1, 3}, {}, 1, std::nullopt, {2, 4, 5, 1, 3}},
    };
    for (const Row& row : rows) {
        ReorderModel r;
        if (!row.lanes.empty()) r.model.lanes[10] = row.lanes;
        r.model.replaceSelection(row.selected);
        r.model.reorderWindow(row.dragged, "UUID-A", 10, row.before);
        EXPECT_EQ(reorderIDsOf(r.model, 10), row.order) << row.what;
        ASSERT_EQ(r.reorders.size(), 1u) << row.what;
        // The report names the dragged window and the drop position as requested, together with
        // the complete new order of the desktop, and is sent once however many cards moved.
        EXPECT_EQ(r.reorders[0], (SwitcherReorder{"UUID-A", 10, row.dragged, row.before, row.order})) << row.what;
    }
}

TEST(SwitcherReorder, TheCursorStaysAndTheManagersOrderIsTaken) {
    ReorderModel r;
    // The cursor is put on 3 while 4 is the card dragged, so that a cursor following the drag
    // would be noticed. It does not select 3: the block below is 4 alone.
    r.model.moveCursor(3);
    int selections = 0;
    r.model.onSelectionChanged = [&](const StripSelection&) { ++selections; };
    // The manager's order names a stranger and a window twice: only what the desktop holds is kept.
    r.model.blockOrder = [](const auto&, const auto& members, auto) {
        EXPECT_EQ(members, (std::vector<WindowNumber>{4}));
        return std::vector<WindowNumber>{5, 99, 4, 1, 2, 3, 5};
    };
    r.model.reorderWindow(4, "UUID-A", 10, 1);
    EXPECT_EQ(reorderIDsOf(r.model, 10), (std::vector<WindowNumber>{5, 4, 1, 2, 3}));
    ASSERT_EQ(r.reorders.size(), 1u);
    EXPECT_EQ(r.reorders[0].resultingOrder, (std::vector<WindowNumber>{5, 4, 1, 2, 3}));
    EXPECT_EQ(r.model.selectedID(), SwitcherItemID::window(3));
    // selIndex is a position in navigable, so it has to be found again after the order changes;
    // left alone it would point at another card.
    EXPECT_EQ(r.model.navigable[static_cast<std::size_t>(r.model.selIndex)], SwitcherItemID::window(3));
    EXPECT_EQ(r.model.targets.front().window.windowID, 5u) << "the targets follow the new order";
    EXPECT_EQ(selections, 0);
}

TEST(SwitcherReorder, ASentBlockLeavesBothSourcesForTheDropTarget) {
    ReorderModel r;
    r.model.previewLaneRows = {{2, 0}, {9, 1}, {1, 0}};
    // Selected in the opposite order to the desktops, and from two of them: 2 is on desktop 10, 9
    // is minimized on desktop 20. The block must come out as 2, 9.
    r.model.replaceSelection({9, 2});
    std::vector<std::string> batches;
    r.model.onSendToDesktopBatch = [&](const auto& ids, SpaceId space, const auto& order) {
        EXPECT_EQ(ids, (std::vector<WindowNumber>{2, 9})) << "in every desktop's order";
        EXPECT_EQ(space, 30u);
        EXPECT_EQ(order, (std::vector<WindowNumber>{2, 9, 8}));
        batches.push_back("sent");
        // True accepts the send, and the model then moves the windows. The last test returns false
        // here and nothing moves.
        return true;
    };
    // Optional, to tell a callback that never ran from one told of an empty selection.
    std::optional<StripSelection> told;
    r.model.onSelectionChanged = [&](const StripSelection& selection) { told = selection; };
    r.model.sendWindow(2, 30, 8);
    EXPECT_EQ(batches.size(), 1u);
    EXPECT_EQ(reorderIDsOf(r.model, 10), (std::vector<WindowNumber>{1, 3, 4, 5}));
    EXPECT_EQ(reorderIDsOf(r.model, 20), (std::vector<WindowNumber>{6, 7}));
    EXPECT_TRUE(r.model.snapshot().monitors[0].desktops[1].minimized.empty());
    EXPECT_EQ(reorderIDsOf(r.model, 30), (std::vector<WindowNumber>{2, 9, 8})) << "the minimized one among them";
    // The rows of the windows sent away are forgotten, while that of 1, which stayed, is kept.
    EXPECT_EQ(r.model.previewLaneRows, (std::map<WindowNumber, std::int64_t>{{1, 0}}));
    EXPECT_TRUE(r.model.selection().isEmpty());
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->isEmpty());
    // A send is reported through its own callback and not as a reorder as well.
    EXPECT_TRUE(r.reorders.empty());
    EXPECT_EQ(r.model.target(9)->spaceID, std::optional<SpaceId>(30));
}

TEST(SwitcherReorder, ASendToTheEndOrOfAnUnplacedWindowAndARefusedOne) {
    {
        ReorderModel r;
        r.model.onSendToDesktopBatch = [](const auto&, SpaceId, const auto&) { return true; };
        // 12 was on no desktop. Without a window to go before, it lands behind 7 and must leave
        // the unplaced list, or it would be listed twice.
        r.model.sendWindow(12, 20, std::nullopt);
        EXPECT_EQ(reorderIDsOf(r.model, 20), (std::vector<WindowNumber>{6, 7, 12}));
        EXPECT_TRUE(r.model.snapshot().monitors[0].unplaced.empty());
    }
    // An unset callback counts the same as one that answers false.
    for (const bool bound : {false, true}) {
        ReorderModel r;
        r.model.replaceSelection({1, 2});
        if (bound) r.model.onSendToDesktopBatch = [](const auto&, SpaceId, const auto&) { return false; };
        // Read after the selection was replaced, since that may announce a change of its own.
        const int before = r.announced;
        r.model.sendWindow(2, 30, 8);
        EXPECT_EQ(r.model.snapshot(), reorderSnapshot()) << (bound ? "refused" : "unbound");
        EXPECT_EQ(r.announced, before);
        EXPECT_EQ(r.model.selection().count(), 2u);
    }
}

}  // namespace
}  // namespace kestrune
