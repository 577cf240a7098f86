#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrune::lane_moves_tests {

using LL = LaneLayout;
using Windows = std::vector<uint32_t>;
using Placement = StripPlacement::PlacementMode;
const LaneID A("A"), B("B"), C("C"), D("D"), N("N");

LaneMembership membership(std::vector<LaneID> order, std::map<LaneID, Windows> members,
                          std::map<LaneID, uint32_t> selected = {}) {
    return {std::move(order), std::move(members), std::move(selected)};
}

TEST(LaneMoves, IntoAnExistingLane) {
    auto m = membership({A, B}, {{A, {1, 2, 3}}, {B, {7}}}, {{A, 2}});
    auto move = LL::move(2, LL::ToLane{B, 5}, m, N, std::nullopt);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->membership, membership({A, B}, {{A, {1, 3}}, {B, {7, 2}}}, {{A, 3}, {B, 2}}));
    EXPECT_EQ(move->insertionIndex, 1);
    EXPECT_EQ(move->targetLane, B);
    EXPECT_EQ(move->createdLane, std::nullopt);

    auto block = LL::move(2, LL::ToLane{B, 0}, membership({A, B}, {{A, {1, 2, 3}}, {B, {7}}}, {{A, 3}}), N,
                          Windows{3, 2});
    ASSERT_TRUE(block);
    EXPECT_EQ(block->membership.members.at(B), (Windows{3, 2, 7})) << "the block keeps its own order";
    EXPECT_EQ(block->membership.selected.at(A), 1u);
    EXPECT_EQ(LL::move(1, LL::ToLane{B, INT64_MIN}, m, N, std::nullopt)->insertionIndex, 0);

    EXPECT_EQ(LL::move(9, LL::ToLane{B, 0}, m, N, std::nullopt), std::nullopt) << "in no lane";
    EXPECT_EQ(LL::move(1, LL::ToLane{A, 0}, m, N, std::nullopt), std::nullopt) << "the source itself";
    EXPECT_EQ(LL::move(1, LL::ToLane{C, 0}, m, N, std::nullopt), std::nullopt) << "not in the order";
}

TEST(LaneMoves, EmptiedSourceLaneDisappears) {
    auto m = membership({A, B}, {{A, {1}}, {B, {7}}}, {{A, 1}, {B, 7}});
    auto move = LL::move(1, LL::ToLane{B, 1}, m, N, std::nullopt);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->membership, membership({B}, {{B, {7, 1}}}, {{B, 1}}));
}

TEST(LaneMoves, IntoANewLane) {
    auto m = membership({A, B}, {{A, {1, 2, 3}}, {B, {7}}});
    EXPECT_EQ(LL::move(1, LL::NewLane{A}, m, N, Windows{1, 2, 3}), std::nullopt) << "would only rename A";
    EXPECT_EQ(LL::move(1, LL::NewLane{B}, m, N, Windows{1, 2, 3}), std::nullopt) << "right below A";
    auto above = LL::move(1, LL::NewLane{A}, m, N, Windows{1, 2});
    ASSERT_TRUE(above);
    EXPECT_EQ(above->membership.order, (std::vector<LaneID>{N, A, B}));
    EXPECT_EQ(above->membership.members.at(N), (Windows{1, 2}));
    EXPECT_EQ(above->createdLane, N);
    EXPECT_EQ(above->insertionIndex, 0);
    EXPECT_EQ(LL::move(1, LL::NewLane{B}, m, B, std::nullopt), std::nullopt) << "id in use";
    EXPECT_EQ(LL::move(1, LL::NewLane{C}, m, N, std::nullopt), std::nullopt) << "unknown before";
    auto end = LL::move(1, LL::NewLane{}, m, N, Windows{1, 2, 3});
    ASSERT_TRUE(end);
    EXPECT_EQ(end->membership.order, (std::vector<LaneID>{B, N}));
    EXPECT_EQ(LL::move(1, LL::NewLaneAbove{}, m, N, std::nullopt)->membership.order, (std::vector<LaneID>{N, A, B}));
    EXPECT_EQ(LL::move(7, LL::NewLaneBelow{}, m, N, std::nullopt), std::nullopt) << "B would only be renamed";
}

