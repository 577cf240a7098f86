/*
 * Works out lane changes as plain values: moving windows between lanes, reordering lanes, judging
 * whether a window fits its lane, and picking the window to focus. The functions work from their
 * arguments and leave the caller's data unchanged, returning a new value, or nullopt where there
 * is nothing to do or the request does not fit the board. Both forms of move check the request
 * first and end in moveBlock, which alone edits the order, the member lists and the remembered
 * selections, keeping the three in step.
 */
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

template <class T>
std::optional<size_t> indexOf(const std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return std::nullopt;
    return static_cast<size_t>(it - list.begin());
}

/// The common core of every move: takes `block` out of `source` and puts it
/// into `target` at `insertion`.
LaneLayout::Move moveBlock(LaneMembership membership, uint32_t window, const std::vector<uint32_t>& block,
                           const LaneID& source, const LaneID& target, int64_t insertion,
                           std::optional<LaneID> created) {
    const std::set<uint32_t> moving(block.begin(), block.end());
    std::vector<uint32_t> members;
    if (auto found = membership.members.find(source); found != membership.members.end()) members = found->second;

    // The place of the first moved window decides who inherits the selection, so it is taken
    // before the block is removed.
    size_t start = 0;
    for (size_t i = 0; i < members.size(); ++i)
        if (moving.contains(members[i])) {
            start = i;
            break;
        }
    std::vector<uint32_t> rest;
    for (uint32_t w : members)
        if (!moving.contains(w)) rest.push_back(w);

    // The source lane's selection changes only if its window leaves. It passes to the window that
    // slides into the block's place, or to the last one left: taking 2 and 3 from 1, 2, 3, 4 gives
    // start 1 and selects 4, while taking 4 gives start 3, capped to 2, and selects 3.
    if (auto remembered = membership.selected.find(source);
        remembered != membership.selected.end() && moving.contains(remembered->second)) {
        if (rest.empty())
            membership.selected.erase(remembered);
        else
            remembered->second = rest[std::min(start, rest.size() - 1)];
    }
    if (!rest.empty()) {
        membership.members[source] = std::move(rest);
    } else {
        // An emptied lane disappears from the order, the members and the selections together, so
        // no entry is left for a lane that is gone.
        std::erase(membership.order, source);
        membership.members.erase(source);
        membership.selected.erase(source);
    }

    std::vector<uint32_t> landing;
    if (auto found = membership.members.find(target); found != membership.members.end()) landing = found->second;
    // The slot is clamped after the source was edited, and the clamped value is what the result
    // reports: slot 9 in a lane of two windows becomes 2.
    const int64_t index = std::clamp<int64_t>(insertion, 0, static_cast<int64_t>(landing.size()));
    landing.insert(landing.begin() + index, block.begin(), block.end());
    membership.members[target] = std::move(landing);
    membership.selected[target] = window;
    return {std::move(membership), target, index, std::move(created)};
}

}  // namespace

// Moves a window, or the block it belongs to, into an existing lane or a new one. A given block
// should contain the window and lie in its lane, because it is inserted as passed and the window
// becomes the target's selection.
std::optional<LaneLayout::Move> LaneLayout::move(uint32_t window, const Destination& destination,
                                                 const LaneMembership& membership, const LaneID& newLaneID,
                                                 const std::optional<std::vector<uint32_t>>& block) {
    const auto source = membership.lane(window);
    if (!source) return std::nullopt;
    const std::vector<uint32_t> moving = block ? *block : std::vector<uint32_t>{window};

    if (const auto* to = std::get_if<ToLane>(&destination)) {
        if (to->lane == *source || !indexOf(membership.order, to->lane)) return std::nullopt;
        return moveBlock(membership, window, moving, *source, to->lane, to->slot, std::nullopt);
    }

    // While this stays empty the new lane goes to the end of the order, which is how a new lane
    // below is placed.
    std::optional<LaneID> before;
    if (const auto* newLane = std::get_if<NewLane>(&destination)) before = newLane->before;
    if (std::holds_alternative<NewLaneAbove>(destination)) before = membership.order.front();

    size_t at = membership.order.size();
    if (before) {
        auto found = indexOf(membership.order, *before);
        if (!found) return std::nullopt;
        at = *found;
    }
    // Relies on the window's lane being listed in the order. Both k and at count places before the
    // insertion, so at == k is directly above the source and at == k + 1 directly below. In A, B,
    // C with all of B moving, k is 1: places 1 and 2 are refused, place 0 goes ahead.
    const size_t k = *indexOf(membership.order, *source);
    size_t sourceCount = 0;
    if (auto members = membership.members.find(*source); members != membership.members.end())
        sourceCount = members->second.size();
    // A new lane right beside the lane the block empties would only rename it.
    if (moving.size() >= sourceCount && (at == k || at == k + 1)) return std::nullopt;
    // The new identifier must be unused, or two lanes would share one member list.
    if (newLaneID == *source || indexOf(membership.order, newLaneID)) return std::nullopt;

    // The lane is inserted while the source is still in the order, since at was counted that way;
    // moveBlock may remove the source afterwards.
    LaneMembership grown = membership;
    grown.order.insert(grown.order.begin() + static_cast<std::ptrdiff_t>(at), newLaneID);
    grown.members[newLaneID] = {};
    return moveBlock(std::move(grown), window, moving, *source, newLaneID, 0, newLaneID);
}

