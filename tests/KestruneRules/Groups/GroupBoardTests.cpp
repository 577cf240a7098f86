#include "KestruneRules/Groups/GroupBoard.hpp"

#include <gtest/gtest.h>

#include "tests/KestruneRules/Groups/GroupNames.hpp"

namespace kestrune::group_board_tests {

using group_names::G;
using group_names::H;
using Order = std::vector<uint32_t>;
const LaneID A("A"), B("B");

TEST(GroupBoard, StripAndFocus) {
    GroupBoard board{{1, 2, 3, 4}, {1, 3, 4}, {2}, {}, {}, 2};
    EXPECT_EQ(board.strip(), (Order{1, 3, 4}));
    EXPECT_EQ(board.focusedIndex(), std::nullopt) << "the focused window is suspended";
    board.focused = 4;
    EXPECT_EQ(board.focusedIndex(), 2u);
    board.focused.reset();
    EXPECT_EQ(board.focusedIndex(), std::nullopt);
}

TEST(GroupBoard, LaneOfAGroup) {
    GroupBoard board{{1, 2, 3, 4}, {1, 2, 3, 4}, {}, {{1, A}, {3, B}, {4, A}}, {{2, G}, {3, G}, {4, G}}};
    EXPECT_EQ(board.lane(1), std::nullopt) << "ungrouped, even with a lane";
    EXPECT_EQ(board.lane(2), B);
    EXPECT_EQ(board.lane(4), B);
    board.laneOf.erase(3);
    board.laneOf.erase(4);
    EXPECT_EQ(board.lane(2), std::nullopt);
}

TEST(GroupBoard, SeatArrivals) {
    GroupBoard board{{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}, {5}, {{1, A}, {3, B}}, {{3, G}, {4, G}, {5, H}, {6, H}}};
    EXPECT_TRUE(board.seatArrivals(A, {2}));
    EXPECT_EQ(board.laneOf, (std::map<uint32_t, LaneID>{{1, A}, {3, B}, {4, B}, {5, A}}))
        << "4 joins its group's lane; 5's group has no lane yet; 2 excluded; 6 untiled";
    EXPECT_FALSE(board.seatArrivals(B, {2}));
    EXPECT_EQ(board.laneOf.size(), 4u);
    // Two arrivals of a group with no seated member both take the given lane.
    GroupBoard fresh{{1, 2}, {1, 2}, {}, {}, {{1, G}, {2, G}}};
    EXPECT_TRUE(fresh.seatArrivals(B, {}));
    EXPECT_EQ(fresh.laneOf, (std::map<uint32_t, LaneID>{{1, B}, {2, B}}));
}

TEST(GroupBoard, Reordered) {
    // Lane A holds 1, 3, 5; lane B holds 2, 4. 3 and 5 are one group.
    GroupBoard board{{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {}, {{1, A}, {2, B}, {3, A}, {4, B}, {5, A}},
                     {{3, G}, {5, G}}};
    EXPECT_EQ(board.reordered(0, 0, false), std::nullopt);
    EXPECT_EQ(board.reordered(9, 0, false), std::nullopt);
    EXPECT_EQ(board.reordered(-1, 0, false), std::nullopt);
    // Moving 1 to the end of lane A: lane B's positions stay untouched.
    EXPECT_EQ(board.reordered(0, 4, false), (Order{3, 2, 5, 4, 1}));
    // Moving 2 within lane B: lane A's windows keep their positions.
    EXPECT_EQ(board.reordered(1, 3, false), (Order{1, 4, 3, 2, 5}));
    // The group moves whole.
    EXPECT_EQ(board.reordered(2, 0, false), (Order{3, 2, 5, 4, 1}));
    // A huge target clamps to the lane's end.
    EXPECT_EQ(board.reordered(0, INT64_MAX, false), (Order{3, 2, 5, 4, 1}));
    EXPECT_EQ(board.reordered(4, INT64_MIN, false), (Order{3, 2, 5, 4, 1}));
    // Without a lane entry the whole strip is the lane strip; a drop inside
    // a group that only lands back in place is absent.
    GroupBoard flat{{1, 2, 3}, {1, 2, 3}, {}, {}, {{2, G}, {3, G}}};
    EXPECT_EQ(flat.reordered(0, 1, false), (Order{2, 3, 1}));
    GroupBoard inside{{1, 2, 3, 4}, {1, 2, 3, 4}, {}, {}, {{2, G}, {3, G}}};
    EXPECT_EQ(inside.reordered(3, 2, false), (Order{1, 4, 2, 3}));
    EXPECT_EQ(inside.reordered(3, 2, true), std::nullopt);
}

TEST(GroupBoard, ReorderKeepsUntiledPositions) {
    GroupBoard board{{1, 9, 2, 3}, {1, 2, 3}, {}, {}, {}};
    board.reorder({3});
    EXPECT_EQ(board.backing, (Order{3, 9, 1, 2}));
}

TEST(GroupBoard, ReorderCarriesLostMembersBack) {
    GroupBoard board{{1, 2, 3, 4}, {1, 2, 3, 4}, {}, {}, {{1, G}, {2, G}}};
    board.reorder({3, 2, 4, 1});
    EXPECT_EQ(board.backing, (Order{3, 2, 1, 4}));
}

TEST(GroupBoard, Gather) {
    GroupBoard board{{'a', 'x', 'b'}, {'a', 'x', 'b'}, {}, {}, {{'a', G}, {'b', G}}};
    board.gather();
    EXPECT_EQ(board.backing, (Order{'a', 'b', 'x'}));

    GroupBoard untiled{{'a', 'u', 'x', 'b'}, {'a', 'x', 'b'}, {}, {}, {{'a', G}, {'b', G}}};
    untiled.gather();
    EXPECT_EQ(untiled.backing, (Order{'a', 'u', 'b', 'x'}));

    GroupBoard lanes{{'a', 'b', 'c'}, {'a', 'c'}, {'b'}, {{'a', A}, {'b', B}}, {{'a', G}, {'b', G}, {'c', G}}};
    lanes.gather();
    EXPECT_EQ(lanes.laneOf, (std::map<uint32_t, LaneID>{{'a', A}, {'b', A}})) << "c has no lane and keeps none";
    EXPECT_EQ(lanes.backing, (Order{'a', 'b', 'c'}));
}

TEST(GroupBoard, SettleAfterAnAppliedOrder) {
    GroupBoard board{{1, 2, 3, 4}, {1, 2, 3, 4}, {}, {}, {{2, G}, {4, G}}};
    const Order before = board.backing;
    board.backing = {4, 1, 3, 2};
    board.settle(before);
    EXPECT_EQ(board.backing, (Order{4, 2, 1, 3}));
}

}  // namespace kestrune::group_board_tests
