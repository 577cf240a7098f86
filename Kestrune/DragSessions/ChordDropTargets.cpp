/*
 * Turns the pointer position of a running chord drag into a drop outcome, keeps that outcome on
 * the drag, and can take a window out of its stack. aimUnder and droppable only read: the first
 * finds what lies under the pointer, the second decides whether a drop there would be accepted, in
 * the form updateAim takes. The drag state belongs to the window manager, so each method fetches
 * it again and changes it through mutateChordDrag. unstack edits the canvas columns and packs
 * them, but applies no layout.
 */
#include "Kestrune/DragSessions/ChordDropTargets.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

#include <string>
#include <vector>

namespace kestrune {

std::optional<ChordDropZone::Hit> ChordDropTargets::aimUnder(const Canvas& canvas, const DisplayInfo& display,
                                                             Point point) {
    const auto& drag = manager_.chordDrag();
    if (!drag || !drag->zones || drag->key != canvas.key) return std::nullopt;
    // Zones need a horizontal strip with lanes on and tile hosting available and not paused;
    // otherwise there is no hit, whatever lies under the point.
    if (!manager_.settings().lanesExperiment || !manager_.tileHostingAvailable() ||
        manager_.tileHosting.tilingPaused || !display.mainAxis.isHorizontal() || !canvas.lanesEnabled)
        return std::nullopt;
    const auto laneOf = [&](WindowNumber window) -> std::optional<LaneID> {
        const auto lane = canvas.laneOf.find(window);
        if (lane == canvas.laneOf.end()) return std::nullopt;
        return lane->second;
    };
    // Empty when the dragged window has no lane entry. Two empty optionals compare equal, so
    // another window without an entry counts as being in the same lane.
    const auto draggedLane = laneOf(drag->wid);
    const auto& follow = manager_.groupFollow();
    std::vector<ChordDropZone::Candidate> candidates;
    for (const auto& window : canvas.tiledWindows()) {
        const WindowNumber id = window->windowID;
        // Neither the dragged window nor the siblings of a running group follow can be a target.
        if (id == drag->wid || (follow && follow->siblings.count(id))) continue;
        const auto rect = manager_.visibleTileFrame(id, canvas, display);
        if (!rect) continue;
        candidates.push_back({id, *rect, laneOf(id) == draggedLane});
    }
    return ChordDropZone::resolve(point, candidates, drag->wid, Axis::horizontal);
}

std::optional<ChordDropZone::Outcome> ChordDropTargets::droppable(const ChordDropZone::Hit& hit, const Canvas& canvas,
                                                                  const DisplayInfo& display) {
    const auto& drag = manager_.chordDrag();
    if (!drag) return std::nullopt;
    // A slot beside another window needs the reorder setting and a different lane; a stack drop is
    // judged by planStackDrop instead.
    if (std::holds_alternative<ChordDropZone::Strip>(hit.outcome)) {
        if (!manager_.settings().dragReorder() || hit.sameLane) return std::nullopt;
        return hit.outcome;
    }
    const auto& stack = std::get<ChordDropZone::Stack>(hit.outcome);
    // The columns as they were when the drag began, or none when the drag recorded no arrangement.
    // The plan made from them is only tested for existence here, not kept.
    const std::vector<std::vector<WindowNumber>> columns =
        drag->arrangement ? drag->arrangement->columns : std::vector<std::vector<WindowNumber>>{};
    if (!manager_.planStackDrop(drag->wid, stack.id, stack.above, canvas, display, columns)) return std::nullopt;
    return hit.outcome;
}

void ChordDropTargets::updateAim(const std::optional<ChordDropZone::Outcome>& aim, const Canvas& canvas) {
    const auto& drag = manager_.chordDrag();
    // An unchanged aim ends here, so the reflow, the halting and the log line below happen once
    // per change and not on every pointer move.
    if (!drag || drag->aim == aim) return;
    // Must be read before the mutation: drag refers to the live state, whose aim is the new one
    // afterwards.
    const bool acquired = !drag->aim;
    const ChordDragState state = *drag;
    manager_.mutateChordDrag([&](std::optional<ChordDragState>& running) {
        if (!running) return false;
        running->aim = aim;
        return true;
    });
    if (!aim) {
        // Lost: the strip settles back.
        manager_.requestDragReflow(state.key, state.wid);
        return;
    }
    // Only the step from no aim to some aim halts the glides; going straight from one target to
    // another leaves them alone.
    if (acquired) {
        // Hold the strip still under the cue.
        ProcessContext& context = manager_.context();
        for (const auto& window : canvas.tiledWindows()) {
            if (window->windowID == state.wid) continue;
            auto host = manager_.model.tileHosts.host(window->windowID);
            if (!host || !context.hostGlide().isInMotion(host->space)) continue;
            if (const auto offset = context.hostGlide().halt(host->space)) {
                // The tile is recorded where its glide stopped: a native frame at x 400 halted
                // with offset -30 is presented at x 370. host is a local copy, so the store below
                // is what makes this stick.
                host->presented = host->native.offsetBy(offset->x, offset->y);
                manager_.model.tileHosts.store(*host);
            }
        }
    }
    std::string line;
    if (const auto* strip = std::get_if<ChordDropZone::Strip>(&*aim)) {
        const auto lane = canvas.laneOf.find(strip->id);
        line = "chord-drag: strip target wid=" + std::to_string(strip->id) +
               " lane=" + (lane != canvas.laneOf.end() ? lane->second.raw : LaneID::defaultLane().raw) +
               " after=" + (strip->after ? "1" : "0");
    } else {
        const auto& stack = std::get<ChordDropZone::Stack>(*aim);
        line = "chord-drag: stack target wid=" + std::to_string(stack.id) + " " + (stack.above ? "above" : "below");
    }
    manager_.context().logger().log(LogLevel::info, line);
}

// Every refusal returns before the canvas is touched, so false means that nothing changed.
bool ChordDropTargets::unstack(WindowNumber window, const SpaceKey& key) {
    const auto found = manager_.model.canvases.find(key);
    if (found == manager_.model.canvases.end() || !found->second) return false;
    Canvas& canvas = *found->second;
    ProcessContext& context = manager_.context();
    if (!displayInfoForUUID(context.displayModel(), key.displayUUID) || !canvas.stackOf.count(window)) return false;
    if (!canvas.groupOf.empty()) {
        // Groups are judged by the windows on the canvas now, not by the bare groupOf entries; a
        // live member of a group keeps its place in the stack.
        std::set<WindowNumber> present;
        for (const auto& member : canvas.windows) present.insert(member->windowID);
        if (WindowGroups::liveMembers(canvas.groupOf, present).count(window)) return false;
    }
    const auto laneEntry = canvas.laneOf.find(window);
    const LaneID lane = laneEntry != canvas.laneOf.end() ? laneEntry->second : LaneID::defaultLane();
    std::vector<WindowNumber> members;
    for (const auto& member : canvas.laneMembers(lane)) members.push_back(member->windowID);
    // Works on lists of window numbers alone, which lets a failed edit be dropped without undoing
    // anything.
    const auto columns = StackEdit::unstack(window, StackEdit::columns(members, canvas.stackOf));
    if (!columns) return false;
    canvas.stackFraction.erase(window);
    canvas.stackSavedFraction.erase(window);
    // The holds and column IDs have to be taken before applyColumns rewrites the lane; the
    // matching after state is read from the canvas once that is done.
    const StripArrangement::Holds before{canvas.laneHeld, canvas.storedHeldGroup, canvas.retiredHolds};
    const auto columnIDs = manager_.stripColumnIDs(canvas, lane);
    ProcessInfo& info = context.host().processInfo();
    canvas.applyColumns(*columns, lane, std::nullopt, false, [&info] { return info.newUUID(); });
    manager_.mutateChordDrag([&](std::optional<ChordDragState>& drag) {
        // Only the first unstack of a drag is recorded. A later one leaves the record alone, so
        // before still describes the canvas ahead of the first.
        if (!drag || !drag->arrangement || drag->arrangement->unstackHolds) return false;
        drag->arrangement->unstackHolds = ChordMoveArrangement::UnstackHolds{
            before, StripArrangement::Holds{canvas.laneHeld, canvas.storedHeldGroup, canvas.retiredHolds},
            columnIDs};
        return true;
    });
    pack(canvas, currentLayoutConfiguration(manager_.settings()), context.logger());
    context.logger().log(LogLevel::info, "chord-drag: unstacked wid=" + std::to_string(window) + " to move it");
    return true;
}

}  // namespace kestrune