std::optional<LaneLayout::Move> LaneLayout::move(uint32_t window, LaneDirection direction,
                                                 const LaneMembership& membership, const LaneID& newLaneID,
                                                 StripPlacement::PlacementMode placement) {
    const auto source = membership.lane(window);
    if (!source) return std::nullopt;
    const size_t k = *indexOf(membership.order, *source);
    // Stepping past either end asks for a new lane there. A window alone in the top lane gets
    // nullopt for up, because the new lane would merely replace its own.
    if (direction == LaneDirection::up && k == 0)
        return move(window, Destination{NewLaneAbove{}}, membership, newLaneID, std::nullopt);
    if (direction == LaneDirection::down && k + 1 >= membership.order.size())
        return move(window, Destination{NewLaneBelow{}}, membership, newLaneID, std::nullopt);

    // This refers into the caller's order; moveBlock erases from its own copy, so the reference
    // stays valid.
    const LaneID& target = membership.order[direction == LaneDirection::up ? k - 1 : k + 1];
    std::vector<uint32_t> members;
    if (auto found = membership.members.find(target); found != membership.members.end()) members = found->second;
    auto insertion = static_cast<int64_t>(members.size());
    // The window lands right after the target's remembered window: with 5, 6, 7 and 5 remembered,
    // at index 1. If none is remembered, or it is no longer a member, the end of the lane is kept.
    if (placement == StripPlacement::PlacementMode::afterFocused) {
        if (auto remembered = membership.selected.find(target); remembered != membership.selected.end())
            if (auto at = indexOf(members, remembered->second)) insertion = static_cast<int64_t>(*at) + 1;
    }
    return moveBlock(membership, window, {window}, *source, target, insertion, std::nullopt);
}

// One point of slack absorbs rounding: a band of 600 admits 601 and refuses 601.5.
LaneLayout::Admission LaneLayout::admission(double windowCross, double bandCross) {
    if (windowCross <= bandCross + 1) return Admit{};
    return RefuseTallerThanLane{windowCross, bandCross};
}

// Tests the window against its band first, then against tileCross, both with the same one-point
// slack as admission. A window too large even for tileCross may spill from an outer lane, but in a
// middle lane it has to be rehomed.
LaneLayout::RefusalOutcome LaneLayout::refusalOutcome(double windowCross, const Rect& band, double tileCross,
                                                      LanePosition position, Axis axis) {
    if (!(windowCross > axis.crossExtent(band) + 1)) return Fits{};
    const bool fitsDisplay = windowCross <= tileCross + 1;
    switch (position) {
    case LanePosition::only: return Fits{};
    case LanePosition::middle:
        if (fitsDisplay) return Grows{};
        return Rehome{};
    case LanePosition::top:
        if (fitsDisplay) return Grows{};
        // The far edge stays on the band's far edge, so the excess runs out on the other side:
        // crossMax 400 and a window of 900 give -500. The bottom lane mirrors this by starting at
        // crossMin.
        return Spill{axis.crossMax(band) - windowCross};
    case LanePosition::bottom:
        if (fitsDisplay) return Grows{};
        return Spill{axis.crossMin(band)};
    }
    return Fits{};
}

std::optional<LaneLayout::Conflict> LaneLayout::middleRowConflict(
    const std::vector<LaneID>& order, const std::map<LaneID, std::vector<WindowCross>>& minCross, double tileCross) {
    // The first and last lanes are skipped because they can spill. Writing i + 1 < size also keeps
    // an empty order from wrapping around, as size - 1 would.
    for (size_t i = 1; i + 1 < order.size(); ++i) {
        auto found = minCross.find(order[i]);
        if (found == minCross.end()) continue;
        for (const WindowCross& w : found->second)
            if (w.cross > tileCross + 1) return Conflict{order[i], w.windowID};
    }
    return std::nullopt;
}

std::optional<uint32_t> LaneLayout::targetMember(const LaneStrip& lane, std::optional<uint32_t> remembered,
                                                 std::optional<double> focusedMainCenter) {
    const auto& slots = lane.strip.slots;
    if (slots.empty()) return std::nullopt;
    // A remembered window wins only while it still has a slot in the strip; otherwise the choice
    // falls to the nearest drawn center.
    if (remembered)
        for (const auto& slot : slots)
            if (slot.id == *remembered) return slot.id;
    if (!focusedMainCenter || slots.size() == 1) return slots.front().id;
    uint32_t best = slots.front().id;
    double bestDistance = std::fabs(drawnMainCenter(slots.front(), lane.strip) - *focusedMainCenter);
    for (size_t i = 1; i < slots.size(); ++i) {
        double distance = std::fabs(drawnMainCenter(slots[i], lane.strip) - *focusedMainCenter);
        // The strict comparison lets the earlier slot win a tie: centers 300 and 700 are equally
        // far from 500, and 300 is kept.
        if (distance < bestDistance) {
            best = slots[i].id;
            bestDistance = distance;
        }
    }
    return best;
}

