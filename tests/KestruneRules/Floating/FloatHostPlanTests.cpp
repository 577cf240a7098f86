/*
 * Drives the hosting planner through its cycle: plan compares the tracked state with an
 * observation, issued records the planned moves as pending, and observed settles or counts them by
 * what was seen afterwards. The state holds the confirmed windows and the pending moves with their
 * attempt counts; a window is settled when it is confirmed and has nothing pending. A plan also
 * names a fallback set for wanted floats that are not settled. Steps return a new state instead of
 * changing the old one, so a test must pass the result on to the next step.
 */
#include "KestruneRules/Floating/FloatHostPlan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace float_host_plan_tests {

using namespace kestrune;
using P = FloatHostPlan;
using Dir = P::Direction;
using Hold = P::Plan::Hold;
using Ids = std::vector<std::uint32_t>;

// Spaces are resolved by default, since an unresolved observation holds the plan and would hide
// the moves a test looks for.
P::Observation resolved(std::set<std::uint32_t> desired = {}) {
    P::Observation o;
    o.desired = std::move(desired);
    o.spacesResolved = true;
    return o;
}

// A window may appear in both arguments: confirmed, with a move still under way.
P::State stateOf(std::set<std::uint32_t> confirmed, std::map<std::uint32_t, P::Pending> pending = {}) {
    return P::State{std::move(confirmed), std::move(pending)};
}

TEST(FloatHostPlan, NothingKnownAndNothingWantedPlansNothing) {
    EXPECT_EQ(P::plan({}, resolved()), P::Plan{});
}

TEST(FloatHostPlan, HoldsComeInTheirOrderAndMissionControlEmptiesTheFallback) {
    // 1 settled, 2 pending add, 3 untracked, 4 a dialog of the focused tile's owner.
    const P::State state = stateOf({1, 2}, {{2, {Dir::add, 1}}});
    struct Case {
        const char* what;
        bool resolvedSpaces, send, missionControl;
        Hold hold;
        std::set<std::uint32_t> fallback;
    };
    // When several holds apply, unresolved spaces outrank a send in flight, which outranks Mission
    // Control. The fallback is worked out apart from that: of the desired 1 to 4, 1 drops out as
    // settled and 4 as a dialog of owner 10, which leaves {2, 3}. Mission Control empties it even
    // when another hold is the one reported.
    const std::vector<Case> cases{
        {"all three", false, true, true, Hold::spacesUnresolved, {}},
        {"unresolved alone", false, false, false, Hold::spacesUnresolved, {2, 3}},
        {"send alone", true, true, false, Hold::sendInFlight, {2, 3}},
        {"send with Mission Control", true, true, true, Hold::sendInFlight, {}},
        {"Mission Control alone", true, false, true, Hold::missionControlOpen, {}},
    };
    for (const Case& c : cases) {
        P::Observation o = resolved({1, 2, 3, 4});
        o.spacesResolved = c.resolvedSpaces;
        o.sendInFlight = c.send;
        o.missionControlOpen = c.missionControl;
        o.dialogOwners = {{4, 10}};
        o.focusedTileOwner = 10;
        const P::Plan plan = P::plan(state, o);
        EXPECT_EQ(plan.hold, c.hold) << c.what;
        // Window 3 is wanted and untracked, so it would be an add if nothing held the plan.
        EXPECT_TRUE(plan.adds.empty() && plan.removes.empty()) << c.what;
        EXPECT_EQ(plan.fallback, c.fallback) << c.what;
    }
}

