/*
 * Turns a drop described by identifiers into an edit of the live canvas. The identifiers are
 * looked up afresh, and a plan under a placeholder strip name tests whether the move is possible.
 * drop then reconciles the canvas, asks admits again and hands over to dropInto, which plans once
 * more under a new UUID. A move between strips is written by moveGroupBetweenLanes, one inside a
 * strip by reorderTile. The chord functions receive the canvas and display from their caller and
 * follow the same plan, test and write path without the lookup.
 */
#include "Kestrune/Lanes/LaneDrops.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Lanes/DefaultDescription.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// Asks occupiedLanes, not laneOrder, so a strip that is merely listed in the order does not count
// as a drop target.
bool laneDropOccupied(const Canvas& canvas, const LaneID& lane) {
    const auto occupied = canvas.occupiedLanes();
    return std::find(occupied.begin(), occupied.end(), lane) != occupied.end();
}

// The window's place among its strip's tiled windows.
std::optional<std::int64_t> laneDropPosition(const Canvas& canvas, const LaneID& lane, WindowNumber window,
                                             std::int64_t& count) {
    const Canvas::WindowList tiled = canvas.windowsInLane(lane);
    // Written before the search, so the caller has a valid count even when the window is not
    // found.
    count = static_cast<std::int64_t>(tiled.size());
    const auto at = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; });
    if (at == tiled.end()) return std::nullopt;
    return at - tiled.begin();
}

// Looks among the tiled windows, so a window that is on the canvas but not tiled gives null, which
// the callers treat as gone.
std::shared_ptr<ManagedWindow> laneDropWindow(const Canvas& canvas, WindowNumber window) {
    for (const auto& tiled : canvas.tiledWindows())
        if (tiled->windowID == window) return tiled;
    return nullptr;
}

}  // namespace

// Puts the slot into a ToLane and returns other destinations unchanged. ToLane{A, 0} with index 2
// becomes ToLane{A, 2}, while for a NewLane the index is dropped.
LaneLayout::Destination LaneDrops::withIndex(const LaneLayout::Destination& destination, std::int64_t index) {
    if (const auto* to = std::get_if<LaneLayout::ToLane>(&destination)) return LaneLayout::ToLane{to->lane, index};
    return destination;
}

// Resolves the snapshot step by step: display, canvas, desktop, strips in use, window, strip. The
// first step that fails gives nullopt. The returned Target shares ownership of the canvas and the
// window, so both outlive the reconcile that drop runs while holding it.
std::optional<LaneDrops::Target> LaneDrops::find(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop,
                                                 WindowNumber window) {
    const auto display = displayInfoForUUID(manager_.context().displayModel(), displayUUID);
    if (!display) return std::nullopt;
    const auto current = manager_.currentCanvas(*display);
    if (!current) return std::nullopt;
    const std::shared_ptr<Canvas>& canvas = current->first;
    // With currentDesktop set, spaceID is not compared and whichever desktop the display shows is
    // accepted.
    if (!currentDesktop && canvas->key.spaceID != spaceID) return std::nullopt;
    if (!manager_.lanesAvailable(current->second) || !canvas->lanesEnabled) return std::nullopt;
    auto record = laneDropWindow(*canvas, window);
    if (!record) return std::nullopt;
    const auto lane = canvas->laneOf.find(window);
    if (lane == canvas->laneOf.end()) return std::nullopt;
    // laneOf and laneOrder are separate tables, so the strip recorded for the window must also
    // stand in the order.
    if (std::find(canvas->laneOrder.begin(), canvas->laneOrder.end(), lane->second) == canvas->laneOrder.end())
        return std::nullopt;
    return Target{canvas, current->second, std::move(record), lane->second};
}

// Judges a move inside the window's own strip by its slot alone, and a move elsewhere by a trial
// plan that must exist and fit. It gives a bare yes or no; drop calls it again after its
// reconcile.
bool LaneDrops::admits(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop, WindowNumber window,
                       const LaneLayout::Destination& destination, std::int64_t index) {
    if (!manager_.settings().dragReorder()) return false;
    const auto target = find(displayUUID, spaceID, currentDesktop, window);
    if (!target) return false;
    Canvas& canvas = *target->canvas;
    // A new strip placed before another needs that neighbour to be occupied. Without a neighbour
    // there is nothing to check.
    if (const auto* newLane = std::get_if<LaneLayout::NewLane>(&destination);
        newLane && newLane->before && !laneDropOccupied(canvas, *newLane->before))
        return false;
    if (const auto* to = std::get_if<LaneLayout::ToLane>(&destination)) {
        if (!laneDropOccupied(canvas, to->lane)) return false;
        if (to->lane == target->lane) {
            if (manager_.updateNativeFullscreenOwnership(*target->window, false, false)) return false;
            std::int64_t count = 0;
            const auto position = laneDropPosition(canvas, to->lane, window, count);
            // The dragged window is itself counted, so the last valid slot is count - 1. With
            // three windows and the dragged one at 1, slots 0 and 2 are admitted, 1 is refused as
            // no change and 3 as out of range.
            return position && index != *position && index >= 0 && index <= count - 1;
        }
    }
    // This plan is tested and then discarded, so a fixed strip name will do. The name that lasts
    // is made in dropInto.
    const auto move = manager_.moveToLane(
        window, manager_.resolveLaneDestination(withIndex(destination, index), canvas), canvas, LaneID(previewLane));
    if (!move || !manager_.laneMoveFits(*move, window, canvas, target->display)) return false;
    return !manager_.updateNativeFullscreenOwnership(*target->window, false, false);
}

