/*
 * Plans how selected columns of a strip are gathered into one block of equal extents that fills
 * the band, and carries held groups across changes to the columns. Planning first finds the
 * members, then checks them against the band's capacity, and only then computes order, extent and
 * anchor. Restoring compares three states, before an edit, after it and now, so that it puts back
 * what the edit removed without overwriting later changes. Held groups name each column by its
 * first window, which is why they must be remapped when columns are reordered.
 */
#include "KestruneRules/Strip/StripArrangement.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune {

namespace {

// An empty selection takes every column; otherwise one selected window is enough. The binary
// search needs selected in ascending order.
bool taken(const StripArrangement::Window& column, std::span<const std::uint32_t> selected) {
    if (selected.empty()) return true;
    return std::any_of(column.windowIDs.begin(), column.windowIDs.end(), [&selected](std::uint32_t id) {
        return std::binary_search(selected.begin(), selected.end(), id);
    });
}

bool holdsGroup(const std::map<LaneID, std::set<std::uint32_t>>& lanes, const LaneID& lane) {
    const auto found = lanes.find(lane);
    return found != lanes.end() && !found->second.empty();
}

bool holdsGroup(const std::optional<std::set<std::uint32_t>>& plain) { return plain && !plain->empty(); }

// An absent value compares equal to another absent value, which restore relies on to detect
// unchanged entries.
std::optional<double> retiredValue(const StripArrangement::Holds& holds, std::uint32_t window) {
    const auto found = holds.retired.find(window);
    if (found == holds.retired.end()) return std::nullopt;
    return found->second;
}

// Carries one group over and puts back the retired values the edit changed.
std::optional<std::set<std::uint32_t>> restore(const std::set<std::uint32_t>& group,
                                               const StripArrangement::Holds& before,
                                               const StripArrangement::Holds& after,
                                               const StripArrangement::Columns& columnsBefore,
                                               const StripArrangement::Columns& columnsNow,
                                               StripArrangement::Holds& result) {
    // Remapping comes first, so a group that cannot be carried over leaves the retired values
    // untouched.
    auto remapped = StripArrangement::remappedHold(group, columnsBefore, columnsNow);
    if (!remapped) return std::nullopt;
    for (const auto& column : columnsBefore) {
        if (column.empty() || !group.contains(column.front())) continue;
        for (std::uint32_t window : column) {
            // A value that differs from what the edit left was changed since and is kept. With 400
            // before and 600 after, a current 600 goes back to 400, but a current 500 stays.
            if (retiredValue(result, window) != retiredValue(after, window)) continue;
            if (const auto was = retiredValue(before, window)) {
                result.retired[window] = *was;
            } else {
                // The window had no retired value before the edit, so the entry is removed rather
                // than set.
                result.retired.erase(window);
            }
        }
    }
    return remapped;
}

}  // namespace

