#include "KestruneRules/Lanes/LaneReplay.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrune::lane_replay_tests {

using Lane = LaneBoardRecord::Lane;
using Stack = LaneBoardRecord::Stack;
using Live = LaneReplay::LiveWindows;

Lane recordLane(std::string id, std::vector<uint32_t> windows, std::string bundle = "app") {
    Lane l;
    l.id = std::move(id);
    l.windowIDs = std::move(windows);
    l.bundleIDs.assign(l.windowIDs.size(), bundle);
    return l;
}

Live liveAll(std::vector<uint32_t> windows, std::string bundle = "app") {
    Live live;
    for (uint32_t w : windows) live[w] = bundle;
    return live;
}

TEST(LaneBoardRecord, PositionLookups) {
    Lane l = recordLane("A", {1, 2});
    l.bundleIDs = {"x", std::nullopt};
    EXPECT_EQ(l.bundleID(0), "x");
    EXPECT_EQ(l.bundleID(1), std::nullopt);
    EXPECT_EQ(l.bundleID(-1), std::nullopt);
    EXPECT_EQ(l.bundleID(2), std::nullopt);
    EXPECT_EQ(l.bundleID(INT64_MIN), std::nullopt);
    l.bundleIDs.clear();
    EXPECT_EQ(l.bundleID(0), std::nullopt);
    Stack s{"S", {1, 2, 3}, {0.5}, 0, std::nullopt};
    EXPECT_EQ(s.fraction(0), 0.5);
    EXPECT_EQ(s.fraction(1), std::nullopt);
}

TEST(LaneBoardRecord, IsBoard) {
    EXPECT_FALSE(LaneBoardRecord{}.isBoard());
    Lane plain = recordLane("A", {1});
    EXPECT_FALSE(LaneBoardRecord{{plain}}.isBoard());
    struct Case {
        const char* what;
        void (*edit)(Lane&);
        bool want;
    };
    const Case cases[] = {
        {"empty name", [](Lane& l) { l.name = ""; }, true},
        {"smart", [](Lane& l) { l.smart = true; }, true},
        {"smart false", [](Lane& l) { l.smart = false; }, false},
        {"known centring", [](Lane& l) { l.centeringMode = "edgePacked"; }, true},
        {"unknown centring", [](Lane& l) { l.centeringMode = "edge-packed"; }, false},
        {"empty stacks", [](Lane& l) { l.stacks = std::vector<Stack>{}; }, false},
        {"a stack", [](Lane& l) { l.stacks = std::vector<Stack>{Stack{"S", {1}, {}, 0, {}}}; }, true},
        {"only a height", [](Lane& l) { l.heightFraction = 0.5; }, false},
        {"only a name source", [](Lane& l) { l.nameSource = "user"; }, false},
    };
    for (const Case& c : cases) {
        Lane l = plain;
        c.edit(l);
        EXPECT_EQ(LaneBoardRecord{{l}}.isBoard(), c.want) << c.what;
    }
    EXPECT_TRUE((LaneBoardRecord{{plain, recordLane("B", {})}}.isBoard()));
    Lane withEmpty = plain;
    withEmpty.stacks = std::vector<Stack>{};
    EXPECT_NE(LaneBoardRecord{{withEmpty}}, LaneBoardRecord{{plain}});
}

TEST(LaneReplay, NothingLiveOrNothingOfItsOwn) {
    Lane named = recordLane("A", {1, 2});
    named.name = "Work";
    named.nameSource = "user";
    EXPECT_EQ(LaneReplay::restore({named}, {}), std::nullopt);
    EXPECT_EQ(LaneReplay::restore({recordLane("A", {1, 2})}, liveAll({1, 2})), std::nullopt);
    auto both = LaneReplay::restore({recordLane("A", {1, 2}), recordLane("B", {3})}, liveAll({1, 2, 3}));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->lanes.size(), 2u);
    EXPECT_EQ(both->order, (std::vector<uint32_t>{1, 2, 3}));
    // A second lane with nothing live is dropped, and the lone first lane is not a board.
    EXPECT_EQ(LaneReplay::restore({recordLane("A", {1, 2}), recordLane("B", {3})}, liveAll({1, 2})), std::nullopt);
}

TEST(LaneReplay, ClaimsByNumberAndApplication) {
    Lane a = recordLane("A", {1, 2, 3});
    a.bundleIDs = {"mail", std::nullopt};  // 3 lies past the end: absent
    Lane b = recordLane("B", {4, 1, 5}, "mail");
    Lane c = recordLane("C", {6, 1});
    Live live{{1, "mail"}, {2, std::nullopt}, {3, std::nullopt}, {4, "other"}, {5, "mail"}, {6, "app"}};
    auto result = LaneReplay::restore({a, b, c}, live);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->lanes.size(), 3u);
    EXPECT_EQ(result->lanes[0].windowIDs, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(result->lanes[0].bundleIDs, (std::vector<std::optional<std::string>>{"mail", std::nullopt, std::nullopt}));
    EXPECT_EQ(result->lanes[1].windowIDs, (std::vector<uint32_t>{5})) << "4 belongs to another app; 1 claimed";
    EXPECT_EQ(result->lanes[2].windowIDs, (std::vector<uint32_t>{6}));
    EXPECT_EQ(result->order, (std::vector<uint32_t>{1, 2, 3, 5, 6}));
}

