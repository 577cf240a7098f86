#include "KestruneRules/Groups/GroupID.hpp"
#include "KestruneRules/Lanes/LaneBoard.hpp"
#include "KestruneRules/Lanes/LaneMembership.hpp"
#include "KestruneRules/Stack/StackID.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace kestrune::lane_membership_tests {

TEST(LaneID, ComparesAndHashesByText) {
    EXPECT_EQ(LaneID("default"), LaneID::defaultLane());
    EXPECT_EQ(LaneID::defaultLane().raw, "default");
    EXPECT_NE(LaneID("Default"), LaneID::defaultLane());
    EXPECT_EQ(LaneID(""), LaneID());
    std::unordered_set<LaneID> lanes{LaneID("a"), LaneID(std::string("a")), LaneID("b")};
    EXPECT_EQ(lanes.size(), 2u);
    EXPECT_EQ(StackID("x"), StackID(std::string("x")));
    EXPECT_EQ(GroupID("g"), GroupID("g"));
}

TEST(LaneMembership, LaneOfWalksTheOrder) {
    const LaneID a("A"), b("B"), stray("stray");
    LaneMembership m{{a, b}, {{a, {1, 2}}, {b, {3, 2}}, {stray, {9}}}, {}};
    EXPECT_EQ(m.lane(1), a);
    EXPECT_EQ(m.lane(3), b);
    EXPECT_EQ(m.lane(2), a) << "listed under two lanes: the first in order wins";
    EXPECT_EQ(m.lane(9), std::nullopt) << "a lane missing from the order is not searched";
    EXPECT_EQ(m.lane(7), std::nullopt);
    LaneMembership unordered{{}, {{a, {1}}}, {}};
    EXPECT_EQ(unordered.lane(1), std::nullopt);
    LaneMembership emptyLane{{a, b}, {{b, {4}}}, {}};
    EXPECT_EQ(emptyLane.lane(4), b);
}

TEST(LaneStrip, OverrideTakesPartInEquality) {
    LaneStrip plain{LaneID("A"), {}, 0.5, std::nullopt};
    LaneStrip overridden = plain;
    overridden.centeringOverride = CenteringMode::edgePacked;
    EXPECT_NE(plain, overridden);
    EXPECT_EQ(plain, (LaneStrip{LaneID("A"), {}, 0.5, std::nullopt}));
    LaneBoard board{{plain}, LaneID("elsewhere"), 0};
    EXPECT_NE(board, (LaneBoard{{overridden}, LaneID("elsewhere"), 0}));
}

}  // namespace kestrune::lane_membership_tests
