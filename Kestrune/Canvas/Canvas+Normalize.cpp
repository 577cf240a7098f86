#include "Kestrune/Canvas/Canvas.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace kestrune {

namespace {

template <typename Map, typename Keep>
void pruneMap(Map& map, Keep keep) {
    std::erase_if(map, [&](const auto& entry) { return !keep(entry); });
}

template <class Take>
std::vector<Canvas::WindowID> arrangementIDs(const Canvas::WindowList& windows, Take take) {
    std::vector<Canvas::WindowID> ids;
    ids.reserve(windows.size());
    for (const auto& w : windows)
        if (take(*w)) ids.push_back(w->windowID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool inIDs(const std::vector<Canvas::WindowID>& sorted, Canvas::WindowID id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

/// Whether lanes are in a set, asked window by window: a strip's windows come
/// one after another, so only a change of lane is looked up.
class LaneSetLookup {
public:
    explicit LaneSetLookup(const std::set<LaneID>& lanes) : lanes_(lanes) {}
    bool contains(const LaneID& lane) {
        if (!asked_ || last_ != lane) {
            last_ = lane;
            answer_ = lanes_.contains(lane);
            asked_ = true;
        }
        return answer_;
    }

private:
    const std::set<LaneID>& lanes_;
    LaneID last_;
    bool asked_ = false;
    bool answer_ = false;
};

}  // namespace

void Canvas::normalizeArrangement() {
    // Runs at every layout pass: nothing to build while no window was seated.
    if (!recoverySeatedWindows.empty()) {
        WindowSet seatable;
        for (const auto& w : windows) {
            if (WindowClass::tiled(*w) || w->nativeFullscreenSuspended) seatable.insert(w->windowID);
        }
        std::erase_if(recoverySeatedWindows, [&](WindowID id) { return !seatable.contains(id); });
    }

    if (!lanesEnabled) {
        if (!groupOf.empty()) {
            GroupBoard board = groupBoard();
            board.gather();
            applyGroupBoard(board);
        }
        return;
    }

    std::optional<WindowID> focusedID;
    if (const WindowRef focused = focusedWindow()) focusedID = focused->windowID;

    // Sorted ids, not a set: every pass normalises, most of them more than once.
    const std::vector<WindowID> present = arrangementIDs(windows, [](const ManagedWindow&) { return true; });
    const std::set<LaneID> lanes(laneOrder.begin(), laneOrder.end());
    LaneSetLookup inOrder(lanes);
    pruneMap(laneOf, [&](const auto& e) { return inIDs(present, e.first) && inOrder.contains(e.second); });

    if (const std::vector<LaneID> occupied = occupiedLanes(); !occupied.empty()) {
        for (WindowID id : pendingRehome) {
            const auto found = laneOf.find(id);
            if (found == laneOf.end()) continue;
            found->second = occupied.front();
            stackOf.erase(id);
            stackFraction.erase(id);
            stackSavedFraction.erase(id);
        }
    }
    pendingRehome.clear();

    // A lane whose windows are only hidden by their application is still in use.
    std::set<LaneID> used;
    const LaneID* lastUsed = nullptr;
    for (const auto& w : windows) {
        if (!WindowClass::arranged(*w)) continue;
        const auto found = laneOf.find(w->windowID);
        if (found == laneOf.end() || (lastUsed && *lastUsed == found->second)) continue;
        used.insert(found->second);
        lastUsed = &found->second;
    }
    std::erase_if(laneOrder, [&](const LaneID& lane) { return !used.contains(lane); });

    const std::set<LaneID> kept(laneOrder.begin(), laneOrder.end());
    const auto keptLane = [&](const auto& e) { return kept.contains(e.first); };
    LaneSetLookup keptOf(kept);
    pruneMap(laneOf, [&](const auto& e) { return keptOf.contains(e.second); });
    std::erase_if(recoverySeatedWindows, [&](WindowID id) { return !laneOf.contains(id); });
    pruneMap(laneScroll, keptLane);
    pruneMap(laneCentering, keptLane);
    pruneMap(laneHeld, keptLane);
    pruneMap(laneNames, keptLane);
    pruneMap(laneNameSources, keptLane);
    pruneMap(laneHeight, keptLane);
    pruneMap(laneSavedHeight, keptLane);
    pruneMap(soloLatch, keptLane);
    pruneMap(laneSelected, [&](const auto& e) {
        const auto found = laneOf.find(e.second);
        return kept.contains(e.first) && found != laneOf.end() && found->second == e.first;
    });

    seatLaneArrivals({});

    if (!hasLane(storedActiveLane)) storedActiveLane = activeLane();

    normalizeStacks();

    if (!groupOf.empty()) {
        GroupBoard board = groupBoard();
        board.gather();
        applyGroupBoard(board);
    }

    // Lane by lane in laneOrder, each stack together at its first member's place.
    std::map<LaneID, std::vector<WindowID>> membersByLane;
    std::vector<WindowID> arrangedOrder;
    arrangedOrder.reserve(windows.size());
    const LaneID* lastLane = nullptr;
    std::vector<WindowID>* lastMembers = nullptr;
    for (const auto& w : windows) {
        if (!WindowClass::arranged(*w)) continue;
        arrangedOrder.push_back(w->windowID);
        if (const auto found = laneOf.find(w->windowID); found != laneOf.end()) {
            if (!lastLane || !(*lastLane == found->second)) {
                lastMembers = &membersByLane[found->second];
                lastLane = &found->second;
            }
            lastMembers->push_back(w->windowID);
        }
    }
    std::vector<WindowID> target;
    target.reserve(arrangedOrder.size());
    for (const LaneID& lane : laneOrder) {
        const auto members = membersByLane.find(lane);
        if (members == membersByLane.end()) continue;
        const std::vector<WindowID> lined = StackEdit::contiguous(members->second, stackOf);
        target.insert(target.end(), lined.begin(), lined.end());
    }
    if (arrangedOrder != target) {
        windows = StripReorder::applyOrder(
            windows, [](const WindowRef& w) { return w->windowID; },
            [](const WindowRef& w) { return WindowClass::arranged(*w); }, target);
    }

    refocus(focusedID);
}

void Canvas::seatLaneArrivals(const WindowSet& excluding) {
    // The board's arrivals, looked for before it is built: every pass
    // normalises, and a window without a strip is rare.
    const bool arrivals = std::any_of(windows.begin(), windows.end(), [&](const WindowRef& w) {
        return (WindowClass::tiled(*w) || WindowClass::suspended(*w)) && !laneOf.contains(w->windowID) &&
               !excluding.contains(w->windowID);
    });
    if (!arrivals) return;
    const LaneID lane = activeLane();
    GroupBoard board = groupBoard();
    if (!board.seatArrivals(lane, excluding)) return;
    if (!hasLane(lane)) laneOrder.push_back(lane);
    laneOf = std::move(board.laneOf);
}

void Canvas::normalizeStacks() {
    // Without a stack nothing of one stays; most boards have none.
    if (stackOf.empty()) {
        stackScroll.clear();
        stackWidth.clear();
        stackFraction.clear();
        stackSavedFraction.clear();
        stackSelected.clear();
        stackManualRevealOwner.reset();
        return;
    }
    std::vector<WindowID> arrangedOrder;
    for (const auto& w : windows) {
        if (!WindowClass::arranged(*w)) continue;
        arrangedOrder.push_back(w->windowID);
    }
    const std::vector<WindowID> arranged =
        arrangementIDs(windows, [](const ManagedWindow& w) { return WindowClass::arranged(w); });
    pruneMap(stackOf, [&](const auto& e) { return inIDs(arranged, e.first); });

    // The first member with a lane fixes its stack's lane; members elsewhere leave.
    std::map<StackID, LaneID> stackLane;
    for (WindowID id : arrangedOrder) {
        const auto stack = stackOf.find(id);
        const auto lane = laneOf.find(id);
        if (stack == stackOf.end() || lane == laneOf.end()) continue;
        const auto [fixed, first] = stackLane.try_emplace(stack->second, lane->second);
        if (!first && fixed->second != lane->second) stackOf.erase(stack);
    }

    std::map<StackID, std::size_t> count;
    for (const auto& entry : stackOf) ++count[entry.second];
    pruneMap(stackOf, [&](const auto& e) { return count[e.second] >= 2; });

    std::set<StackID> live;
    for (const auto& entry : stackOf) live.insert(entry.second);
    stackScroll.clear();
    for (const StackID& stack : live) stackScroll.emplace(stack, 0.0);
    pruneMap(stackWidth, [&](const auto& e) { return live.contains(e.first); });
    pruneMap(stackFraction, [&](const auto& e) { return stackOf.contains(e.first); });
    pruneMap(stackSavedFraction, [&](const auto& e) { return stackOf.contains(e.first); });
    pruneMap(stackSelected, [&](const auto& e) {
        const auto found = stackOf.find(e.second);
        return found != stackOf.end() && found->second == e.first;
    });
    if (stackManualRevealOwner && !live.contains(*stackManualRevealOwner)) stackManualRevealOwner.reset();

    unifyStackWidths();
}

void Canvas::unifyStackWidths() {
    std::map<StackID, WindowList> members;
    for (const auto& w : windows) {
        if (!WindowClass::tiled(*w)) continue;
        if (const auto found = stackOf.find(w->windowID); found != stackOf.end()) {
            members[found->second].push_back(w);
        }
    }
    const auto differs = [](double a, double b) { return std::abs(a - b) > 0.5; };
    for (const auto& [stack, list] : members) {
        const auto recorded = stackWidth.find(stack);
        double base = recorded != stackWidth.end() ? recorded->second : list.front()->clampedRequestedWidth();
        // A member resized away from the recorded width sets the whole stack's width.
        for (const auto& w : list) {
            const double width = w->clampedRequestedWidth();
            if (differs(width, base)) {
                base = width;
                break;
            }
        }
        stackWidth[stack] = base;
        for (const auto& w : list) {
            if (differs(w->clampedRequestedWidth(), base)) w->requestedWidth = base;
        }
    }
}

void Canvas::refocus(std::optional<WindowID> id) {
    if (!id) return;
    std::int64_t index = 0;
    for (const auto& w : windows) {
        if (!WindowClass::tiled(*w)) continue;
        if (w->windowID == *id) {
            if (index != focusedIndex) {
                focusedIndex = index;
                recordFocusSelection();
            }
            return;
        }
        ++index;
    }
}

}  // namespace kestrune