TEST(FloatHostPlan, AFailingMoveSlowsToIdleTicksInItsOwnDirectionOnly) {
    EXPECT_EQ(P::fastAttempts, 4);
    struct Case {
        const char* what;
        P::Pending pending;
        bool idle;
        Ids adds;
    };
    // With fastAttempts at 4, an add with 3 attempts goes out on any tick and one with 4 waits for
    // an idle tick. The last row goes out at once, because its 4 attempts belong to the removal
    // and not to the add that is wanted now.
    const std::vector<Case> cases{
        {"add, 3 attempts", {Dir::add, 3}, false, {7}},
        {"add, 3 attempts, idle", {Dir::add, 3}, true, {7}},
        {"add, 4 attempts", {Dir::add, 4}, false, {}},
        {"add, 4 attempts, idle", {Dir::add, 4}, true, {7}},
        {"remove, 4 attempts, a target again", {Dir::remove, 4}, false, {7}},
    };
    for (const Case& c : cases) {
        P::Observation o = resolved({7});
        o.idleTick = c.idle;
        // Window 7 is confirmed in these rows and still gets an add: the pending entry keeps it
        // from being settled.
        const P::State state = stateOf({7}, {{7, c.pending}});
        EXPECT_EQ(P::plan(state, o).adds, c.adds) << c.what;
    }
    // Issued in the other direction, the count starts again.
    const P::State state = stateOf({7}, {{7, {Dir::remove, 4}}});
    // Without the reset the add would inherit the 4 failed removals and be slowed from its first
    // try.
    const P::State next = P::issued(P::plan(state, resolved({7})), state);
    EXPECT_EQ(next.pending.at(7), (P::Pending{Dir::add, 0}));
    // In the same direction it keeps its count.
    const P::State adding = stateOf({}, {{7, {Dir::add, 2}}});
    // Issuing a move does not raise its count; observed does that once the move is seen not to
    // have worked.
    EXPECT_EQ(P::issued(P::plan(adding, resolved({7})), adding).pending.at(7), (P::Pending{Dir::add, 2}));
    // A remove past its fast attempts waits for an idle tick too.
    const P::State removing = stateOf({8}, {{8, {Dir::remove, 4}}});
    EXPECT_EQ(P::plan(removing, resolved()).removes, Ids{});
    P::Observation idle = resolved();
    idle.idleTick = true;
    EXPECT_EQ(P::plan(removing, idle).removes, Ids{8});
}

TEST(FloatHostPlan, TheFocusedFloatLeavesTheHostAndThenFallsBack) {
    P::State state = stateOf({5});
    P::Observation o = resolved({5});
    // Window 5 stays in the desired set, yet focus alone is enough to plan its removal.
    o.focusedWindow = 5;
    const P::Plan plan = P::plan(state, o);
    EXPECT_EQ(plan.removes, Ids{5});
    EXPECT_TRUE(plan.adds.empty());
    EXPECT_TRUE(plan.fallback.empty()) << "still settled this tick";
    // Seen outside with a remove pending, the window loses both its confirmation and its pending
    // entry, which leaves an empty state.
    state = P::observed(5, false, P::issued(plan, state));
    EXPECT_EQ(state, P::State{});
    EXPECT_EQ(P::plan(state, o).fallback, (std::set<std::uint32_t>{5}));
}

TEST(FloatHostPlan, DialogsOfTheFocusedTilesApplicationLeaveAndNeverFallBack) {
    P::Observation o = resolved({4, 6});
    o.dialogOwners = {{4, 10}, {6, 11}};
    o.focusedTileOwner = 10;
    // Only 4 shares owner 10 with the focused tile; 6 belongs to 11 and stays an ordinary target.
    EXPECT_EQ(o.droppedDialogs(), (std::set<std::uint32_t>{4}));
    const P::Plan confirmed = P::plan(stateOf({4}), o);
    EXPECT_EQ(confirmed.removes, Ids{4});
    EXPECT_EQ(confirmed.adds, Ids{6});
    // Window 4 is desired and leaving, like a focused float, but a dropped dialog is kept out of
    // the fallback as well.
    EXPECT_EQ(confirmed.fallback, (std::set<std::uint32_t>{6}));
    const P::Plan untracked = P::plan({}, o);
    EXPECT_EQ(untracked.adds, Ids{6});
    EXPECT_EQ(untracked.fallback, (std::set<std::uint32_t>{6}));
    // With no focused tile owner there is nothing for a dialog's owner to match.
    o.focusedTileOwner.reset();
    EXPECT_TRUE(o.droppedDialogs().empty());
}

TEST(FloatHostPlan, ATransientBlockedFloatLeavesAndFallsBackOnceNotSettled) {
    P::Observation o = resolved({3});
    o.transientBlocked = {3};
    P::State state = stateOf({3});
    P::Plan plan = P::plan(state, o);
    EXPECT_EQ(plan.removes, Ids{3});
    EXPECT_TRUE(plan.fallback.empty());
    // The pending removal is enough to end the settled status, so the fallback takes over before
    // any observation comes in.
    state = P::issued(plan, state);
    EXPECT_EQ(P::plan(state, o).fallback, (std::set<std::uint32_t>{3})) << "pending, so not settled";
}