// Returns true when the canvas was really edited. A move that does not fit is explained with a
// note before the reconcile; a refusal after it returns false without one.
bool LaneDrops::drop(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop, WindowNumber window,
                     const LaneLayout::Destination& destination, std::int64_t index, bool focus) {
    if (!manager_.settings().dragReorder()) return false;
    auto target = find(displayUUID, spaceID, currentDesktop, window);
    if (!target) return false;
    Canvas& canvas = *target->canvas;
    if (manager_.updateNativeFullscreenOwnership(*target->window, false, false)) return false;

    const auto* to = std::get_if<LaneLayout::ToLane>(&destination);
    // A drop inside the window's own strip needs no plan. Its slot is checked by the admits call
    // further down.
    if (!to || to->lane != target->lane) {
        if (const auto* newLane = std::get_if<LaneLayout::NewLane>(&destination);
            newLane && newLane->before && !laneDropOccupied(canvas, *newLane->before))
            return false;
        const auto move = manager_.moveToLane(
            window, manager_.resolveLaneDestination(withIndex(destination, index), canvas), canvas,
            LaneID(preflightLane));
        if (!move) return false;
        // A plan that exists but does not fit is the one refusal here that posts a note, and just
        // when laneMoveRefusal can name a reason.
        if (!manager_.laneMoveFits(*move, window, canvas, target->display)) {
            if (const auto refused = manager_.laneMoveRefusal(*move, window, canvas, target->display))
                manager_.showActionNote(WindowGroups::note(*refused), target->display);
            return false;
        }
    }

    if (focus) manager_.navigationWake(target->display.uuid);
    manager_.reconcileLabelled(target->canvas, target->display, nullptr, nullptr, nullptr, std::nullopt);
    // Folding follows the reconcile and precedes the second admission, so that check sees the
    // strips as the edit will find them.
    manager_.foldLanes(canvas, target->display);
    // The pass may have changed the canvas: the drop must still be admitted.
    if (!admits(displayUUID, spaceID, currentDesktop, window, destination, index)) return false;
    return dropInto(*target, destination, index, focus);
}

// Writes the admitted drop between beginLayoutEdit and endLayoutEdit. Both branches run on to the
// end call, so the edit is closed even when nothing moved and done stays false.
bool LaneDrops::dropInto(Target& target, const LaneLayout::Destination& destination, std::int64_t index, bool focus) {
    Canvas& canvas = *target.canvas;
    const WindowNumber window = target.window->windowID;
    // Read again from the canvas because target.lane dates from before the reconcile. It is a
    // copy, so the log line can still name the old strip after the move.
    const LaneID source = canvas.lane(window);
    const auto before = manager_.beginLayoutEdit();
    bool done = false;
    const auto* to = std::get_if<LaneLayout::ToLane>(&destination);
    if (!to || to->lane != source) {
        // Names the strip if the plan creates one. A move into an existing strip leaves it unused.
        const LaneID fresh(manager_.context().host().processInfo().newUUID().uuidString());
        const auto move = manager_.moveToLane(
            window, manager_.resolveLaneDestination(withIndex(destination, index), canvas), canvas, fresh);
        if (move && manager_.moveGroupBetweenLanes(*move, window, canvas, target.display)) {
            done = true;
            // The window is looked up again after the move, and focusing is skipped if it is no
            // longer tiled.
            if (focus)
                if (const auto record = laneDropWindow(canvas, window)) manager_.raiseAndFocus(*record);
            manager_.context().logger().log(
                LogLevel::info, "lane drop wid=" + std::to_string(window) + " '" + source.raw + "' \u2192 '" +
                                    move->targetLane.raw + "' at " + std::to_string(move->insertionIndex) +
                                    (move->createdLane ? " (created)" : "") +
                                    " lanes=" + defaultDescription(std::span<const LaneID>(canvas.laneOrder)));
        }
    } else {
        const auto record = laneDropWindow(canvas, window);
        const auto from = record ? canvas.tiledIndex(record) : std::nullopt;
        if (from) {
            // The drop's index counts within the strip, while reorderTile takes places in the
            // canvas's whole tiled list. If the strip starts at 4, index 2 becomes 6.
            done = manager_.reorderTile(canvas, target.display, *from, canvas.laneStartIndex(source) + index, focus,
                                        true, true, false);
            if (done && focus) manager_.raiseAndFocus(*record);
        }
    }
    manager_.endLayoutEdit(before);
    return done;
}

