/*
 * Exercises the rules for picking windows in a strip, arranging the picked ones side by side, and
 * keeping lanes in step. StripSelection is the stateful one: its tests run as a sequence on one
 * object, so each expectation depends on the calls above it. The arrangement and sync rules are
 * static and take all they need as arguments; a refusal comes back as a variant alternative or an
 * empty optional. Expected selections are written in ascending order, while targets and plans
 * follow the order of the strip.
 */
#include "KestruneRules/Strip/StripArrangement.hpp"
#include "KestruneRules/Strip/StripSelection.hpp"
#include "KestruneRules/Strip/StripSync.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace strip_selection_tests {

using namespace kestrune;

using Ids = std::vector<std::uint32_t>;
using Set = std::set<std::uint32_t>;
/// A selection's ids, ascending.
using Sorted = std::vector<std::uint32_t>;

TEST(StripSelection, ToggleAndRanges) {
    StripSelection s;
    EXPECT_TRUE(s.isEmpty());
    // Toggling the same id twice must clear the anchor along with the id, or a later range would
    // start from a window that is not selected.
    s.toggle(3);
    s.toggle(3);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.anchorID(), std::nullopt);
    s.toggle(3);
    s.toggle(5);
    EXPECT_EQ(s.anchorID(), 5u);
    s.toggle(3);  // removing a window that is not the anchor keeps the anchor
    EXPECT_EQ(s.anchorID(), 5u);

    const Ids order{1, 2, 3, 4};
    s.selectOnly(3);
    // The range runs backwards from anchor 3 to 1, and the anchor stays at 3 so that the next
    // range starts there too.
    s.extendRange(1, order);
    EXPECT_EQ(s.ids(), (Sorted{1, 2, 3}));
    EXPECT_EQ(s.anchorID(), 3u);
    // The run 3 to 4 is added to what is selected; 1 and 2 stay.
    s.extendRange(4, order);
    EXPECT_EQ(s.ids(), (Sorted{1, 2, 3, 4}));
    // An id that is not in the order cannot end a run, so it replaces the selection and becomes
    // the anchor.
    s.extendRange(9, order);
    EXPECT_EQ(s.ids(), (Sorted{9}));
    EXPECT_EQ(s.anchorID(), 9u);
    s.clear();
    s.extendRange(2, order);  // no anchor: select only
    EXPECT_EQ(s.ids(), (Sorted{2}));
    // A strip's order is not its ids' order; a run over what is selected adds each once.
    s.selectOnly(30);
    s.toggle(5);
    // Taking 30 out and putting it back moves the anchor from 5 to 30, so the run below covers the
    // whole strip and meets 5, which is already selected.
    s.toggle(30);
    s.toggle(30);
    s.extendRange(20, Ids{30, 10, 5, 20});
    EXPECT_EQ(s.ids(), (Sorted{5, 10, 20, 30}));
    EXPECT_TRUE(s.contains(10));
    EXPECT_FALSE(s.contains(11));
}

TEST(StripSelection, TargetsOrderingPruneAndReKey) {
    const Ids order{1, 2, 3, 4};
    StripSelection s;
    s.selectOnly(2);
    EXPECT_EQ(s.targets(4, order), (Ids{4}));  // a single selection does not spread
    s.toggle(4);
    s.toggle(7);  // selected but not in the strip
    // The action spreads over the selection in strip order, leaving out 7 because the strip does
    // not hold it.
    EXPECT_EQ(s.targets(4, order), (Ids{2, 4}));
    // Acting on an unselected window touches that window alone.
    EXPECT_EQ(s.targets(1, order), (Ids{1}));
    // 7 is selected but absent from the order, so it too stands alone.
    EXPECT_EQ(s.targets(7, order), (Ids{7}));
    EXPECT_EQ(s.ordered(Ids{4, 3, 2}), (Ids{4, 2}));
    EXPECT_EQ(s.count(), 3u);
    EXPECT_TRUE(s.contains(7));

    // Pruning returns a new selection and leaves this one as it was, which the second prune below
    // relies on. The anchor 7 goes because it is not among the survivors.
    const auto pruned = s.pruned(Set{2, 4});
    EXPECT_EQ(pruned.ids(), (Sorted{2, 4}));
    EXPECT_EQ(pruned.anchorID(), std::nullopt);
    EXPECT_EQ(s.pruned(Set{7}).anchorID(), 7u);

    // This one changes the selection in place, and the anchor must follow the id from 7 to 70.
    s.reKeyed(7, 70);
    EXPECT_EQ(s.ids(), (Sorted{2, 4, 70}));
    EXPECT_EQ(s.anchorID(), 70u);
    // Re-keying an id that is not selected must not add the new one.
    s.reKeyed(100, 101);
    EXPECT_FALSE(s.contains(101));
}

