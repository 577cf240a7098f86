/*
 * Pure decisions for gathering windows, computed from values passed in and keeping no state
 * between calls. plan() sorts members into those to move, those to defer and those already home.
 * After the moves, arrivalIndex() gives an insertion point, rebuiltStacks() filters the stacks by
 * what landed, and summary() counts the outcomes.
 */
#include "KestruneRules/SmartStrips/SmartStripMove.hpp"

#include <algorithm>

namespace kestrune {

std::vector<SmartStripMove::PlannedMember> SmartStripMove::plan(const std::vector<Member>& members,
                                                                const Location& home) {
    std::vector<PlannedMember> out;
    out.reserve(members.size());
    for (const Member& member : members) {
        Disposition disposition = Disposition::move();
        // The order of tests matters: the location must be present before it is dereferenced, and
        // a hidden or fullscreen window already at home counts as home, not as deferred. Minimized
        // and snoozed windows keep the initial move.
        if (!member.location)
            disposition = Disposition::deferred(DeferReason::sourceNotLoaded);
        else if (*member.location == home)
            disposition = Disposition::alreadyHome();
        else if (member.activity == Activity::hidden)
            disposition = Disposition::deferred(DeferReason::hidden);
        else if (member.activity == Activity::fullscreen)
            disposition = Disposition::deferred(DeferReason::fullscreen);
        out.push_back({member.windowID, std::move(disposition)});
    }
    return out;
}

std::size_t SmartStripMove::arrivalIndex(uint32_t window, const std::vector<uint32_t>& current,
                                         const std::vector<uint32_t>& memberOrder) {
    const auto at = std::find(memberOrder.begin(), memberOrder.end(), window);
    if (at == memberOrder.end()) return current.size();
    const std::set<uint32_t> before(memberOrder.begin(), at);
    // Scans from the back to find the last predecessor. With memberOrder {1,2,3,4} and current
    // {4,1,9}, window 2 finds 1 at index 1 and gets 2, ahead of the unrelated 9.
    for (std::size_t i = current.size(); i-- > 0;)
        if (before.contains(current[i])) return i + 1;
    const std::set<uint32_t> after(at + 1, memberOrder.end());
    for (std::size_t i = 0; i < current.size(); ++i)
        if (after.contains(current[i])) return i;
    return current.size();
}

std::vector<std::vector<uint32_t>> SmartStripMove::rebuiltStacks(const std::vector<std::vector<uint32_t>>& stacks,
                                                                 const std::set<uint32_t>& landed) {
    std::vector<std::vector<uint32_t>> out;
    // The size test also keeps out empty stacks, for which all_of would be true.
    for (const auto& stack : stacks)
        if (stack.size() >= 2 && std::all_of(stack.begin(), stack.end(), [&](uint32_t w) { return landed.contains(w); }))
            out.push_back(stack);
    return out;
}

SmartStripMove::Summary SmartStripMove::summary(const std::vector<Outcome>& outcomes) {
    Summary result{0, outcomes.size()};
    for (const Outcome& outcome : outcomes)
        if (std::holds_alternative<Native::Landed>(outcome.native.value) && outcome.placement &&
            std::holds_alternative<Placement::Complete>(outcome.placement->value))
            ++result.moved;
    return result;
}

}  // namespace kestrune
