/*
 * Turns the gesture's values into a drag state and, at its end, into one request to the model. The
 * first change that counts decides the kind of drag, a whole strip or one window, and freezes what
 * later changes are compared with. dragChanged then keeps the target desktop, insertion point and
 * strip outcome up to date, and dragEnded reads them, clears them and only then acts. Pointer
 * locations arrive in the block's own space and are shifted by the block's card frame before they
 * are compared with other desktops.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"

#include "Kestrune/Pointer/ChordScrollEngine.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"
#include "KestruneRules/Strip/StripDrop.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"

#include <algorithm>
#include <cmath>

// A window card dragged: within its own desktop to another place, strip or
// new strip; onto another desktop's block to send it there; or, with the
// chord held at the press, its whole strip among the desktop's strips. The
// model holds what every block draws from (the dragged window, the target,
// the insertion point, the strip preview); the block its frozen geometry.

namespace kestrune {
namespace {

// Turns NaN and infinities into 0, so one bad reading cannot spread through the drag's sums.
double dragNumber(double value) { return std::isfinite(value) ? value : 0; }

bool pointFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// The callbacks hold the shared latest-block record and look up its block at each call, so a drag
// that lives through a redraw runs on the current block and not on the one it started with. The
// record's block must be set whenever a callback runs.
ViewDrag DesktopBlock::dragGesture(const std::shared_ptr<const DesktopBlockLatest>& latest, std::string space,
                                   WindowNumber window) {
    ViewDrag drag;
    // Movement below this distance does not start a drag, which leaves small slips during a click
    // to the tap.
    drag.minimumDistance = 8;
    drag.space = CoordinateSpace::named;
    drag.spaceName = std::move(space);
    drag.onChanged = [latest, window](const ViewDragValue& value) {
        const DesktopBlock& block = *latest->block;
        if (block.state) block.state->draggingGesture = true;
        block.dragChanged(value, window);
    };
    drag.onEnded = [latest, window](const ViewDragValue& value) { latest->block->dragEnded(value, window); };
    // The block's handlers hear the gesture go back to rest at the next update.
    drag.onReset = [latest] {
        if (latest->block->state) latest->block->state->draggingGesture = false;
    };
    return drag;
}

std::optional<Point> DesktopBlock::pointerLocation(const ViewDragValue& value) {
    if (!pointFinite(value.location)) return std::nullopt;
    return value.location;
}

// The mouse in screen coordinates, or the zero point when no source is set or it has no answer.
// Start and current readings then agree, and the difference taken in dragChanged is zero.
Point DesktopBlock::screenMouse() const {
    const auto p = mouseLocation ? mouseLocation() : std::nullopt;
    if (!p) return {};
    return {dragNumber(p->x), dragNumber(p->y)};
}

// The windows among which the dragged one can be placed. Without strips they are the preview row
// that holds the window; with strips, or if no row holds it, they are the block's full order.
std::vector<WindowNumber> DesktopBlock::rowWindows(WindowNumber window) const {
    if (lanes().empty()) {
        std::vector<WindowNumber> ids;
        ids.reserve(windows.size());
        for (const SwitcherWindow& shown : windows) ids.push_back(shown.windowID);
        // A window without an entry in the model's preview rows is passed on as having no row, not
        // as row 0.
        for (auto& row : DesktopPreviewBoard::rows(ids, [&](WindowNumber id) -> std::optional<std::int64_t> {
                 const auto found = model.previewLaneRows.find(id);
                 if (found == model.previewLaneRows.end()) return std::nullopt;
                 return found->second;
             }))
            if (std::find(row.begin(), row.end(), window) != row.end()) return row;
    }
    return orderedWindows();
}

// Finds another desktop's block below the pointer. With this block's card at (200, 40), a pointer
// at (30, 10) is looked up at (230, 50) among the drop frames. An all-zero card frame means there
// is no position to shift by, so no desktop is reported.
std::optional<SpaceId> DesktopBlock::desktopUnderPointer(Point location) const {
    if (!state || state->selfCardFrame == Rect::zero()) return std::nullopt;
    const Point card{location.x + state->selfCardFrame.minX(), location.y + state->selfCardFrame.minY()};
    // The own desktop is skipped: a drop there is a reorder, not a send.
    for (const auto& [space, frame] : dropFrames)
        if (space != spaceID && frame.contains(card)) return space;
    return std::nullopt;
}

// The insertion point in another desktop, taken from that desktop's card boxes and their own
// direction. The dragged window is not among them, so none is named to the search. No result means
// no window to go before.
std::optional<WindowNumber> DesktopBlock::insertionBefore(SpaceId target, Point location) const {
    if (!state || state->selfCardFrame == Rect::zero()) return std::nullopt;
    const auto found = cardBoxes.find(target);
    if (found == cardBoxes.end()) return std::nullopt;
    std::vector<StripDrop::Box<WindowNumber>> boxes;
    boxes.reserve(found->second.boxes.size());
    for (const BlockBoxes::Box& box : found->second.boxes) boxes.push_back({box.id, box.frame});
    const Point card{location.x + state->selfCardFrame.minX(), location.y + state->selfCardFrame.minY()};
    return StripDrop::insertionBefore<WindowNumber>(boxes, card, found->second.vertical, std::nullopt);
}

// The insertion point in the own desktop. Here the location is used unshifted, as the frames are
// in the block's own space, and the frames frozen at the start of the drag are preferred to the
// live ones, which move with the preview.
std::optional<WindowNumber> DesktopBlock::insertionBefore(WindowNumber window, Point location) const {
    if (!state) return std::nullopt;
    std::vector<StripDrop::Box<WindowNumber>> boxes;
    for (WindowNumber id : rowWindows(window)) {
        auto frame = state->frozenFrames.find(id);
        if (frame == state->frozenFrames.end()) frame = state->frames.find(id);
        if (frame == state->frames.end()) continue;
        boxes.push_back({id, frame->second});
    }
    return StripDrop::insertionBefore<WindowNumber>(boxes, location, vertical, window);
}

// How far the dragged card is drawn from its place. While a gap is previewed, the card's own row
// may have moved, and that move is taken off again.
Size DesktopBlock::dragOffset(WindowNumber window) const {
    if (!state) return {};
    Size offset = state->dragOffset;
    if (model.draggingID() != window || !state->lanePreview) return offset;
    // The rows below the gap moved down by its height; the card follows the pointer still.
    const auto& frozen = state->frozenLanes;
    for (std::size_t i = 0; i < frozen.size(); ++i)
        if (std::find(frozen[i].windowIDs.begin(), frozen[i].windowIDs.end(), window) != frozen[i].windowIDs.end()) {
            // With a gap of 20 before row 1 and the window in row 1, the row has moved down 20, so
            // an offset of 50 becomes 30 and the card stays under the pointer. With the gap before
            // row 2, row 1 has not moved and the offset stays 50.
            if (static_cast<std::int64_t>(i) >= state->lanePreview->beforeRow) offset.height -= state->lanePreview->height;
            break;
        }
    return offset;
}

// Runs at each movement. Once the model marks the drag as ended for this press, the remaining
// changes are ignored, so the drag cannot start again before the button is released.
void DesktopBlock::dragChanged(const ViewDragValue& value, WindowNumber window) const {
    if (!state || model.dragEndedForPress) return;
    const std::vector<SwitcherLane>& strips = lanes();
    const bool inStrip = std::any_of(strips.begin(), strips.end(), [&](const SwitcherLane& lane) {
        return std::find(lane.windowIDs.begin(), lane.windowIDs.end(), window) != lane.windowIDs.end();
    });
    const ChordModifierBase base = settings ? settings->chordScrollBase() : ChordModifierBase::commandOption;
    // A strip drag needs at least two strips, the window in one of them, and the chord in the
    // modifiers recorded at mouse-down. Pressing the chord later does not turn a window drag into
    // a strip drag.
    if (!model.draggingID() && strips.size() > 1 && inStrip &&
        ChordScroll::chordHeld(chordHeldKeys(model.mouseDownModifiers), base)) {
        // With reordering switched off, a chord drag does nothing at all; it does not fall back to
        // moving the window.
        if (settings && !settings->dragReorder()) return;
        const auto pointer = pointerLocation(value);
        if (!pointer) return;
        // The snapshot is taken once per drag, so later previews are worked out against the strips
        // as they stood at the start. If none can be made, the next change tries again.
        if (!state->stripDragSnapshot) {
            auto snapshot = stripReorderDrag(window);
            if (!snapshot) return;
            snapshot->startY = pointer->y;
            state->stripDragSnapshot = std::move(snapshot);
        }
        const auto preview = stripPreview(*state->stripDragSnapshot, *pointer);
        // The model is written only when the preview differs, which spares its observers an update
        // for each small movement.
        if (preview != model.stripDrag()) model.setStripDrag(preview);
        if (model.onHideWindowPreview) model.onHideWindowPreview();
        return;
    }
    // A strip drag under way keeps the window drag out even if the conditions above stop holding,
    // for instance when only one strip is left.
    if (model.stripDrag()) return;

    // The first change of a window drag. Everything measured is copied before the model learns of
    // the drag, because the preview that follows shifts the live frames, and targets computed from
    // those would chase their own effect.
    if (!model.draggingID()) {
        state->lanePreview.reset();
        state->frozenFrames = state->frames;
        state->frozenLaneFrames = state->laneFrames;
        state->frozenLanes = strips;
        state->frozenBoardSize = state->selfCardFrame.size;
        state->dragStartPoint = value.startLocation;
        state->dragStartMouse = screenMouse();
        state->dragInitialTranslation = value.translation;
        model.setDraggingWindow(window);
        dragActive = true;
        // Reports the hover as over for the dragged window.
        if (model.onWindowHover)
            for (const SwitcherWindow& shown : windows)
                if (shown.windowID == window) {
                    model.onWindowHover(shown, false);
                    break;
                }
    }
    // The dragged window is shared through the model, so a change for any other window is dropped
    // here.
    if (model.draggingID() != window) return;

    const Point location = pointerLocation(value).value_or(value.location);
    if (!pointFinite(location)) return;
    const Size translation{location.x - state->dragStartPoint.x, location.y - state->dragStartPoint.y};
    state->dragOffset = translation;
    std::optional<SpaceId> target = desktopUnderPointer(location);
    // A send that would split a group is not offered as a target. The desktop is remembered as
    // refused, and the insertion point below is then looked for in the own desktop.
    if (target && model.sendSplitsGroup && model.sendSplitsGroup(model.actionTargets(window))) {
        if (state->refusedDesktop != target) state->refusedDesktop = target;
        target.reset();
    } else if (state->refusedDesktop) {
        state->refusedDesktop.reset();
    }
    const std::optional<WindowNumber> before = target ? insertionBefore(*target, location) : insertionBefore(window, location);
    if (model.dropTargetSpaceID() != target) model.setDropTargetSpaceID(target);
    if (model.dropBeforeID() != before) model.setDropBeforeID(before);
    if (!target && !state->frozenLanes.empty()) {
        // A zoom that is no number counts as none.
        const double zoom = model.contentScale();
        const double scale = std::isfinite(zoom) && zoom != 0 ? zoom : 1;
        // The vertical travel comes from the screen mouse, scaled back by the zoom, on top of the
        // travel already made when the drag began. With 8 at the start, a mouse going from y 600
        // to 560 and a zoom of 2, it is 8 + 40 / 2 = 28; a falling screen y counts as downward.
        const double vertical =
            dragNumber(state->dragInitialTranslation.height + (state->dragStartMouse.y - screenMouse().y) / scale);
        updateLaneDrag(window, location, translation, vertical);
        return;
    }
    // Over another desktop, or without strips, an earlier strip outcome must not survive, or
    // dragEnded would find it at the drop.
    if (state->laneDrop || state->laneDestination || state->laneRefusal || state->laneAttempt || state->lanePreview) {
        state->laneDrop.reset();
        state->laneDestination.reset();
        state->laneRefusal.reset();
        state->laneAttempt.reset();
        state->lanePreview.reset();
    }
}

// Settles the drag. A strip drag is handled first and returns; otherwise the window drag's outcome
// is copied, the shared state cleared, and one action chosen.
void DesktopBlock::dragEnded(const ViewDragValue& value, WindowNumber window) const {
    if (!state) return;
    if (state->stripDragSnapshot) {
        std::optional<StripReorderRequest> commit;
        const auto pointer = pointerLocation(value);
        if (!model.dragEndedForPress && model.stripDrag() && pointer) {
            // A caret comes only with an index the model accepts; dropped back
            // where it was, the strip has no index and nothing is committed.
            const auto preview = stripPreview(*state->stripDragSnapshot, *pointer);
            if (preview && preview->caretY) commit = preview->request;
        }
        // The state is at rest before the reorder callback runs, so a callback that redraws does
        // not see a drag still going on.
        state->stripDragSnapshot.reset();
        model.setStripDrag(std::nullopt);
        if (commit && model.onStripReorder) model.onStripReorder(*commit, true);
        return;
    }
    if (model.draggingID() != window) return;
    const auto destination = state->laneDestination;
    const auto attempt = state->laneAttempt;
    const auto drop = state->laneDrop;
    const auto refusal = state->laneRefusal;
    state->laneRefusal.reset();
    // Membership is judged by the strips frozen at the start, matching the outcome that was worked
    // out from them.
    const bool inStrip = std::any_of(state->frozenLanes.begin(), state->frozenLanes.end(), [&](const SwitcherLane& lane) {
        return std::find(lane.windowIDs.begin(), lane.windowIDs.end(), window) != lane.windowIDs.end();
    });
    // The target, the refused desktop and the insertion point are copied now because the clearing
    // below wipes them.
    const std::optional<SpaceId> accepted = model.dropTargetSpaceID();
    const std::optional<SpaceId> refused = state->refusedDesktop;
    std::optional<WindowNumber> before = model.dropBeforeID();
    // A refused desktop's insertion point was found in the own desktop: it goes to the end there.
    if (!accepted && refused) before.reset();
    // A refused desktop still goes to sendWindow, just without an insertion point.
    const std::optional<SpaceId> other = accepted ? accepted : refused;

    state->refusedDesktop.reset();
    state->dragOffset = Size{};
    state->lanePreview.reset();
    dragActive = false;
    model.setDraggingWindow(std::nullopt);
    model.setDropBeforeID(std::nullopt);
    model.setDropTargetSpaceID(std::nullopt);

    // Checked after the clearing, so a window that no longer resolves ends the drag without an
    // action but leaves no drag state in the model.
    if (!model.canvasTargetStillResolves(window)) return;
    if (other) {
        model.sendWindow(window, *other, before);
        return;
    }
    if (!displayUUID || !spaceID) return;
    if (inStrip) {
        // The slot for a destination that is an existing lane, and 0 for the other kinds.
        const auto index = [](const LaneLayout::Destination& d) {
            const auto* lane = std::get_if<LaneLayout::ToLane>(&d);
            return lane ? lane->slot : std::int64_t{0};
        };
        // The outcomes are tried in order: a destination, then an attempt, both reported as a
        // drop, then a refusal, and last a plain reorder when the drop lies on a lane. If none
        // applies, the window stays where it was.
        if (destination) {
            if (model.onLaneDrop) model.onLaneDrop(*displayUUID, *spaceID, window, *destination, index(*destination));
        } else if (attempt) {
            if (model.onLaneDrop) model.onLaneDrop(*displayUUID, *spaceID, window, *attempt, index(*attempt));
        } else if (refusal) {
            if (model.onLaneRefused) model.onLaneRefused(*displayUUID, window, *refusal, index(*refusal));
        } else if (drop && std::holds_alternative<MinimapLanes::Lane>(*drop)) {
            model.reorderWindow(window, *displayUUID, *spaceID, before);
        }
        return;
    }
    // A window in no strip is reordered only on a desktop the model lists as reorderable.
    if (model.reorderableSpaces.contains(*spaceID)) model.reorderWindow(window, *displayUUID, *spaceID, before);
}

}  // namespace kestrune