TEST(CanvasSelection, OneBasedPositions) {
    EXPECT_EQ(CanvasSelection::index(1, 3), 0);
    EXPECT_EQ(CanvasSelection::index(3, 3), 2);
    EXPECT_EQ(CanvasSelection::index(0, 3), std::nullopt);
    EXPECT_EQ(CanvasSelection::index(4, 3), std::nullopt);
    EXPECT_EQ(CanvasSelection::index(1, 0), std::nullopt);
    // Subtracting 1 from the smallest value would overflow, so the range has to be checked before
    // the subtraction.
    EXPECT_EQ(CanvasSelection::index(std::numeric_limits<std::int64_t>::min(), 3), std::nullopt);
}

TEST(StripArrangement, MaxMembers) {
    using B = StripArrangement::Band;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Gaps count only between members: three need 3 * 400 + 2 * 8 = 1216 and fit in 1440, four
    // need 1624 and do not.
    EXPECT_EQ((B{1440, 8, 400}).maxMembers(), 3);
    EXPECT_EQ((B{1440, 8, 800}).maxMembers(), 1);
    EXPECT_EQ((B{0, 8, 400}).maxMembers(), 1);
    EXPECT_EQ((B{1440, 8, 0}).maxMembers(), 1);
    // Quotients that are not finite give 1 rather than an undefined conversion.
    EXPECT_EQ((B{inf, 8, 400}).maxMembers(), 1);
    // A gap of -400 cancels the member extent of 400, which leaves a divisor of zero.
    EXPECT_EQ((B{1440, -400, 400}).maxMembers(), 1);
    EXPECT_EQ((B{1e300, 0, 1e-300}).maxMembers(), 1);
    // This quotient is finite but beyond 64 bits, so it saturates instead of falling back to 1.
    EXPECT_EQ((B{1e30, 0, 1}).maxMembers(), std::numeric_limits<std::int64_t>::max());
}

TEST(StripArrangement, Plans) {
    using W = StripArrangement::Window;
    using Plan = StripArrangement::Plan;
    const std::vector<W> strip{W(1, 500), W(2, 600, Ids{2, 5}), W(3, 700)};
    const StripArrangement::Band band{1440, 8, 400};

    // Selecting 5 picks the whole column led by 2, since the two are stacked. Two members share
    // 1440 less one gap of 8, so each gets 716; the block starts at 508, after window 1's 500 and
    // a gap.
    auto result = StripArrangement::plan(strip, Sorted{3, 5}, 3, band);
    ASSERT_TRUE(std::holds_alternative<Plan>(result));
    EXPECT_EQ(std::get<Plan>(result), (Plan{{1, 2, 3}, {2, 3}, 716, 508, 3}));

    // Gathered into one block at the first member; the focus outside the block anchors the first member.
    result = StripArrangement::plan(std::vector<W>{W(1, 500), W(2, 600), W(3, 700), W(4, 300)}, Sorted{2, 4}, 1, band);
    EXPECT_EQ(std::get<Plan>(result), (Plan{{1, 2, 4, 3}, {2, 4}, 716, 508, 2}));

    using Refusal = StripArrangement::Refusal;
    result = StripArrangement::plan(strip, Sorted{1}, std::nullopt, band);
    EXPECT_EQ(std::get<Refusal>(result), Refusal{StripArrangement::TooFew{}});
    const std::vector<W> four{W(1, 500), W(2, 500), W(3, 500), W(4, 500)};
    // An empty selection means the whole strip: four columns against a cap of three, and the
    // refusal carries the cap.
    result = StripArrangement::plan(four, Sorted{}, std::nullopt, band);
    EXPECT_EQ(std::get<Refusal>(result), Refusal{StripArrangement::OverCap{3}});
    EXPECT_EQ(StripArrangement::memberCount(four, Sorted{}), 4);
    EXPECT_EQ(StripArrangement::memberCount(strip, Sorted{5}), 1);
}