std::int64_t StripArrangement::Band::maxMembers() const {
    if (!(usableMain > 0) || !(minMain > 0)) return 1;
    // Members need one gap fewer than their count, hence the extra gap in the numerator. A usable
    // extent of 1000, gap 10 and minimum 240 give 1010 / 250, so 4 fit.
    const double quotient = std::floor((usableMain + innerGap) / (innerGap + minMain));
    // A quotient that is not finite (an infinite band, a gap of minus the minimum) has no count.
    if (!std::isfinite(quotient) || quotient < 1) return 1;
    // Converting a double beyond the integer's range is undefined, so huge quotients are capped
    // just below that limit.
    if (quotient >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(quotient);
}

std::int64_t StripArrangement::memberCount(std::span<const Window> strip, std::span<const std::uint32_t> selected) {
    return std::count_if(strip.begin(), strip.end(), [&selected](const Window& w) { return taken(w, selected); });
}

StripArrangement::Result StripArrangement::plan(std::span<const Window> strip, std::span<const std::uint32_t> selected,
                                                std::optional<std::uint32_t> focusedID, const Band& band) {
    std::vector<std::uint32_t> members;
    // Whether each entry is a member, decided once.
    std::vector<char> member(strip.size(), 0);
    std::optional<std::size_t> firstMember;
    for (std::size_t i = 0; i < strip.size(); ++i) {
        if (!taken(strip[i], selected)) continue;
        member[i] = 1;
        if (!firstMember) firstMember = i;
        members.push_back(strip[i].id);
    }
    if (members.size() < 2) return Refusal{TooFew{}};
    const std::int64_t fitting = band.maxMembers();
    // The cast is sound because maxMembers returns at least 1.
    if (static_cast<std::uint64_t>(fitting) < members.size()) return Refusal{OverCap{fitting}};

    Plan plan;
    // Columns before the first member keep their place and extent, so their sum with gaps is where
    // the block starts.
    for (std::size_t i = 0; i < *firstMember; ++i) plan.blockStart += strip[i].mainExtent + band.innerGap;
    plan.order.reserve(strip.size());
    for (std::size_t i = 0; i < strip.size(); ++i) {
        // The block goes in where the first member stood, and the others keep their relative
        // order: A B C D with B and D taken becomes A B D C.
        if (i == *firstMember) plan.order.insert(plan.order.end(), members.begin(), members.end());
        if (!member[i]) plan.order.push_back(strip[i].id);
    }
    const auto count = static_cast<double>(members.size());
    // Gaps lie only between members: 4 of them in 1000 with gap 10 get 242.5 each.
    plan.memberExtent = (band.usableMain - band.innerGap * (count - 1)) / count;
    plan.anchorID = members.front();
    if (focusedID) {
        for (std::size_t i = 0; i < strip.size(); ++i) {
            const Window& column = strip[i];
            if (member[i] &&
                std::find(column.windowIDs.begin(), column.windowIDs.end(), *focusedID) != column.windowIDs.end()) {
                // The anchor can be any window stacked in a member column, not just the column's
                // own id. A focus outside the members leaves the first member as anchor.
                plan.anchorID = *focusedID;
                break;
            }
        }
    }
    plan.members = std::move(members);
    return plan;
}

std::optional<std::set<std::uint32_t>> StripArrangement::remappedHold(const std::set<std::uint32_t>& held,
                                                                      const Columns& from, const Columns& to) {
    std::vector<const std::vector<std::uint32_t>*> heldColumns;
    for (const auto& column : from) {
        if (!column.empty() && held.contains(column.front())) heldColumns.push_back(&column);
    }
    // A shortfall means some held id does not head a column in the old layout, so the group cannot
    // be traced.
    if (heldColumns.size() != held.size()) return std::nullopt;
    std::set<std::uint32_t> result;
    // Columns are a few windows each: compared as sets in place, with no set built per candidate.
    const auto holds = [](const std::vector<std::uint32_t>& column, std::uint32_t window) {
        return std::find(column.begin(), column.end(), window) != column.end();
    };
    for (const auto* column : heldColumns) {
        const auto same = std::find_if(to.begin(), to.end(), [&](const auto& candidate) {
            return std::all_of(candidate.begin(), candidate.end(),
                               [&](std::uint32_t w) { return holds(*column, w); }) &&
                   std::all_of(column->begin(), column->end(), [&](std::uint32_t w) { return holds(candidate, w); });
        });
        // One column without a counterpart drops the whole group, so no partial hold is returned.
        if (same == to.end() || same->empty()) return std::nullopt;
        // The order within a column may differ, so the new first window becomes the key: held {1}
        // with column {1, 2} now {2, 1} gives {2}.
        result.insert(same->front());
    }
    return result;
}

StripArrangement::Holds StripArrangement::restoringHolds(const Holds& before, const Holds& after,
                                                         const Columns& columnsBefore, const Holds& current,
                                                         const Columns& columnsNow) {
    // Starting from the current state keeps every hold that the conditions below do not select.
    Holds result = current;
    for (const auto& [lane, group] : before.lanes) {
        // A lane qualifies only if it held a group before the edit, lost it through the edit and
        // has gained none since.
        if (group.empty() || holdsGroup(after.lanes, lane) || holdsGroup(current.lanes, lane)) continue;
        if (auto restored = restore(group, before, after, columnsBefore, columnsNow, result)) {
            result.lanes[lane] = std::move(*restored);
        }
    }
    // The group outside the lanes follows the same three conditions, and builds on values already
    // restored for lanes.
    if (holdsGroup(before.plain) && !holdsGroup(after.plain) && !holdsGroup(current.plain)) {
        if (auto restored = restore(*before.plain, before, after, columnsBefore, columnsNow, result)) {
            result.plain = std::move(*restored);
        }
    }
    return result;
}

}  // namespace kestrune