double LaneLayout::drawnMainCenter(const StripLayout::Slot& slot, const StripLayout::Strip& strip) {
    // Scrolling is subtracted so that lanes scrolled by different amounts can be compared: canvasX
    // 1000, offset 400 and width 300 give 750.
    return slot.canvasX - strip.scrollOffset + slot.effectiveWidth() / 2;
}

std::vector<LaneID> LaneLayout::layoutOrder(const LaneMembership& membership, const std::set<uint32_t>& suspended) {
    std::vector<LaneID> result;
    for (const LaneID& lane : membership.order) {
        auto found = membership.members.find(lane);
        if (found == membership.members.end()) continue;
        // One window that is not suspended keeps the lane; a lane with no windows fails this test
        // too and is left out.
        if (std::any_of(found->second.begin(), found->second.end(),
                        [&](uint32_t w) { return !suspended.contains(w); }))
            result.push_back(lane);
    }
    return result;
}

// Moves a visible lane before another, or to the end of the visible ones, while hidden lanes keep
// their places. With order A, H, B, C and H hidden, moving C before A gives C, H, A, B.
std::optional<std::vector<LaneID>> LaneLayout::reordered(const std::vector<LaneID>& order,
                                                         const std::vector<LaneID>& visible, const LaneID& source,
                                                         const std::optional<LaneID>& before) {
    const std::set<LaneID> shown(visible.begin(), visible.end());
    std::vector<LaneID> seen;
    for (const LaneID& lane : order)
        if (shown.contains(lane)) seen.push_back(lane);
    // The visible list must match the order exactly, so a stale list is refused. With distinct
    // lanes this also gives the final loop one moved entry for each place it refills.
    if (seen != visible) return std::nullopt;
    if (!shown.contains(source)) return std::nullopt;
    if (before && (*before == source || !shown.contains(*before))) return std::nullopt;

    std::vector<LaneID> moved;
    for (const LaneID& lane : visible)
        if (lane != source) moved.push_back(lane);
    auto at = before ? std::find(moved.begin(), moved.end(), *before) : moved.end();
    moved.insert(at, source);
    if (moved == visible) return std::nullopt;

    std::vector<LaneID> result = order;
    size_t next = 0;
    for (LaneID& lane : result)
        if (shown.contains(lane)) lane = moved[next++];
    return result;
}

std::optional<std::vector<LaneID>> LaneLayout::reordered(const std::vector<LaneID>& order,
                                                         const std::vector<LaneID>& visible, const LaneID& source,
                                                         LaneDirection direction) {
    auto i = indexOf(visible, source);
    if (!i) return std::nullopt;
    std::optional<LaneID> before;
    if (direction == LaneDirection::up) {
        if (*i == 0) return std::nullopt;
        before = visible[*i - 1];
    } else {
        if (*i + 1 >= visible.size()) return std::nullopt;
        // The anchor is the lane after the next one, since the source is lifted out first: in A,
        // B, C moving A down means before C. Moving B down finds no such lane and goes to the end.
        if (*i + 2 < visible.size()) before = visible[*i + 2];
    }
    return reordered(order, visible, source, before);
}

// Keeps the first list as it is and appends what only the second has: A, C merged with B, C, A
// gives A, C, B.
std::vector<LaneID> LaneLayout::mergedOrder(const std::vector<LaneID>& first, const std::vector<LaneID>& second) {
    std::vector<LaneID> result = first;
    std::set<LaneID> seen(first.begin(), first.end());
    for (const LaneID& lane : second)
        if (seen.insert(lane).second) result.push_back(lane);
    return result;
}

// Translates a slot among the visible windows into an index in the retained list, which may hold
// further windows. A negative slot counts as 0, and one past the visible windows means the end.
int64_t LaneLayout::retainedInsertionIndex(int64_t visibleSlot, const std::vector<uint32_t>& visible,
                                           const std::vector<uint32_t>& retained,
                                           const std::map<uint32_t, StackID>& stackOf) {
    const auto end = static_cast<int64_t>(retained.size());
    const int64_t s = std::max<int64_t>(visibleSlot, 0);
    if (s >= static_cast<int64_t>(visible.size())) return end;
    const uint32_t x = visible[static_cast<size_t>(s)];
    if (auto stack = stackOf.find(x); stack != stackOf.end()) {
        // A stacked window stands for its whole stack, so the index is that of the stack's first
        // retained member and the insertion does not split it. With 1, 4 visible, 1, 2, 3, 4
        // retained and 3, 4 stacked, slot 1 gives index 2, not 3.
        for (size_t i = 0; i < retained.size(); ++i)
            if (auto other = stackOf.find(retained[i]); other != stackOf.end() && other->second == stack->second)
                return static_cast<int64_t>(i);
        return end;
    }
    if (auto at = indexOf(retained, x)) return static_cast<int64_t>(*at);
    return end;
}

}  // namespace kestrune