TEST(StripArrangement, RemappedHolds) {
    using Columns = StripArrangement::Columns;
    const Columns before{{1}, {2}, {3}};
    // A hold names columns by their leading windows and does not depend on their order, so a pure
    // reordering keeps it.
    EXPECT_EQ(StripArrangement::remappedHold(Set{1, 2}, before, Columns{{2}, {3}, {1}}), (Set{1, 2}));
    EXPECT_EQ(StripArrangement::remappedHold(Set{}, before, Columns{}), Set{});
    // Folded into a stack: the column's window set changed.
    EXPECT_EQ(StripArrangement::remappedHold(Set{1, 2}, before, Columns{{1, 3}, {2}}), std::nullopt);
    // A held window that leads no column.
    EXPECT_EQ(StripArrangement::remappedHold(Set{1, 9}, before, before), std::nullopt);
    // A stack keeps its hold under a new leading window.
    EXPECT_EQ(StripArrangement::remappedHold(Set{1, 3}, Columns{{1, 4}, {2}, {3}}, Columns{{4, 1}, {3}, {2}}),
              (Set{4, 3}));
}

TEST(StripArrangement, RestoringHoldsAfterUndo) {
    using Holds = StripArrangement::Holds;
    using Columns = StripArrangement::Columns;
    const LaneID top("top");
    const LaneID bottom("bottom");
    const Columns columnsBefore{{1}, {2}, {3}, {4}};
    // Only 1 and 2 have swapped places; each column still holds the same windows, so the holds can
    // be carried over.
    const Columns columnsNow{{2}, {1}, {3}, {4}};

    const Holds before{{{top, Set{1, 2}}, {bottom, Set{3, 4}}}, Set{1, 2}, {{1, 10.0}, {3, 30.0}}};
    const Holds after{{}, std::nullopt, {{1, 11.0}, {2, 22.0}, {3, 30.0}}};
    // Now: the bottom lane was held again meanwhile, and window 2's value moved on.
    const Holds current{{{bottom, Set{4}}}, std::nullopt, {{1, 11.0}, {2, 23.0}, {3, 30.0}}};

    // Works as a three-way merge: where the current state still equals the one after the edit, the
    // value from before returns; where it has moved on, the current value stays.
    const Holds restored = StripArrangement::restoringHolds(before, after, columnsBefore, current, columnsNow);
    EXPECT_EQ(restored.lanes, (std::map<LaneID, Set>{{top, Set{1, 2}}, {bottom, Set{4}}}));
    EXPECT_EQ(restored.plain, (Set{1, 2}));
    // 1 changed only by the edit: back to its value before. 2 changed since: kept. 3 untouched.
    EXPECT_EQ(restored.retired, (std::map<std::uint32_t, double>{{1, 10.0}, {2, 23.0}, {3, 30.0}}));

    // A group that cannot be carried over is not restored.
    const Holds gone = StripArrangement::restoringHolds(before, after, columnsBefore, Holds{},
                                                        Columns{{1, 2}, {3}, {4}});
    // Windows 1 and 2 now share a column, so the group {1, 2} no longer matches columns of its
    // own.
    EXPECT_FALSE(gone.lanes.contains(top));
    EXPECT_EQ(gone.plain, std::nullopt);
}

TEST(StripSync, FollowerLaneAndMember) {
    const std::vector<LaneID> source{LaneID("a"), LaneID("b"), LaneID("c")};
    const std::vector<LaneID> follower{LaneID("x"), LaneID("y")};
    // The source's step from a to b takes the follower from x to y.
    EXPECT_EQ(StripSync::followerLane(source, LaneID("a"), LaneID("b"), follower, LaneID("x")), LaneID("y"));
    // The follower has two lanes, so there is no third one to answer c.
    EXPECT_EQ(StripSync::followerLane(source, LaneID("a"), LaneID("c"), follower, LaneID("x")), std::nullopt);
    EXPECT_EQ(StripSync::followerLane(source, LaneID("b"), LaneID("b"), follower, LaneID("x")), std::nullopt);
    // From y, its last lane, the follower gets no lane for the same step.
    EXPECT_EQ(StripSync::followerLane(source, LaneID("a"), LaneID("b"), follower, LaneID("y")), std::nullopt);
    EXPECT_EQ(StripSync::followerLane(source, LaneID("a"), LaneID("z"), follower, LaneID("x")), std::nullopt);

    EXPECT_EQ(StripSync::member(3, Ids{1, 3}), 3u);
    // A window that is not in the lane falls back to the lane's first; only an empty lane gives
    // nothing.
    EXPECT_EQ(StripSync::member(9, Ids{1, 3}), 1u);
    EXPECT_EQ(StripSync::member(std::nullopt, Ids{1, 3}), 1u);
    EXPECT_EQ(StripSync::member(1, Ids{}), std::nullopt);
}

}  // namespace strip_selection_tests
