/*
 * Rebuilds lanes from a saved board using only windows that are still live, and separately times
 * how long a caller may hold off. Saved lanes are taken in order and each surviving window goes to
 * the first lane that claims it; that lane's stacks are then trimmed to the survivors. The result
 * must pass isBoard before the flat window order is built from it. The waiting rule keeps no state
 * of its own, only the caller's start time.
 */
#include "KestruneRules/Lanes/LaneReplay.hpp"

#include <algorithm>
#include <set>

namespace kestrune {

namespace {

using Stack = LaneBoardRecord::Stack;

std::optional<std::vector<Stack>> filteredStacks(const std::optional<std::vector<Stack>>& saved,
                                                 const std::vector<uint32_t>& surviving) {
    if (!saved) return std::nullopt;
    std::set<uint32_t> survivors(surviving.begin(), surviving.end());
    std::set<uint32_t> used;
    std::vector<Stack> result;
    for (const Stack& stack : *saved) {
        std::vector<uint32_t> members;
        std::vector<size_t> savedPositions;
        for (size_t i = 0; i < stack.windowIDs.size(); ++i) {
            uint32_t w = stack.windowIDs[i];
            if (!survivors.contains(w) || used.contains(w)) continue;
            members.push_back(w);
            // The index in the saved stack is kept because fractions are looked up by that
            // position, not by the place in the trimmed list.
            savedPositions.push_back(i);
        }
        if (members.size() < 2) continue;
        // Members must still stand side by side in the lane, in stack order. With survivors 4, 5,
        // 6, a stack of 5, 6 is kept, but 4, 6 is dropped because 5 lies between. The length test
        // comes first so that the comparison cannot run past the end.
        auto first = std::find(surviving.begin(), surviving.end(), members.front());
        size_t start = static_cast<size_t>(first - surviving.begin());
        size_t runLength = std::min(members.size(), surviving.size() - start);
        if (runLength != members.size() || !std::equal(members.begin(), members.end(), first)) continue;

        // Marked only once the stack is kept, so a dropped stack leaves its windows free for a
        // later one.
        used.insert(members.begin(), members.end());
        Stack kept;
        kept.id = stack.id;
        kept.scrollOffset = stack.scrollOffset;
        kept.windowIDs = members;
        for (size_t position : savedPositions) kept.fractions.push_back(stack.fraction(static_cast<int64_t>(position)));
        if (stack.nativeFullscreenWindowIDs) {
            std::set<uint32_t> memberSet(members.begin(), members.end());
            std::vector<uint32_t> native;
            for (uint32_t w : *stack.nativeFullscreenWindowIDs)
                if (memberSet.contains(w)) native.push_back(w);
            kept.nativeFullscreenWindowIDs = std::move(native);
        }
        result.push_back(std::move(kept));
    }
    if (result.empty()) return std::nullopt;
    return result;
}

}  // namespace

std::optional<LaneReplay::Result> LaneReplay::restore(const std::vector<LaneBoardRecord::Lane>& saved,
                                                      const LiveWindows& live) {
    std::set<uint32_t> claimed;
    std::set<std::string> replayedIDs;
    Result result;
    for (const LaneBoardRecord::Lane& lane : saved) {
        std::vector<uint32_t> surviving;
        std::vector<std::optional<std::string>> bundles;
        for (size_t i = 0; i < lane.windowIDs.size(); ++i) {
            uint32_t w = lane.windowIDs[i];
            auto found = live.find(w);
            if (found == live.end() || claimed.contains(w)) continue;
            // A matching number is not enough: the application must match too, and two absent
            // identifiers count as a match.
            if (found->second != lane.bundleID(static_cast<int64_t>(i))) continue;
            claimed.insert(w);
            surviving.push_back(w);
            bundles.push_back(found->second);
        }
        // An empty lane does not use up its id, because the insert is skipped. A lane repeating a
        // replayed id is dropped, and the windows it claimed stay claimed.
        if (surviving.empty() || !replayedIDs.insert(lane.id).second) continue;

        LaneBoardRecord::Lane replayed;
        replayed.id = lane.id;
        replayed.nameSource = lane.nameSource;
        replayed.scrollOffset = lane.scrollOffset;
        replayed.heightFraction = lane.heightFraction;
        replayed.centeringMode = lane.centeringMode;
        replayed.smart = lane.smart;
        if (lane.smart.value_or(false) || lane.nameSource) replayed.name = lane.name;
        // Must run before the survivors are moved out on the next line.
        replayed.stacks = filteredStacks(lane.stacks, surviving);
        replayed.windowIDs = std::move(surviving);
        replayed.bundleIDs = std::move(bundles);
        result.lanes.push_back(std::move(replayed));
    }
    if (!LaneBoardRecord{result.lanes}.isBoard()) return std::nullopt;
    for (const auto& lane : result.lanes) result.order.insert(result.order.end(), lane.windowIDs.begin(), lane.windowIDs.end());
    return result;
}

bool LaneReplay::deferNativeRestore(bool complete, std::optional<double>& since, double now, double limit) {
    if (complete) {
        since.reset();
        return false;
    }
    // The start is set once and kept after the limit passes. Started at 10 with limit 2, it waits
    // at 11.5 and stops at 12.
    if (!since) since = now;
    return now - *since < limit;
}

}  // namespace kestrune
