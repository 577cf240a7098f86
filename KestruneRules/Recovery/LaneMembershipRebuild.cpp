/*
 * Carries a change of lane or stack membership, seen between two snapshots of a desktop, into its
 * saved canvas. The steps depend on their order: find the saved windows that moved, add the lanes
 * that must receive them, rebuild the windows, stacks and bundle identifiers of the lanes
 * concerned, then drop empty lanes and repair the selections that named them. The saved canvas is
 * edited in place while the snapshots are just read, so pointers into the snapshots' lanes stay
 * valid throughout.
 */
#include "KestruneRules/Recovery/LaneMembershipRebuild.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "KestruneRules/Recovery/CheckpointFinite.hpp"

namespace kestrune::checkpointmembership {

namespace {

using Lane = LaneBoardRecord::Lane;
using Stack = LaneBoardRecord::Stack;
using IDs = std::vector<uint32_t>;

bool holds(const IDs& ids, uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

const Lane* laneHolding(const LaneBoardRecord& board, uint32_t id) {
    for (const Lane& lane : board.lanes) {
        if (holds(lane.windowIDs, id)) return &lane;
    }
    return nullptr;
}

const Lane* laneNamed(const std::vector<Lane>& lanes, const std::string& id) {
    for (const Lane& lane : lanes) {
        if (lane.id == id) return &lane;
    }
    return nullptr;
}

const Stack* stackHolding(const Lane& lane, uint32_t id) {
    if (!lane.stacks) return nullptr;
    for (const Stack& stack : *lane.stacks) {
        if (holds(stack.windowIDs, id)) return &stack;
    }
    return nullptr;
}

// A window missing from the lanes of either snapshot does not count as moved, so opening or
// closing one leaves its saved place alone. Within a lane, stacks are compared by their window
// list, order included, and not by id. When {1, 2} becomes {1, 2, 3}, all three count as moved: 3
// went from no stack to one, and the list around 1 and 2 changed.
bool isMoved(uint32_t id, const LaneBoardRecord& before, const LaneBoardRecord& after) {
    const Lane* from = laneHolding(before, id);
    const Lane* to = laneHolding(after, id);
    if (!from || !to) return false;
    if (from->id != to->id) return true;
    const Stack* fromStack = stackHolding(*from, id);
    const Stack* toStack = stackHolding(*to, id);
    // At least one pointer is null here, so they are equal just when the window is unstacked on
    // both sides.
    if (!fromStack || !toStack) return fromStack != toStack;
    return fromStack->windowIDs != toStack->windowIDs;
}

// The lane's windows without the moved ones, each moved window of the after lane
// put back just after the nearest window before it there that the list holds.
IDs keptWindows(const Lane& lane, const Lane* afterLane, const std::unordered_set<uint32_t>& moved) {
    IDs kept;
    for (uint32_t id : lane.windowIDs) {
        if (!moved.contains(id)) kept.push_back(id);
    }
    if (!afterLane) return kept;
    const IDs& order = afterLane->windowIDs;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (!moved.contains(order[k])) continue;
        // The front is the place when no earlier window of the after lane is in the list. With
        // saved 1, 9, 2, after 1, 3, 2 and 3 moved, the search steps back from 3 to 1 and gives 1,
        // 3, 9, 2.
        auto at = kept.begin();
        for (std::size_t j = k; j-- > 0;) {
            auto found = std::find(kept.begin(), kept.end(), order[j]);
            if (found != kept.end()) {
                at = found + 1;
                break;
            }
        }
        // A moved window placed here can anchor the next one, because the after lane is walked
        // from its start. The insert invalidates iterators, so the position is searched afresh
        // each round.
        kept.insert(at, order[k]);
    }
    return kept;
}

std::vector<Stack> rebuiltStacks(const Lane& lane, const Lane* afterLane, const IDs& kept,
                                 const std::unordered_set<uint32_t>& moved,
                                 const std::unordered_set<uint32_t>& afterWindows) {
    std::vector<Stack> stacks;
    // Stacks made only of windows the edited desktop does not show are the
    // checkpoint's own knowledge: they stay as saved.
    if (lane.stacks) {
        for (const Stack& stack : *lane.stacks) {
            const bool untouched = std::none_of(stack.windowIDs.begin(), stack.windowIDs.end(), [&](uint32_t id) {
                return moved.contains(id) || afterWindows.contains(id);
            });
            if (untouched) stacks.push_back(stack);
        }
    }
    if (!afterLane || !afterLane->stacks) return stacks;
    const std::unordered_set<uint32_t> keptSet(kept.begin(), kept.end());
    for (const Stack& shown : *afterLane->stacks) {
        Stack carried;
        carried.id = shown.id;
        carried.scrollOffset = shown.scrollOffset;
        carried.nativeFullscreenWindowIDs = shown.nativeFullscreenWindowIDs;
        for (std::size_t k = 0; k < shown.windowIDs.size(); ++k) {
            // The share is read by the window's position in the shown stack, not in the carried
            // one, so skipping a window does not shift the shares of the rest.
            if (!keptSet.contains(shown.windowIDs[k])) continue;
            carried.windowIDs.push_back(shown.windowIDs[k]);
            carried.fractions.push_back(shown.fraction(static_cast<int64_t>(k)));
        }
        // With fewer than two windows left there is no stack to keep; a remaining window stands in
        // the lane unstacked.
        if (carried.windowIDs.size() >= 2) stacks.push_back(std::move(carried));
    }
    return stacks;
}

}  // namespace

bool rebuild(LayoutRecovery::Canvas& saved, const LayoutRecovery::Canvas& before,
             const LayoutRecovery::Canvas& after) {
    std::unordered_set<uint32_t> moved;
    for (const auto& window : saved.windows) {
        if (isMoved(window.id, before.board, after.board)) moved.insert(window.id);
    }
    if (moved.empty()) return false;

    auto& lanes = saved.board.lanes;
    for (const Lane& shown : after.board.lanes) {
        const bool receives =
            std::any_of(shown.windowIDs.begin(), shown.windowIDs.end(), [&](uint32_t id) { return moved.contains(id); });
        // A missing lane is added without windows and filled by the lane loop below. Without it a
        // moved window would leave its old lane and have nowhere to go.
        if (!receives || laneNamed(lanes, shown.id)) continue;
        Lane added;
        added.id = shown.id;
        added.name = shown.name;
        added.scrollOffset = shown.scrollOffset;
        added.heightFraction = shown.heightFraction;
        added.centeringMode = shown.centeringMode;
        lanes.push_back(checkpointfinite::lane(std::move(added), nullptr));
    }

    // The first bundle identifier seen for a window wins, even an absent one.
    std::unordered_map<uint32_t, std::optional<std::string>> bundles;
    const auto collect = [&](const std::vector<Lane>& from) {
        for (const Lane& lane : from) {
            for (std::size_t k = 0; k < lane.windowIDs.size(); ++k) {
                bundles.try_emplace(lane.windowIDs[k], lane.bundleID(static_cast<int64_t>(k)));
            }
        }
    };
    // Saved lanes are collected first, so the checkpoint's identifier takes precedence over the
    // snapshot's.
    collect(lanes);
    collect(after.board.lanes);

    std::unordered_set<uint32_t> afterWindows;
    for (const Lane& lane : after.board.lanes) afterWindows.insert(lane.windowIDs.begin(), lane.windowIDs.end());

    for (Lane& lane : lanes) {
        const Lane* afterLane = laneNamed(after.board.lanes, lane.id);
        IDs kept = keptWindows(lane, afterLane, moved);
        const bool holdsMoved = std::any_of(kept.begin(), kept.end(), [&](uint32_t id) { return moved.contains(id); });
        // A change of stacks alone can leave the window list as it was, so a lane holding a moved
        // window is rebuilt even when the lists are equal.
        if (kept == lane.windowIDs && !holdsMoved) continue;
        std::vector<Stack> stacks = rebuiltStacks(lane, afterLane, kept, moved, afterWindows);
        for (Stack& stack : stacks) {
            stack.scrollOffset = std::isfinite(stack.scrollOffset) ? stack.scrollOffset : 0;
            for (auto& share : stack.fractions) share = checkpointfinite::orAbsent(share);
        }
        // Identifiers are matched to windows by position, so they are refilled in the new order,
        // before the kept list is moved away.
        lane.bundleIDs.clear();
        for (uint32_t id : kept) {
            auto found = bundles.find(id);
            lane.bundleIDs.push_back(found != bundles.end() ? found->second : std::nullopt);
        }
        lane.windowIDs = std::move(kept);
        lane.stacks = stacks.empty() ? std::nullopt : std::optional(std::move(stacks));
    }

    // The ids are noted before the lanes go, because the selections are cleaned by id.
    std::set<std::string> emptied;
    for (const Lane& lane : lanes) {
        if (lane.windowIDs.empty()) emptied.insert(lane.id);
    }
    std::erase_if(lanes, [](const Lane& lane) { return lane.windowIDs.empty(); });
    for (const std::string& id : emptied) saved.laneSelected.erase(id);
    if (saved.activeLane && emptied.contains(*saved.activeLane)) {
        saved.activeLane = lanes.empty() ? std::nullopt : std::optional(lanes.front().id);
    }
    return true;
}

}  // namespace kestrune::checkpointmembership