TEST(LaneMoves, UpAndDown) {
    auto m = membership({A, B}, {{A, {1, 2}}, {B, {7, 8, 9, 10}}}, {{B, 9}});
    auto down = LL::move(1, LaneDirection::down, m, N, Placement::afterFocused);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->membership.members.at(B), (Windows{7, 8, 9, 1, 10}));
    EXPECT_EQ(down->insertionIndex, 3);
    EXPECT_EQ(LL::move(1, LaneDirection::down, m, N, Placement::end)->insertionIndex, 4);
    auto stale = membership({A, B}, {{A, {1, 2}}, {B, {7, 8}}}, {{B, 99}});
    EXPECT_EQ(LL::move(1, LaneDirection::down, stale, N, Placement::afterFocused)->insertionIndex, 2);
    auto last = membership({A, B}, {{A, {1, 2}}, {B, {7, 8}}}, {{B, 8}});
    EXPECT_EQ(LL::move(1, LaneDirection::down, last, N, Placement::afterFocused)->insertionIndex, 2);

    auto out = LL::move(8, LaneDirection::down, m, N, Placement::end);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->membership.order, (std::vector<LaneID>{A, B, N}));
    EXPECT_EQ(out->createdLane, N);
    auto top = LL::move(1, LaneDirection::up, m, N, Placement::end);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->membership.order, (std::vector<LaneID>{N, A, B}));
    auto alone = membership({A, B}, {{A, {1}}, {B, {7}}});
    EXPECT_EQ(LL::move(1, LaneDirection::up, alone, N, Placement::end), std::nullopt);
    EXPECT_EQ(LL::move(7, LaneDirection::down, alone, N, Placement::end), std::nullopt);
}

