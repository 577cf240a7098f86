/*
 * Takes windows off a canvas and moves side-table entries when a window or lane id changes.
 * removeWindow notes the focused id, erases the records, then lets refocusAfterRemoval settle
 * focusedIndex before dropWindowReferences prunes the side tables. Both reKeyWindow and renameLane
 * go through the tables one at a time, so a new table keyed by window or lane is carried over only
 * if a line is added there.
 */
#include "Kestrune/Canvas/Canvas.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"

#include <algorithm>

namespace kestrune {

namespace {

/// Moves the entry under `from` to `to`, replacing what `to` held.
template <typename Map, typename Key>
void moveEntry(Map& map, const Key& from, const Key& to) {
    auto found = map.find(from);
    if (found == map.end()) return;
    // The value is moved out first because erase destroys the node that holds it.
    auto value = std::move(found->second);
    map.erase(found);
    map.insert_or_assign(to, std::move(value));
}

template <typename Set, typename Key>
void replaceMember(Set& set, const Key& from, const Key& to) {
    if (set.erase(from) > 0) set.insert(to);
}

}  // namespace

void Canvas::removeWindow(WindowID id) {
    std::optional<WindowID> focusedID;
    // Read before the erase below: focusedIndex is a position, so afterwards it may name a
    // different window.
    if (const WindowRef focused = focusedWindow()) focusedID = focused->windowID;
    recoverySeatedWindows.erase(id);
    std::erase_if(windows, [id](const WindowRef& w) { return w->windowID == id; });
    laneOf.erase(id);
    refocusAfterRemoval(focusedID);
    dropWindowReferences(id, false);
}

// With tiled A, B, C and focus on B, removing A finds B at 0; removing B keeps index 1, now C.
// With focus on C, removing C clamps 2 to 1, which is B.
void Canvas::refocusAfterRemoval(std::optional<WindowID> focusedID) {
    std::optional<std::int64_t> stillThere;
    std::int64_t tiledCount = 0;
    for (const auto& w : windows) {
        if (!WindowClass::tiled(*w)) continue;
        if (focusedID && !stillThere && w->windowID == *focusedID) stillThere = tiledCount;
        ++tiledCount;
    }
    // Otherwise the same position, which now shows the next window, or the last one.
    focusedIndex = stillThere ? *stillThere : std::min(focusedIndex, std::max<std::int64_t>(0, tiledCount - 1));
    recordFocusSelection();
}

void Canvas::dropWindowReferences(WindowID id, bool keepGroups) {
    prewarmRetainedWindows.erase(id);
    soloStretched.erase(id);
    releaseHold(id);
    if (stackRevealed == id) {
        stackRevealed.reset();
        stackManualRevealOwner.reset();
    }
    laneOf.erase(id);
    removeFromGroups({id}, keepGroups);
    if (!selection.isEmpty()) {
        WindowSet present;
        for (const auto& w : windows) {
            // The id is left out of the set even while its record is still in `windows`, so this
            // also works before the record is erased.
            if (w->windowID != id) present.insert(w->windowID);
        }
        selection = selection.pruned(present);
    }
    if (windows.empty()) {
        soloLatch.clear();
        laneHeld.clear();
        soloStretched.clear();
        storedHeldGroup.reset();
        retiredHolds.clear();
        selection.clear();
    }
}

void Canvas::reKeyWindow(WindowID from, WindowID to) {
    replaceMember(prewarmRetainedWindows, from, to);
    replaceMember(soloStretched, from, to);
    if (const auto lane = laneOf.find(from); lane != laneOf.end()) {
        // A copy: moveEntry erases the entry that `lane` points to, and the id is still needed for
        // laneSelected.
        const LaneID id = lane->second;
        moveEntry(laneOf, from, to);
        if (const auto selected = laneSelected.find(id); selected != laneSelected.end() && selected->second == from) {
            selected->second = to;
        }
    }
    if (const auto stack = stackOf.find(from); stack != stackOf.end()) {
        const StackID id = stack->second;
        moveEntry(stackOf, from, to);
        if (const auto selected = stackSelected.find(id); selected != stackSelected.end() && selected->second == from) {
            selected->second = to;
        }
    }
    groupOf = WindowGroups::reKeyed(groupOf, from, to);
    if (stackRevealed == from) stackRevealed = to;
    moveEntry(stackFraction, from, to);
    moveEntry(stackSavedFraction, from, to);
    selection.reKeyed(from, to);
    if (storedHeldGroup) replaceMember(*storedHeldGroup, from, to);
    for (auto& [lane, held] : laneHeld) replaceMember(held, from, to);
    moveEntry(retiredHolds, from, to);
}

void Canvas::renameLane(const LaneID& from, const LaneID& to) {
    // A taken target is refused because moveEntry would overwrite that lane's own entries.
    if (from == to || !hasLane(from) || hasLane(to)) return;
    std::replace(laneOrder.begin(), laneOrder.end(), from, to);
    // Here the lane is the mapped value, not the key, so it is rewritten in place.
    for (auto& [window, lane] : laneOf) {
        if (lane == from) lane = to;
    }
    moveEntry(laneNames, from, to);
    moveEntry(laneNameSources, from, to);
    moveEntry(laneScroll, from, to);
    moveEntry(laneCentering, from, to);
    moveEntry(laneSelected, from, to);
    moveEntry(laneHeld, from, to);
    moveEntry(laneHeight, from, to);
    moveEntry(laneSavedHeight, from, to);
    moveEntry(soloLatch, from, to);
    if (storedActiveLane == from) storedActiveLane = to;
}

}  // namespace kestrune
