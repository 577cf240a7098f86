/*
 * Answers which columns are held, releases holds, and folds all lanes into one strip. A hold is
 * kept per lane in `laneHeld` while lanes are on and in `storedHeldGroup` while they are off. With
 * lanes on, it names a stack by its head, so a question about another member goes through that
 * head first.
 */
#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"

#include <map>
#include <vector>

namespace kestrune {
namespace {

// Each tiled window's stack head, found in one walk of the tiled list.
std::vector<std::pair<Canvas::WindowRef, Canvas::WindowID>> tiledWithHeads(const Canvas& canvas) {
    const Canvas::WindowList tiled = canvas.tiledWindows();
    // try_emplace keeps the first entry, so the first tiled member becomes the head. With tiled 4,
    // 9, 6 and a stack of 4 and 6, the pairs are (4, 4), (9, 9), (6, 4).
    std::map<StackID, Canvas::WindowID> heads;
    if (canvas.lanesEnabled) {
        for (const auto& window : tiled) {
            const auto entry = canvas.stackOf.find(window->windowID);
            if (entry != canvas.stackOf.end()) heads.try_emplace(entry->second, window->windowID);
        }
    }
    std::vector<std::pair<Canvas::WindowRef, Canvas::WindowID>> result;
    result.reserve(tiled.size());
    for (const auto& window : tiled) {
        Canvas::WindowID head = window->windowID;
        if (canvas.lanesEnabled) {
            const auto entry = canvas.stackOf.find(window->windowID);
            // The lookup cannot fail: the first loop entered the stack of every tiled window that
            // has one.
            if (entry != canvas.stackOf.end()) head = heads.at(entry->second);
        }
        result.emplace_back(window, head);
    }
    return result;
}

}  // namespace

// Answers for the active lane alone, while isHeld searches the holds of all lanes.
std::optional<Canvas::WindowSet> Canvas::heldGroup() const {
    if (!lanesEnabled) return storedHeldGroup;
    // Most boards hold no group: then the active lane need not be worked out.
    if (laneHeld.empty()) return std::nullopt;
    const auto held = laneHeld.find(activeLane());
    if (held == laneHeld.end()) return std::nullopt;
    return held->second;
}

bool Canvas::isHeld(WindowID id) const {
    const WindowID head = stackHead(id, *this);
    if (storedHeldGroup && storedHeldGroup->contains(head)) return true;
    for (const auto& [lane, held] : laneHeld) {
        if (held.contains(head)) return true;
    }
    return false;
}

// Drops the whole group that contains the window or its head: releasing 4 from {4, 12} frees 12 as
// well. The retired width is forgotten for this id only, not for its stack-mates.
void Canvas::releaseHold(WindowID id) {
    const WindowID head = stackHead(id, *this);
    const auto holds = [&](const WindowSet& set) { return set.contains(id) || set.contains(head); };
    if (storedHeldGroup && holds(*storedHeldGroup)) storedHeldGroup.reset();
    std::erase_if(laneHeld, [&](const auto& entry) { return holds(entry.second); });
    retiredHolds.erase(id);
}

void Canvas::disableLanes() {
    // Offset, active lane, latch and holds are read before the tables they depend on are cleared.
    const double offset = scrollOffset();
    const LaneID active = activeLane();
    std::optional<SoloWidth::Latch> latch;
    if (const auto found = soloLatch.find(active); found != soloLatch.end()) latch = found->second;

    const auto heads = tiledWithHeads(*this);
    std::optional<WindowSet> carried;
    if (const auto held = heldGroup()) {
        // The stacks are about to go, so a held head is widened to its members: {4} with 6 stacked
        // under it becomes {4, 6}.
        carried.emplace();
        for (const auto& [window, head] : heads) {
            if (held->contains(head)) carried->insert(window->windowID);
        }
    }
    // Holds of the other lanes cannot follow into one strip: keep their widths.
    for (const auto& [lane, held] : laneHeld) {
        if (lane == active) continue;
        for (const auto& [window, head] : heads) {
            if (held.contains(head)) retiredHolds[window->windowID] = window->clampedRequestedWidth();
        }
    }

    laneOrder.clear();
    soloLatch.clear();
    // Must follow the clear, or the one latch that is carried over would be lost.
    if (latch) soloLatch[LaneID::defaultLane()] = *latch;
    laneOf.clear();
    laneNames.clear();
    laneNameSources.clear();
    laneScroll.clear();
    laneCentering.clear();
    laneSelected.clear();
    laneHeld.clear();
    laneHeight.clear();
    laneSavedHeight.clear();
    pendingRehome.clear();
    stackOf.clear();
    stackScroll.clear();
    stackWidth.clear();
    stackFraction.clear();
    stackSavedFraction.clear();
    stackSelected.clear();
    stackRevealed.reset();
    stackManualRevealOwner.reset();
    stackFrames.clear();
    verticalOffset = 0;
    storedActiveLane = LaneID::defaultLane();

    lanesEnabled = false;
    storedScrollOffset = offset;
    // Also overwrites an older stored group when the active lane held nothing.
    storedHeldGroup = std::move(carried);
}

void Canvas::clearSoloStretch(const LaneID& lane) {
    // `this->` is needed because the parameter hides the member function of the same name.
    std::erase_if(soloStretched, [&](WindowID id) { return this->lane(id) == lane; });
}

}  // namespace kestrune
