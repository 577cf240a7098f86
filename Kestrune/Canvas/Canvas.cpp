/*
 * Answers which window has focus and which lane is active, and keeps the memory of both. Focus is
 * stored as focusedIndex, a position among the tiled windows that focusedEntry resolves on each
 * call; the active lane is then derived from the focused window, with storedActiveLane as a
 * fallback. After focusedIndex moves, recordFocusSelection brings the lane and stack memories in
 * line. focusMark and restoreFocus save and put back that state.
 */
#include "Kestrune/Canvas/Canvas.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"

#include <algorithm>
#include <utility>

namespace kestrune {

Canvas::Canvas(SpaceKey key) : key(std::move(key)) {}

Canvas::WindowList Canvas::tiledWindows() const {
    WindowList tiled;
    tiled.reserve(windows.size());
    for (const auto& w : windows) {
        if (WindowClass::tiled(*w)) tiled.push_back(w);
    }
    return tiled;
}

Canvas::WindowList Canvas::floatingWindows() const {
    WindowList floating;
    for (const auto& w : windows) {
        if (WindowClass::floating(*w)) floating.push_back(w);
    }
    return floating;
}

bool Canvas::containsWindow(WindowID id) const {
    return std::any_of(windows.begin(), windows.end(), [id](const WindowRef& w) { return w->windowID == id; });
}

// Asked on nearly every placement: one walk of the windows, no copy. The
// index is clamped to the tiled list, so past its end the last tiled window
// answers.
Canvas::WindowRef Canvas::focusedWindow() const {
    const WindowRef* found = focusedEntry();
    return found ? *found : nullptr;
}

const Canvas::WindowRef* Canvas::focusedEntry() const {
    const WindowRef* last = nullptr;
    std::int64_t index = focusedIndex;
    for (const auto& w : windows) {
        if (!WindowClass::tiled(*w)) continue;
        // A negative index gives the first tiled window. The pointer returned leads into `windows`
        // and lasts only until that vector changes.
        if (index <= 0) return &w;
        --index;
        last = &w;
    }
    return last;
}

double Canvas::scrollOffset() const {
    if (!lanesEnabled) return storedScrollOffset;
    // The held lane is looked up where it is: a conditional with the made
    // lane would copy it.
    const auto read = [&](const LaneID& lane) {
        const auto found = laneScroll.find(lane);
        return found == laneScroll.end() ? 0 : found->second;
    };
    if (const LaneID* held = activeLaneHeld()) return read(*held);
    return read(activeLane());
}

void Canvas::setScrollOffset(double offset) {
    if (!lanesEnabled) {
        storedScrollOffset = offset;
        return;
    }
    if (const LaneID* held = activeLaneHeld()) laneScroll[*held] = offset;
    else laneScroll[activeLane()] = offset;
}

bool Canvas::hasLane(const LaneID& lane) const {
    return std::find(laneOrder.begin(), laneOrder.end(), lane) != laneOrder.end();
}

// Null does not mean there is no lane, only that activeLane must work the answer out. The pointer
// leads into storedActiveLane, laneOrder or laneOf, so it must not outlive a change to them.
const LaneID* Canvas::activeLaneHeld() const {
    // No window in a lane: neither the focused window's lane nor an occupied
    // one can answer.
    if (laneOf.empty()) {
        if (hasLane(storedActiveLane)) return &storedActiveLane;
        if (!laneOrder.empty()) return &laneOrder.front();
        return nullptr;
    }
    const WindowRef* focusedRef = focusedEntry();
    const ManagedWindow* focused = focusedRef ? focusedRef->get() : nullptr;
    if (focused)
        if (const auto found = laneOf.find(focused->windowID); found != laneOf.end() && hasLane(found->second))
            return &found->second;
    return nullptr;
}

LaneID Canvas::activeLane() const {
    if (const LaneID* held = activeLaneHeld()) return *held;
    // With laneOf empty, activeLaneHeld has already tried storedActiveLane and laneOrder, so only
    // the default is left.
    if (laneOf.empty()) return LaneID::defaultLane();
    const std::vector<LaneID> occupied = occupiedLanes();
    // At this point the stored lane wins only if it has a tiled window. With order A, B, C, stored
    // A and tiled windows in B and C only, the answer is B.
    if (std::find(occupied.begin(), occupied.end(), storedActiveLane) != occupied.end()) return storedActiveLane;
    if (!occupied.empty()) return occupied.front();
    if (hasLane(storedActiveLane)) return storedActiveLane;
    if (!laneOrder.empty()) return laneOrder.front();
    return LaneID::defaultLane();
}

LaneID Canvas::lane(WindowID id) const {
    if (lanesEnabled) {
        if (const auto found = laneOf.find(id); found != laneOf.end()) return found->second;
    }
    return LaneID::defaultLane();
}

void Canvas::recordFocusSelection() {
    if (!lanesEnabled) return;
    const WindowRef focused = focusedWindow();
    if (!focused) return;
    const WindowID id = focused->windowID;
    if (const auto found = laneOf.find(id); found != laneOf.end()) {
        storedActiveLane = found->second;
        laneSelected[found->second] = id;
    }
    if (const auto found = stackOf.find(id); found != stackOf.end()) stackSelected[found->second] = id;
}

Canvas::FocusMark Canvas::focusMark() const {
    const WindowRef focused = focusedWindow();
    return {focused ? std::optional(focused->windowID) : std::nullopt, storedActiveLane, laneSelected, stackSelected};
}

void Canvas::restoreFocus(const FocusMark& mark) {
    if (!mark.focused) return;
    const WindowList tiled = tiledWindows();
    const auto found =
        std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == *mark.focused; });
    // Nothing has been written yet, so a failed restore leaves the present focus and memories
    // whole.
    if (found == tiled.end()) return;
    focusedIndex = found - tiled.begin();
    // Written from the mark, not through recordFocusSelection, which would set only the focused
    // window's own lane and stack entries.
    storedActiveLane = mark.activeLane;
    laneSelected = mark.laneSelected;
    stackSelected = mark.stackSelected;
}

void Canvas::confirmSoloLatches() {
    if (std::none_of(soloLatch.begin(), soloLatch.end(), [](const auto& e) { return e.second.needsConfirmation; })) {
        return;
    }
    std::map<LaneID, std::size_t> tiledPerLane;
    for (const auto& w : windows) {
        // lane() files a window without a lane under the default lane, so it counts there.
        if (WindowClass::tiled(*w)) ++tiledPerLane[lane(w->windowID)];
    }
    for (auto it = soloLatch.begin(); it != soloLatch.end();) {
        if (!it->second.needsConfirmation) {
            ++it;
            continue;
        }
        const auto count = tiledPerLane.find(it->first);
        // A pending latch survives with exactly one tiled window; at 0 or 2 it is erased. Erase
        // returns the next entry, which is why the loop header has no increment.
        if (count != tiledPerLane.end() && count->second == 1) {
            it->second.needsConfirmation = false;
            ++it;
        } else {
            it = soloLatch.erase(it);
        }
    }
}

}  // namespace kestrune
