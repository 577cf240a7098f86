/*
 * Turns the hosting state and one tick's observation into moves, and the answers to those moves
 * into the next state. No function changes its arguments: each returns a new plan or state, which
 * the caller has to keep. Within a tick `plan` comes first, `issued` then makes its moves pending,
 * and `observed` settles or counts each one. A move handed out by `plan` but not passed to
 * `issued` leaves no trace, so its attempts are never counted.
 */
#include "KestruneRules/Floating/FloatHostPlan.hpp"

#include <vector>

// Every input set is walked in ascending order beside the others, so a plan
// costs time in proportion to the windows it looks at.

namespace kestrune {

namespace {

using Wid = std::uint32_t;

// These overloads let `advancePast` walk sets and vectors of numbers and the pending map, whose
// entries are pairs, with the same code.
Wid keyOf(Wid wid) { return wid; }
template <class Pair>
Wid keyOf(const Pair& entry) {
    return entry.first;
}

/// Moves `at` over the ascending values before `wid`; whether it then stands on `wid`.
template <class It>
bool advancePast(It& at, It end, Wid wid) {
    while (at != end && keyOf(*at) < wid) ++at;
    // `at` never goes back, so callers must ask in ascending order. Over {3, 7}, asking for 5
    // stops on 7 and gives false; asking for 3 after that also gives false.
    return at != end && keyOf(*at) == wid;
}

/// Whether a pending move in `direction` has used up its fast attempts.
bool waitsForIdle(const FloatHostPlan::Pending& pending, FloatHostPlan::Direction direction, bool idleTick) {
    // With four fast attempts, counts 0 to 3 are resent at once and count 4 waits for an idle
    // tick. A move the other way is not held back by the old count.
    return pending.direction == direction && pending.attempts >= FloatHostPlan::fastAttempts && !idleTick;
}

}  // namespace

std::set<std::uint32_t> FloatHostPlan::Observation::droppedDialogs() const {
    std::set<std::uint32_t> out;
    if (!focusedTileOwner) return out;
    for (const auto& [wid, pid] : dialogOwners)
        if (pid == *focusedTileOwner) out.insert(out.end(), wid);
    return out;
}

FloatHostPlan::Plan FloatHostPlan::plan(const State& state, const Observation& observation) {
    // Confirmed windows with a move pending are left out, so one on its way out that is desired
    // again gets a new add.
    std::vector<Wid> settled;
    settled.reserve(state.confirmed.size());
    {
        auto pending = state.pending.begin();
        for (Wid wid : state.confirmed)
            if (!advancePast(pending, state.pending.end(), wid)) settled.push_back(wid);
    }
    const std::set<Wid> dropped = observation.droppedDialogs();

    Plan plan;
    // Worked out before the holds return, so a plan held for unresolved spaces or a send in flight
    // still names the floats to re-raise. Focused and blocked floats count here too, although they
    // are no targets below.
    if (!observation.missionControlOpen) {
        auto inSettled = settled.begin();
        auto inDropped = dropped.begin();
        for (Wid wid : observation.desired)
            if (!advancePast(inSettled, settled.end(), wid) && !advancePast(inDropped, dropped.end(), wid))
                plan.fallback.insert(plan.fallback.end(), wid);
    }
    // The first reason that applies is the one reported; adds and removes stay empty under each of
    // them.
    if (!observation.spacesResolved) plan.hold = Plan::Hold::spacesUnresolved;
    else if (observation.sendInFlight) plan.hold = Plan::Hold::sendInFlight;
    else if (observation.missionControlOpen) plan.hold = Plan::Hold::missionControlOpen;
    if (plan.hold) return plan;

    // Stays ascending because `desired` is a set; both walks over it below depend on that. A
    // window skipped here is removed further down if it is tracked.
    std::vector<Wid> targets;
    targets.reserve(observation.desired.size());
    {
        auto inBlocked = observation.transientBlocked.begin();
        auto inDropped = dropped.begin();
        for (Wid wid : observation.desired) {
            if (observation.focusedWindow == wid) continue;
            if (advancePast(inBlocked, observation.transientBlocked.end(), wid)) continue;
            if (advancePast(inDropped, dropped.end(), wid)) continue;
            targets.push_back(wid);
        }
    }

    {
        auto inSettled = settled.begin();
        auto pending = state.pending.begin();
        for (Wid wid : targets) {
            if (advancePast(inSettled, settled.end(), wid)) continue;
            if (advancePast(pending, state.pending.end(), wid) &&
                waitsForIdle(pending->second, Direction::add, observation.idleTick))
                continue;
            plan.adds.push_back(wid);
        }
    }

    // Everything tracked that is no longer a target, confirmed or pending.
    auto confirmed = state.confirmed.begin();
    auto pending = state.pending.begin();
    auto inTargets = targets.begin();
    // Merges the two ascending sequences and visits a number found in both once: confirmed {2, 5}
    // with pending {5, 9} gives 2, 5, 9. Each pass advances at least one iterator, so the loop
    // ends.
    while (confirmed != state.confirmed.end() || pending != state.pending.end()) {
        const bool fromConfirmed =
            pending == state.pending.end() || (confirmed != state.confirmed.end() && *confirmed <= pending->first);
        const Wid wid = fromConfirmed ? *confirmed : pending->first;
        const bool hasPending = pending != state.pending.end() && pending->first == wid;
        if (!advancePast(inTargets, targets.end(), wid) &&
            !(hasPending && waitsForIdle(pending->second, Direction::remove, observation.idleTick)))
            plan.removes.push_back(wid);
        if (confirmed != state.confirmed.end() && *confirmed == wid) ++confirmed;
        if (hasPending) ++pending;
    }
    return plan;
}

FloatHostPlan::State FloatHostPlan::issued(const Plan& plan, const State& state) {
    State next = state;
    const auto issue = [&next](Direction direction, const std::vector<Wid>& windows) {
        for (Wid wid : windows) {
            const auto old = next.pending.find(wid);
            const bool same = old != next.pending.end() && old->second.direction == direction;
            // Resetting the count on every resend would keep a failing move below the fast limit
            // for good.
            next.pending[wid] = Pending{direction, same ? old->second.attempts : 0};
        }
    };
    issue(Direction::add, plan.adds);
    issue(Direction::remove, plan.removes);
    return next;
}

FloatHostPlan::State FloatHostPlan::observed(std::uint32_t wid, std::optional<bool> hosted, const State& state) {
    State next = state;
    const auto entry = next.pending.find(wid);
    // With no move outstanding the read-back simply corrects `confirmed`; an absent answer equals
    // neither true nor false and changes nothing.
    if (entry == next.pending.end()) {
        if (hosted == true) next.confirmed.insert(wid);
        else if (hosted == false) next.confirmed.erase(wid);
        return next;
    }
    Pending& pending = entry->second;
    // An absent answer confirms nothing and so costs an attempt, just like a contrary one.
    const bool confirms = hosted && *hosted == (pending.direction == Direction::add);
    if (!confirms) {
        pending.attempts += 1;
        // An add read back outside is not in the host, whatever was thought.
        if (hosted == false) next.confirmed.erase(wid);
        return next;
    }
    if (pending.direction == Direction::add) next.confirmed.insert(wid);
    else next.confirmed.erase(wid);
    // Erased last, because `pending` refers into this entry.
    next.pending.erase(entry);
    return next;
}

FloatHostPlan::State FloatHostPlan::forget(std::uint32_t wid, const State& state) {
    State next = state;
    next.confirmed.erase(wid);
    next.pending.erase(wid);
    return next;
}

FloatHostPlan::State FloatHostPlan::rekey(std::uint32_t oldWID, std::uint32_t newWID, const State& state) {
    // A move under way decides: a window on its way out is not brought back in.
    const auto pending = state.pending.find(oldWID);
    const bool carried = pending != state.pending.end() ? pending->second.direction == Direction::add
                                                        : state.confirmed.count(oldWID) != 0;
    State next = forget(oldWID, state);
    if (!carried) return next;
    // The new number has to earn its place by its own read-back, even if it was confirmed before.
    next.confirmed.erase(newWID);
    next.pending[newWID] = Pending{Direction::add, 0};
    return next;
}

}  // namespace kestrune