TEST(LaneAdmission, AdmissionAndRefusalOutcomes) {
    EXPECT_EQ(LL::admission(401, 400), LL::Admission{LL::Admit{}});
    EXPECT_EQ(LL::admission(401.5, 400), (LL::Admission{LL::RefuseTallerThanLane{401.5, 400}}));
    EXPECT_TRUE(std::holds_alternative<LL::RefuseTallerThanLane>(LL::admission(std::nan(""), 400)));

    const Rect band(0, 100, 1000, 400);
    using P = LL::LanePosition;
    struct Case {
        double window;
        P position;
        LL::RefusalOutcome want;
    };
    const Case cases[] = {
        {600, P::top, LL::Grows{}},      {600, P::middle, LL::Grows{}},     {600, P::bottom, LL::Grows{}},
        {600, P::only, LL::Fits{}},      {1000, P::top, LL::Spill{500 - 1000}}, {1000, P::bottom, LL::Spill{100}},
        {1000, P::middle, LL::Rehome{}}, {1000, P::only, LL::Fits{}},       {401, P::middle, LL::Fits{}},
        {901, P::middle, LL::Grows{}},   {std::nan(""), P::middle, LL::Fits{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LL::refusalOutcome(c.window, band, 900, c.position, Axis::horizontal), c.want) << c.window;
    EXPECT_EQ(LL::refusalOutcome(1000, Rect(100, 0, 400, 1000), 900, P::top, Axis::vertical),
              LL::RefusalOutcome{LL::Spill{500 - 1000}});

    std::map<LaneID, std::vector<LL::WindowCross>> minCross{
        {A, {{1, 5000}}}, {B, {{2, 100}, {3, 902}, {4, 950}}}, {C, {{5, 5000}}}};
    EXPECT_EQ(LL::middleRowConflict({A, B, C}, minCross, 900), (LL::Conflict{B, 3}));
    EXPECT_EQ(LL::middleRowConflict({A, C}, minCross, 900), std::nullopt);
    EXPECT_EQ(LL::middleRowConflict({A, D, C}, minCross, 900), std::nullopt);
}

TEST(LaneFocus, TargetMember) {
    StripLayout::Strip strip;
    for (uint32_t id : {1u, 2u, 3u}) {
        StripLayout::Slot s;
        s.id = id;
        s.width = 100;
        s.canvasX = (id - 1) * 110.0;
        strip.slots.push_back(s);
    }
    strip.scrollOffset = 100;
    LaneStrip lane{A, strip, 1, std::nullopt};
    EXPECT_EQ(LL::drawnMainCenter(strip.slots[1], strip), 60);
    EXPECT_EQ(LL::targetMember(lane, 2u, 500.0), 2u);
    EXPECT_EQ(LL::targetMember(lane, 99u, std::nullopt), 1u) << "remembered window left the lane";
    EXPECT_EQ(LL::targetMember(lane, std::nullopt, 150.0), 3u);
    EXPECT_EQ(LL::targetMember(lane, std::nullopt, 5.0), 1u) << "tie between -50 and 60: the earlier slot";
    EXPECT_EQ(LL::targetMember({A, {}, 1, std::nullopt}, 1u, 0.0), std::nullopt);
}

TEST(LaneOrder, LayoutOrderReorderAndMerge) {
    auto m = membership({A, B, C, D}, {{A, {1}}, {B, {2, 3}}, {C, {4}}});
    EXPECT_EQ(LL::layoutOrder(m, {4, 2}), (std::vector<LaneID>{A, B}));

    const std::vector<LaneID> order{A, B, C};
    EXPECT_EQ(LL::reordered(order, {A, C}, C, A), (std::vector<LaneID>{C, B, A}));
    EXPECT_EQ(LL::reordered(order, {A, C}, A, LaneDirection::down), (std::vector<LaneID>{C, B, A}));
    EXPECT_EQ(LL::reordered(order, {A, C}, C, LaneDirection::down), std::nullopt);
    EXPECT_EQ(LL::reordered(order, {A, C}, A, LaneDirection::up), std::nullopt);
    EXPECT_EQ(LL::reordered(order, {A, C}, C, LaneDirection::up), (std::vector<LaneID>{C, B, A}));
    EXPECT_EQ(LL::reordered(order, {C, A}, C, std::nullopt), std::nullopt) << "visible out of sequence";
    EXPECT_EQ(LL::reordered(order, {A, C}, B, A), std::nullopt) << "source not visible";
    EXPECT_EQ(LL::reordered(order, {A, C}, A, A), std::nullopt);
    EXPECT_EQ(LL::reordered(order, {A, C}, A, B), std::nullopt) << "before not visible";
    EXPECT_EQ(LL::reordered(order, {A, C}, A, C), std::nullopt) << "no change";
    EXPECT_EQ(LL::reordered(order, {A, B, C}, A, std::nullopt), (std::vector<LaneID>{B, C, A}));
    EXPECT_EQ(LL::reordered({A, B, C, D}, {A, B, D}, A, LaneDirection::down), (std::vector<LaneID>{B, A, C, D}));

    EXPECT_EQ(LL::mergedOrder({A, B}, {B, C, C, D}), (std::vector<LaneID>{A, B, C, D}));
    EXPECT_EQ(LL::mergedOrder({}, {C, C}), (std::vector<LaneID>{C}));
}

TEST(LaneOrder, RetainedInsertionIndex) {
    const std::map<uint32_t, StackID> stackOf{{5, StackID("s")}, {6, StackID("s")}};
    const Windows visible{1, 5}, retained{1, 4, 5, 6};
    EXPECT_EQ(LL::retainedInsertionIndex(1, visible, retained, stackOf), 2);
    EXPECT_EQ(LL::retainedInsertionIndex(9, visible, retained, stackOf), 4);
    EXPECT_EQ(LL::retainedInsertionIndex(-3, visible, retained, stackOf), 0);
    EXPECT_EQ(LL::retainedInsertionIndex(INT64_MIN, visible, retained, stackOf), 0);
    EXPECT_EQ(LL::retainedInsertionIndex(1, visible, {}, stackOf), 0);
    EXPECT_EQ(LL::retainedInsertionIndex(1, {1, 5}, {1, 4}, stackOf), 2) << "no member of the stack retained";
    EXPECT_EQ(LL::retainedInsertionIndex(0, {9}, {1, 4}, stackOf), 2) << "not retained";
}

}  // namespace kestrune::lane_moves_tests
