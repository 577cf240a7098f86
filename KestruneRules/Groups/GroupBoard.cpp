/*
 * Keeps all windows in one order, `backing`, and derives the strip from its managed members.
 * `reordered` only works out a proposal, while `reorder` writes an order and then runs `settle`
 * and `gather`, which bring groups back together and into one lane. Suspended windows keep their
 * places in `backing` and take part in the grouping, though the strip leaves them out.
 */
#include "KestruneRules/Groups/GroupBoard.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <limits>

namespace kestrune {

namespace {

int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    // Overflow with a positive `b` can only run below the minimum, and with a negative one only
    // above the maximum.
    return b > 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

}  // namespace

std::vector<uint32_t> GroupBoard::strip() const {
    std::vector<uint32_t> result;
    for (uint32_t w : backing)
        if (managed.contains(w)) result.push_back(w);
    return result;
}

// The index counts strip positions, not `backing` ones; a focused window that is not managed has
// none.
std::optional<size_t> GroupBoard::focusedIndex() const {
    if (!focused) return std::nullopt;
    auto tiled = strip();
    auto it = std::find(tiled.begin(), tiled.end(), *focused);
    if (it == tiled.end()) return std::nullopt;
    return static_cast<size_t>(it - tiled.begin());
}

void GroupBoard::refill(const std::vector<uint32_t>& order, const std::set<uint32_t>& members) {
    backing = StripReorder::applyOrder(
        backing, [](uint32_t w) { return w; }, [&](uint32_t w) { return members.contains(w); }, order);
}

// The first group member in `backing` order that has a lane decides; a window without a group gets
// no answer, even if it has a lane itself.
std::optional<LaneID> GroupBoard::lane(uint32_t window) const {
    const GroupID* group = groupIDOf(window, groupOf);
    if (!group) return std::nullopt;
    for (uint32_t w : backing) {
        const GroupID* g = groupIDOf(w, groupOf);
        if (!g || *g != *group) continue;
        if (auto found = laneOf.find(w); found != laneOf.end()) return found->second;
    }
    return std::nullopt;
}

bool GroupBoard::seatArrivals(const LaneID& lane, const std::set<uint32_t>& excluding) {
    std::vector<uint32_t> arrivals;
    for (uint32_t w : backing)
        if ((managed.contains(w) || suspended.contains(w)) && !laneOf.contains(w) && !excluding.contains(w))
            arrivals.push_back(w);
    if (arrivals.empty()) return false;
    // Group mates are looked up as they were seated before this call. With a mate already in lane
    // 2, an arrival goes there even when `lane` is another one.
    const auto before = laneOf;
    for (uint32_t arrival : arrivals) {
        LaneID seat = lane;
        if (const GroupID* group = groupIDOf(arrival, groupOf)) {
            for (uint32_t w : backing) {
                const GroupID* g = groupIDOf(w, groupOf);
                auto found = before.find(w);
                if (g && *g == *group && found != before.end()) {
                    seat = found->second;
                    break;
                }
            }
        }
        laneOf.insert_or_assign(arrival, seat);
    }
    return true;
}

std::optional<std::vector<uint32_t>> GroupBoard::reordered(int64_t from, int64_t to, bool arrival) const {
    const auto tiled = strip();
    if (from < 0 || from >= static_cast<int64_t>(tiled.size())) return std::nullopt;
    uint32_t moving = tiled[static_cast<size_t>(from)];

    // A window with a lane moves only among the strip's windows of that lane; one without a lane
    // moves through the whole strip.
    std::vector<uint32_t> laneStrip;
    std::vector<bool> inLane(tiled.size(), true);
    if (auto own = laneOf.find(moving); own != laneOf.end()) {
        for (size_t i = 0; i < tiled.size(); ++i) {
            auto l = laneOf.find(tiled[i]);
            inLane[i] = l != laneOf.end() && l->second == own->second;
        }
    }
    size_t first = tiled.size();
    for (size_t i = 0; i < tiled.size(); ++i)
        if (inLane[i]) {
            laneStrip.push_back(tiled[i]);
            first = std::min(first, i);
        }
    const auto last = static_cast<int64_t>(laneStrip.size()) - 1;
    // `to` is a strip position and becomes a lane position by subtracting the lane's first index:
    // with `first` 2, `to` 4 means 2. The lane holds at least the moving window, so the clamp's
    // range is never empty.
    int64_t target = std::clamp<int64_t>(saturatingSub(to, static_cast<int64_t>(first)), 0, last);
    auto j = static_cast<int64_t>(std::find(laneStrip.begin(), laneStrip.end(), moving) - laneStrip.begin());
    if (j == target) return std::nullopt;

    auto moved = WindowGroups::wholeGroups({moving}, laneStrip, groupOf);
    auto result = StripReorder::moveBlock(laneStrip, moved, j < target ? target + 1 : target);
    std::vector<uint32_t> block;
    for (uint32_t w : laneStrip)
        if (moved.contains(w)) block.push_back(w);
    result = WindowGroups::leavingForeignGroup(result, block, j < target || arrival, groupOf);
    if (result == laneStrip) return std::nullopt;

    std::vector<uint32_t> proposed = tiled;
    size_t next = 0;
    // The new lane order fills only the lane's own slots, so other windows keep their strip
    // positions. `result` must be as long as `laneStrip`, since `next` is not checked.
    for (size_t i = 0; i < proposed.size(); ++i)
        if (inLane[i]) proposed[i] = result[next++];
    return proposed;
}

void GroupBoard::reorder(const std::vector<uint32_t>& order) {
    // Copied first because `refill` overwrites `backing`, and `settle` needs the old order.
    const auto before = backing;
    refill(order, managed);
    settle(before);
}

void GroupBoard::settle(const std::vector<uint32_t>& before) {
    auto carried = WindowGroups::carrying(strip(), before, groupOf);
    if (carried.size() != managed.size()) refill(carried, std::set<uint32_t>(carried.begin(), carried.end()));
    gather();
}

void GroupBoard::gather() {
    std::vector<uint32_t> windows;
    for (uint32_t w : backing)
        if (managed.contains(w) || suspended.contains(w)) windows.push_back(w);

    std::map<GroupID, LaneID> groupLane;
    for (uint32_t w : windows) {
        const GroupID* group = groupIDOf(w, groupOf);
        auto own = laneOf.find(w);
        if (!group || own == laneOf.end()) continue;
        // `emplace` keeps the lane of the group's first seated window, and later members are moved
        // to it: lanes 1, 2, 1 become 1, 1, 1. Members without a lane stay without one.
        auto [fixed, first] = groupLane.emplace(*group, own->second);
        if (!first) own->second = fixed->second;
    }

    auto together = WindowGroups::contiguous(windows, groupOf);
    if (together != windows) refill(together, std::set<uint32_t>(windows.begin(), windows.end()));
}

}  // namespace kestrune
