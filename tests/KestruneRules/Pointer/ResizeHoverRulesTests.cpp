#include "KestruneRules/Pointer/HoverExitGrace.hpp"
#include "KestruneRules/Pointer/ResizeCursorReassert.hpp"
#include "KestruneRules/Pointer/ResizeHandle.hpp"

#include <gtest/gtest.h>

namespace resize_hover_rules_tests {

using namespace kestrune;
using S = ResizeHandle::State;
using M = ResizeHandle::Metrics;

TEST(ResizeHandle, StateFollowsTheSessionElseTheEdgeDrag) {
    EXPECT_EQ(ResizeHandle::state(std::nullopt, false), S::hover);
    EXPECT_EQ(ResizeHandle::state(std::nullopt, true), S::dragging);
    EXPECT_EQ(ResizeHandle::state(false, false), S::dragging);
    EXPECT_EQ(ResizeHandle::state(false, true), S::dragging);
    EXPECT_EQ(ResizeHandle::state(true, false), S::limit);
    EXPECT_EQ(ResizeHandle::state(true, true), S::limit);
}

TEST(ResizeHandle, MetricsFitTheBarIntoTheGap) {
    struct Row {
        S state;
        bool leading;
        double gap, thickness;
        bool contrast;
        M expected;
    };
    const Row rows[] = {
        // A roomy gap: full grip, rim and halo.
        {S::dragging, true, 16, 10, false, {3, 3.5, 6, 1, true}},
        {S::dragging, false, 16, 10, false, {3, -3.5, 6, 1, true}},
        // No gap (or a negative one): no grip, no rim, the line sits at the edge.
        {S::hover, true, 0, 10, false, {2, 1, 0, 0, false}},
        {S::limit, false, -5, 10, true, {4, -2, 0, 0, false}},
        // Contrast widens the line and the rim cap; the halo then needs 8.
        {S::hover, true, 7, 10, true, {3, 2, 5, 2, false}},
        {S::hover, true, 8, 10, true, {3, 2.5, 6, 2, true}},
        {S::hover, true, 7, 10, false, {2, 2.5, 6, 1, true}},
        // A thin handle area caps the offset.
        {S::dragging, true, 16, 4, false, {3, 0.5, 6, 1, true}},
    };
    for (const auto& row : rows) {
        const M got = ResizeHandle::metrics(row.state, row.leading, row.gap, row.thickness, row.contrast);
        EXPECT_EQ(got, row.expected) << "gap " << row.gap << " thickness " << row.thickness << " contrast "
                                     << row.contrast << ": " << got.lineWidth << " " << got.lineOffset << " "
                                     << got.gripWidth << " " << got.rim << " " << got.halo;
    }
}

TEST(ResizeCursorReassert, FiresWhenDueAndFollowsTheLastMove) {
    using R = ResizeCursorReassert;
    EXPECT_EQ(R::decide(std::nullopt, 2.0, 5, 9), R::Decision(R::Idle{}));
    EXPECT_EQ(R::decide(1.0, std::nullopt, 5, 9), R::Decision(R::Idle{}));
    EXPECT_EQ(R::decide(1.0, 1.1, 1.05, 1.08), R::Decision(R::RescheduleAt{1.1}));
    EXPECT_EQ(R::decide(1.0, 1.1, 1.0, 1.1), R::Decision(R::Fire{}));  // due exactly, no later move
    const auto trailing = std::get<R::Fire>(R::decide(1.0, 1.1, 1.5, 1.6)).trailingAt;
    ASSERT_TRUE(trailing.has_value());
    EXPECT_DOUBLE_EQ(*trailing, 1.6);  // the last move plus the same delay
}

TEST(HoverExitGrace, KeepsTheShownTargetForTheGrace) {
    using G = HoverExitGrace;
    using Res = G::Resolution<int>;
    const std::optional<int> none;
    EXPECT_EQ(G::grace, 0.12);
    EXPECT_EQ(G::resolve<int>(none, none, std::nullopt, 1), (Res{none, std::nullopt}));
    EXPECT_EQ(G::resolve<int>(none, 4, 3.0, 1), (Res{4, std::nullopt}));
    EXPECT_EQ(G::resolve<int>(4, 4, 1.05, 1), (Res{4, std::nullopt}));  // back inside the grace: cleared
    // Leaving starts the grace; the shown target holds until the deadline, then goes.
    const Res left = G::resolve<int>(4, none, std::nullopt, 1);
    EXPECT_EQ(left.target, 4);
    ASSERT_TRUE(left.deadline.has_value());
    EXPECT_DOUBLE_EQ(*left.deadline, 1.12);
    EXPECT_EQ(G::resolve<int>(4, 5, 1.12, 1.1), (Res{4, 1.12}));
    EXPECT_EQ(G::resolve<int>(4, 5, 1.12, 1.12), (Res{5, std::nullopt}));
    EXPECT_EQ(G::resolve<int>(4, none, 1.12, 1.2), (Res{none, std::nullopt}));
}

}  // namespace resize_hover_rules_tests