TEST(FloatHostPlan, ObservedFollowsItsEightRows) {
    struct Case {
        const char* what;
        std::optional<P::Pending> pending;
        std::optional<bool> hosted;
        bool confirmedBefore;
        bool confirmedAfter;
        std::optional<P::Pending> pendingAfter;
    };
    const P::Pending add{Dir::add, 2}, remove{Dir::remove, 2};
    const P::Pending add3{Dir::add, 3}, remove3{Dir::remove, 3};
    // No answer leaves confirmed as it was and raises a pending count, here from 2 to 3. An answer
    // overwrites confirmed with what was seen; the pending move then ends if the window is where
    // the move was to bring it, and otherwise counts one more attempt.
    const std::vector<Case> cases{
        {"add, no answer", add, std::nullopt, false, false, add3},
        {"remove, no answer", remove, std::nullopt, true, true, remove3},
        {"none, no answer, confirmed", std::nullopt, std::nullopt, true, true, std::nullopt},
        {"none, no answer", std::nullopt, std::nullopt, false, false, std::nullopt},
        {"add, inside", add, true, false, true, std::nullopt},
        {"add, outside", add, false, true, false, add3},
        {"remove, inside", remove, true, true, true, remove3},
        {"remove, outside", remove, false, true, false, std::nullopt},
        {"none, inside", std::nullopt, true, false, true, std::nullopt},
        {"none, outside", std::nullopt, false, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        P::State state;
        if (c.confirmedBefore) state.confirmed.insert(9);
        if (c.pending) state.pending[9] = *c.pending;
        const P::State next = P::observed(9, c.hosted, state);
        EXPECT_EQ(next.confirmed.count(9) == 1, c.confirmedAfter) << c.what;
        // A missing entry is turned into nullopt, so that "nothing pending" can be compared like a
        // value.
        const auto entry = next.pending.find(9);
        EXPECT_EQ(entry == next.pending.end() ? std::nullopt : std::optional(entry->second), c.pendingAfter) << c.what;
    }
}

TEST(FloatHostPlan, RekeyCarriesHostingOverOnlyForAWindowInOrComingIn) {
    const P::Pending freshAdd{Dir::add, 0};
    struct Case {
        const char* what;
        P::State before;
        P::State after;
    };
    // Being hosted is not copied to the new id: 2 starts as an add with 0 attempts, even where 2
    // was confirmed before or 1 had already used 3. A window on its way out passes nothing on, and
    // an untracked one leaves the state alone.
    const std::vector<Case> cases{
        {"confirmed", stateOf({1, 2}), stateOf({}, {{2, freshAdd}})},
        {"pending add", stateOf({}, {{1, {Dir::add, 3}}}), stateOf({}, {{2, freshAdd}})},
        {"pending remove", stateOf({1}, {{1, {Dir::remove, 1}}}), stateOf({})},
        {"untracked", stateOf({2}), stateOf({2})},
    };
    for (const Case& c : cases) EXPECT_EQ(P::rekey(1, 2, c.before), c.after) << c.what;
    // Forgetting has to clear both places, since 1 is confirmed and pending at once.
    EXPECT_EQ(P::forget(1, stateOf({1, 2}, {{1, freshAdd}})), stateOf({2}));
}

TEST(FloatHostPlan, MovesComeOutAscendingFromEverySourceTheyCome) {
    // Removes merge confirmed windows with pending ones; adds skip settled ones.
    const P::State state = stateOf({9, 1, 5}, {{3, {Dir::remove, 0}}, {7, {Dir::add, 1}}, {5, {Dir::add, 0}}});
    // Of the wanted windows 9 is settled, so the adds are 10 to 12. The removes take 1 from the
    // confirmed set, 3 and 7 from the pending moves whatever their direction, and 5, which is in
    // both, just once.
    const P::Plan plan = P::plan(state, resolved({12, 10, 11, 9}));
    EXPECT_EQ(plan.adds, (Ids{10, 11, 12}));
    EXPECT_EQ(plan.removes, (Ids{1, 3, 5, 7}));
}

}  // namespace float_host_plan_tests
