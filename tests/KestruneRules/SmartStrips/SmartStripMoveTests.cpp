/*
 * Checks the steps of moving a strip's windows to its home desktop: which members move, where an
 * arriving window is inserted, which stacks are rebuilt and how the outcomes are counted. The
 * tests use plain values, with window IDs and locations in place of real windows.
 */
#include "KestruneRules/SmartStrips/SmartStripMove.hpp"

#include <gtest/gtest.h>

namespace kestrune::smart_strip_move_tests {

using Move = SmartStripMove;
using A = Move::Activity;
using D = Move::Disposition;

TEST(SmartStripMove, PlanDefersMovesOrLeavesAtHome) {
    const Move::Location home{"A", 5};
    const Move::Location away{"A", 6};
    // Same space number as home but another display, so a comparison of the space alone would
    // wrongly take this window as being at home.
    const Move::Location otherDisplay{"B", 5};
    const struct {
        A activity;
        std::optional<Move::Location> location;
        D expected;
    } cases[] = {
        {A::hidden, std::nullopt, D::deferred(Move::DeferReason::sourceNotLoaded)},
        {A::fullscreen, std::nullopt, D::deferred(Move::DeferReason::sourceNotLoaded)},
        {A::tiled, std::nullopt, D::deferred(Move::DeferReason::sourceNotLoaded)},
        {A::hidden, home, D::alreadyHome()},
        {A::fullscreen, home, D::alreadyHome()},
        {A::tiled, home, D::alreadyHome()},
        {A::hidden, away, D::deferred(Move::DeferReason::hidden)},
        {A::fullscreen, away, D::deferred(Move::DeferReason::fullscreen)},
        {A::tiled, away, D::move()},
        {A::minimized, away, D::move()},
        {A::snoozed, otherDisplay, D::move()},
    };
    // All cases go through one plan call as members 1 to 11, which also checks that the results
    // keep the input order.
    std::vector<Move::Member> members;
    std::vector<Move::PlannedMember> expected;
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        members.push_back({i + 1, cases[i].activity, cases[i].location});
        expected.push_back({i + 1, cases[i].expected});
    }
    const auto planned = Move::plan(members, home);
    // Stops the test on a size mismatch, since the loop below indexes expected by the size of
    // planned.
    ASSERT_EQ(planned.size(), expected.size());
    for (std::size_t i = 0; i < planned.size(); ++i) EXPECT_EQ(planned[i], expected[i]) << "member " << i + 1;
}

TEST(SmartStripMove, ArrivalIndexKeepsMemberOrder) {
    // Neighbours are looked up by this order, not by their place on the desktop. For window 3 in
    // {1, 9, 2, 4}, the nearest earlier member is 2 at index 2, so the slot is 3; the stranger 9
    // counts only as a position.
    const std::vector<uint32_t> order{1, 2, 3, 4, 5};
    const struct {
        uint32_t window;
        std::vector<uint32_t> current;
        std::size_t index;
    } cases[] = {
        {3, {5, 1}, 2},     // after 1, the last earlier member there
        {3, {5, 4}, 0},     // before 5, the first later member from the start
        {3, {1, 9, 2, 4}, 3},
        {3, {9, 8}, 2},     // no member there: the end
        {3, {}, 0},
        {7, {1, 2}, 2},     // not a member: the end
    };
    for (const auto& c : cases) EXPECT_EQ(Move::arrivalIndex(c.window, c.current, order), c.index) << c.current.size();
}

TEST(SmartStripMove, RebuildsOnlyStacksThatLandedWhole) {
    // {2, 3} is left out because 3 did not land, and {1} because a single window makes no stack,
    // although it landed.
    EXPECT_EQ(Move::rebuiltStacks({{1}, {2, 3}, {4, 5}, {6, 7, 8}}, {1, 2, 4, 5, 6, 7, 8}),
              (std::vector<std::vector<uint32_t>>{{4, 5}, {6, 7, 8}}));
    EXPECT_TRUE(Move::rebuiltStacks({}, {1}).empty());
}

TEST(SmartStripMove, SummaryCountsLandedAndPlaced) {
    using N = Move::Native;
    using P = Move::Placement;
    // Windows 1 and 7 alone are both landed and completely placed, which gives 2 of 7. A placement
    // that is missing, blocked or awaiting return does not count, nor does window 4, which is
    // placed but unverified.
    const std::vector<Move::Outcome> outcomes{
        {1, N::landed(), P::complete(), Move::Location{"A", 1}},
        {2, N::landed(), P::awaitingReturn(), std::nullopt},
        {3, N::landed(), std::nullopt, std::nullopt},
        {4, N::unverified(), P::complete(), std::nullopt},
        {5, N::landed(), P::blocked("middle row"), std::nullopt},
        {6, N::deferred(Move::DeferReason::hidden), std::nullopt, std::nullopt},
        {7, N::landed(), P::complete(), std::nullopt},
    };
    EXPECT_EQ(Move::summary(outcomes), (Move::Summary{2, 7}));
    EXPECT_EQ(Move::summary({}), (Move::Summary{0, 0}));
}

}  // namespace kestrune::smart_strip_move_tests