TEST(LaneReplay, DuplicateLaneIdKeepsItsClaims) {
    auto result = LaneReplay::restore({recordLane("A", {1}), recordLane("A", {2, 3}), recordLane("B", {3, 4})}, liveAll({1, 2, 3, 4}));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->lanes.size(), 2u);
    EXPECT_EQ(result->lanes[1].windowIDs, (std::vector<uint32_t>{4}));
    EXPECT_EQ(result->order, (std::vector<uint32_t>{1, 4}));
}

TEST(LaneReplay, NamesAndFieldsCarried) {
    Lane a = recordLane("A", {1});
    a.name = "Kept";
    a.nameSource = "app-default";
    a.scrollOffset = 12;
    a.heightFraction = 0.4;
    a.centeringMode = "nonsense";
    Lane b = recordLane("B", {2});
    b.name = "Smart";
    b.smart = true;
    Lane c = recordLane("C", {3});
    c.name = "Dropped";
    auto result = LaneReplay::restore({a, b, c}, liveAll({1, 2, 3}));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->lanes[0].name, "Kept");
    EXPECT_EQ(result->lanes[0].nameSource, "app-default");
    EXPECT_EQ(result->lanes[0].scrollOffset, 12);
    EXPECT_EQ(result->lanes[0].heightFraction, 0.4);
    EXPECT_EQ(result->lanes[0].centeringMode, "nonsense");
    EXPECT_EQ(result->lanes[1].name, "Smart");
    EXPECT_EQ(result->lanes[2].name, std::nullopt);
    // Alone, a name without a source is not enough to make a board.
    EXPECT_EQ(LaneReplay::restore({c}, liveAll({3})), std::nullopt);
}

TEST(LaneReplay, StackFiltering) {
    Lane l = recordLane("A", {1, 2, 3, 4, 5, 6, 7});
    l.stacks = std::vector<Stack>{
        {"S1", {1, 2, 3}, {0.2, 0.3, 0.5}, 7, std::vector<uint32_t>{3, 2, 1}},  // 2 gone: 1, 3
        {"S2", {3, 4}, {0.5, 0.5}, 0, std::nullopt},                            // 3 used by S1: one member
        {"S3", {4, 6}, {0.5, 0.5}, 0, std::nullopt},                            // 5 stands between
        {"S4", {6, 7, 6}, {}, 0, std::vector<uint32_t>{}},                      // 6 listed twice: never one run
        {"S5", {5, 6}, {0.1}, 3, std::vector<uint32_t>{}},
    };
    Live live = liveAll({1, 3, 4, 5, 6, 7});
    auto result = LaneReplay::restore({l}, live);
    ASSERT_TRUE(result);
    const auto& stacks = result->lanes[0].stacks;
    ASSERT_TRUE(stacks);
    std::vector<Stack> want{
        {"S1", {1, 3}, {0.2, 0.5}, 7, std::vector<uint32_t>{3, 1}},
        {"S5", {5, 6}, {0.1, std::nullopt}, 3, std::vector<uint32_t>{}},
    };
    EXPECT_EQ(*stacks, want);

    // Only one member survives: the lane's only stack is dropped and `stacks` becomes absent.
    Lane single = recordLane("A", {1, 2});
    single.stacks = std::vector<Stack>{{"S", {1, 2}, {}, 0, std::nullopt}};
    auto lone = LaneReplay::restore({single, recordLane("B", {9})}, liveAll({1, 9}));
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->lanes[0].stacks, std::nullopt);
}

TEST(LaneReplay, NativeRestoreWait) {
    std::optional<double> since;
    EXPECT_TRUE(LaneReplay::deferNativeRestore(false, since, 100, 5));
    EXPECT_EQ(since, 100);
    EXPECT_TRUE(LaneReplay::deferNativeRestore(false, since, 104.9, 5));
    EXPECT_FALSE(LaneReplay::deferNativeRestore(false, since, 105, 5));
    EXPECT_FALSE(LaneReplay::deferNativeRestore(true, since, 106, 5));
    EXPECT_EQ(since, std::nullopt);
    EXPECT_TRUE(LaneReplay::deferNativeRestore(false, since, 200, 5));
    EXPECT_EQ(since, 200);
    EXPECT_FALSE(LaneReplay::deferNativeRestore(false, since, std::nan(""), 5));
}

}  // namespace kestrune::lane_replay_tests