// Repeats the plan against the canvas the display shows now and posts the reason it is refused.
// The canvas is not changed. It stays silent if the display, canvas, window or plan is missing, or
// if laneMoveRefusal finds no reason.
void LaneDrops::explainRefusal(const std::string& displayUUID, WindowNumber window,
                               const LaneLayout::Destination& destination, std::int64_t index) {
    const auto display = displayInfoForUUID(manager_.context().displayModel(), displayUUID);
    if (!display) return;
    const auto current = manager_.currentCanvas(*display);
    if (!current) return;
    const Canvas& canvas = *current->first;
    if (!laneDropWindow(canvas, window)) return;
    const auto move = manager_.moveToLane(
        window, manager_.resolveLaneDestination(withIndex(destination, index), canvas), canvas, LaneID(refusedLane));
    if (!move) return;
    if (const auto refused = manager_.laneMoveRefusal(*move, window, canvas, current->second))
        manager_.showActionNote(WindowGroups::note(*refused), current->second);
}

// Offers a strip move only after its plan has passed the fit test. A stacked window gets none.
std::optional<PracticeContext::StripMove> LaneDrops::practiceStripMove(const ManagedWindow& window,
                                                                       const Canvas& canvas,
                                                                       const DisplayInfo& display) {
    if (!manager_.lanesAvailable(display) || canvas.stackOf.contains(window.windowID)) return std::nullopt;
    const auto occupied = canvas.occupiedLanes();
    const bool single = occupied.size() < 2;
    std::int64_t direction = 1;
    // With two or more occupied strips the move goes up unless the active strip is first or is not
    // found. For A, B, C, an active B gives -1 and an active A gives 1. A single strip keeps the
    // 1, which starts a strip below.
    if (!single) {
        const auto at = std::find(occupied.begin(), occupied.end(), canvas.activeLane());
        if (at != occupied.end() && at != occupied.begin()) direction = -1;
    }
    const auto move = manager_.adjacentLaneMove(window.windowID, direction, canvas);
    if (!move || !manager_.laneMoveFits(*move, window.windowID, canvas, display)) return std::nullopt;
    if (single) return PracticeContext::StartBelow{};
    return PracticeContext::ToOther{direction < 0};
}

// Makes the same plan as chordMove apart from the strip name, and leaves the canvas untouched.
bool LaneDrops::chordMoveFits(WindowNumber window, const LaneID& lane, std::int64_t slot, const Canvas& canvas,
                              const DisplayInfo& display) {
    const auto move = manager_.moveToLane(
        window, manager_.resolveLaneDestination(LaneLayout::ToLane{lane, slot}, canvas), canvas, LaneID(preflightLane));
    return move && !move->createdLane && manager_.laneMoveFits(*move, window, canvas, display);
}

// Plans anew because chordMoveFits does not hand its plan on. It tests neither the fit nor
// createdLane itself, so chordMoveFits has to be asked first.
bool LaneDrops::chordMove(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                          const DisplayInfo& display) {
    const LaneID fresh(manager_.context().host().processInfo().newUUID().uuidString());
    const auto move = manager_.moveToLane(
        window, manager_.resolveLaneDestination(LaneLayout::ToLane{lane, slot}, canvas), canvas, fresh);
    return move && manager_.moveGroupBetweenLanes(*move, window, canvas, display);
}

void LaneDrops::chordFallback(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                              const DisplayInfo& display) {
    if (canvas.lane(window) != lane) {
        explainRefusal(display.uuid, window, LaneLayout::ToLane{lane, slot}, slot);
        return;
    }
    const auto record = laneDropWindow(canvas, window);
    // Both ends of the reorder are places in the whole tiled list, hence the strip's start is
    // added to the slot: start 3 and slot 1 give 4. A window that is no longer tiled leaves the
    // order alone.
    const auto from = record ? canvas.tiledIndex(record) : std::nullopt;
    // The plain drop that follows focuses and lays out.
    if (from) manager_.reorderTile(canvas, display, *from, canvas.laneStartIndex(lane) + slot, false, false, false, false);
}

}  // namespace kestrune
