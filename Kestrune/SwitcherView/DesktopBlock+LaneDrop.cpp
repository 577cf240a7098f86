/*
 * Turns each move of a dragged card into a drop kept in the block's shared state, from which the
 * gap and the marker are drawn. updateLaneDrag measures against the frozen frames, asks the model
 * for admission and passes the outcome to setLaneDrop, which stores it and works out the gap anew.
 * That gap is fed into the next move's hit test, so the order of these steps counts. Without state
 * nothing is tracked, and resetLaneDrag clears the frozen geometry at the end.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"

#include "KestruneRules/Strip/StripDrop.hpp"

#include <algorithm>

// A card dragged in its own desktop of strips: which strip and slot it
// lands in, or the new strip opened between two, decided on the geometry
// frozen when the drag began; the model's admission, the gap, the drop
// marker, and the reset when the drag ends.

namespace kestrune {
namespace {

/// The height the gap adds above strip `row`.
double gapAbove(const std::optional<MinimapLanes::Preview>& preview, std::int64_t row) {
    // With a preview before row 1, row 0 gets 0 while rows 1 and 2 both get the full height, since
    // everything below the opening moves down.
    return preview && row >= preview->beforeRow ? preview->height : 0;
}

// A new strip has no slot of its own, so admission is asked with 0 for it.
std::int64_t laneSlotIndex(const LaneLayout::Destination& destination) {
    const auto* lane = std::get_if<LaneLayout::ToLane>(&destination);
    return lane ? lane->slot : 0;
}

}  // namespace

// A strip without a frozen frame is skipped, which makes the result shorter than frozenLanes;
// updateLaneDrag compares the two counts for that reason. A card without a frame is missing only
// from its row's items.
std::vector<MinimapLanes::Row> DesktopBlock::frozenLaneRows() const {
    std::vector<MinimapLanes::Row> rows;
    if (!state) return rows;
    for (const SwitcherLane& lane : state->frozenLanes) {
        const auto frame = state->frozenLaneFrames.find(lane.id);
        if (frame == state->frozenLaneFrames.end()) continue;
        MinimapLanes::Row row(frame->second.minY(), frame->second.maxY());
        for (WindowNumber window : lane.windowIDs)
            if (const auto card = state->frozenFrames.find(window); card != state->frozenFrames.end())
                row.items.push_back({window, card->second.midX()});
        rows.push_back(std::move(row));
    }
    return rows;
}

void DesktopBlock::updateLaneDrag(WindowNumber window, Point location, Size translation,
                                  double verticalTranslation) const {
    if (!state) return;
    // The common way out: clears the drop, destination, refusal and attempt together, and with
    // them the gap.
    const auto none = [this] { setLaneDrop(std::nullopt, std::nullopt, std::nullopt, std::nullopt); };
    const std::vector<SwitcherLane>& frozen = state->frozenLanes;
    const std::vector<MinimapLanes::Row> rows = frozenLaneRows();
    const auto own = std::find_if(frozen.begin(), frozen.end(), [&](const SwitcherLane& lane) {
        return std::find(lane.windowIDs.begin(), lane.windowIDs.end(), window) != lane.windowIDs.end();
    });
    const auto frame = state->frozenFrames.find(window);
    // Row numbers are used as indices into frozen from here on, so each strip must have its row.
    // The x test is written as a negation so that a value that is not a number fails it as well;
    // both edges of the card frame count as inside.
    if (frozen.empty() || rows.size() != frozen.size() || own == frozen.end() || frame == state->frozenFrames.end() ||
        !displayUUID || !spaceID || !(location.x >= 0 && location.x <= state->selfCardFrame.width()))
        return none();
    const auto ownRow = static_cast<std::int64_t>(own - frozen.begin());
    // Across, the card's own centre decides, down the pointer does. A card centred at 100 and
    // moved by 30 is tested at 130, wherever on the card it was grabbed.
    const Point c{frame->second.midX() + translation.width, location.y};
    // The rows are frozen while the strips on screen may already stand apart by the last move's
    // gap, so that preview goes into the test.
    const auto drop = MinimapLanes::drop(c.x, c.y, rows, window, verticalTranslation, state->lanePreview);
    if (!drop) return none();

    const StripSelection& selection = model.selection();
    // Dragging one window of a selection of two or more moves them together. Such a drag may only
    // reorder within its own strip: a new strip or another row ends it without a drop.
    const bool several = selection.count() >= 2 && selection.contains(window);
    std::optional<LaneLayout::Destination> destination;
    std::optional<std::vector<WindowNumber>> others;
    std::int64_t slot = 0;
    if (const auto* fresh = std::get_if<MinimapLanes::NewLane>(&*drop)) {
        if (several) return none();
        const auto r = static_cast<std::size_t>(fresh->beforeRow);
        // Names the strip the new one opens above. With three strips, 1 names the second, while 3
        // is past the end and gives none, meaning below the last.
        destination = LaneLayout::NewLane{r < frozen.size() ? std::optional<LaneID>(LaneID(frozen[r].id)) : std::nullopt};
    } else {
        const auto& into = std::get<MinimapLanes::Lane>(*drop);
        if (into.row < 0 || into.row >= static_cast<std::int64_t>(frozen.size())) return none();
        if (several && into.row != ownRow) return none();
        const SwitcherLane& lane = frozen[static_cast<std::size_t>(into.row)];
        // Set only for a drop into a strip. It lists the strip's windows without the dragged one,
        // and slots are counted in that list.
        others.emplace();
        std::vector<StripDrop::Box<WindowNumber>> boxes;
        for (WindowNumber id : lane.windowIDs) {
            if (id == window) continue;
            others->push_back(id);
            if (const auto box = state->frozenFrames.find(id); box != state->frozenFrames.end())
                boxes.push_back({id, box->second});
        }
        // A vertical block's cards of one strip share their x: its slot goes by height.
        const Point at{c.x, c.y - gapAbove(state->lanePreview, into.row)};
        // The boxes are frozen frames, so the point was brought back to frozen coordinates by
        // taking the gap off its y.
        const auto before =
            StripDrop::insertionBefore<WindowNumber>(boxes, at, vertical, std::optional<WindowNumber>());
        // With others 5, 7 and 9, landing before 7 gives slot 1; landing before none of them gives
        // slot 3, the end.
        const auto found = before ? std::find(others->begin(), others->end(), *before) : others->end();
        slot = static_cast<std::int64_t>(found - others->begin());
        if (several) {
            // The model hears only of a change, so moves within one slot leave it alone. A group
            // move ends here without asking for admission and stores no destination.
            if (model.dropBeforeID() != before) model.setDropBeforeID(before);
            return setLaneDrop(MinimapLanes::Lane{into.row, slot}, std::nullopt, std::nullopt, std::nullopt);
        }
        destination = LaneLayout::ToLane{LaneID(lane.id), slot};
    }

    // Without an admission hook nothing is allowed.
    const bool allowed = model.laneDropAdmission &&
                         model.laneDropAdmission(*displayUUID, *spaceID, window, *destination,
                                                 laneSlotIndex(*destination)) == LaneDropAdmission::allowed;
    if (!allowed) {
        const bool fresh = std::holds_alternative<LaneLayout::NewLane>(*destination);
        // A refused target leaves no drop, hence neither gap nor marker. It is remembered as the
        // refusal, and as the attempt too if it was a new strip.
        return setLaneDrop(std::nullopt, std::nullopt, destination,
                           fresh ? destination : std::optional<LaneLayout::Destination>());
    }
    if (others) {
        // The slot turned back into the window it precedes: slot 1 of 5, 7, 9 gives 7, and slot 3
        // gives none. A new strip skips this and leaves the model's value as it was.
        const auto index = static_cast<std::size_t>(slot);
        const std::optional<WindowNumber> before =
            index < others->size() ? std::optional<WindowNumber>((*others)[index]) : std::nullopt;
        if (model.dropBeforeID() != before) model.setDropBeforeID(before);
    }
    setLaneDrop(drop, destination, std::nullopt, std::nullopt);
}

void DesktopBlock::setLaneDrop(std::optional<MinimapLanes::Drop> drop,
                               std::optional<LaneLayout::Destination> destination,
                               std::optional<LaneLayout::Destination> refusal,
                               std::optional<LaneLayout::Destination> attempt) const {
    if (!state) return;
    if (state->laneDrop != drop) state->laneDrop = std::move(drop);
    if (state->laneDestination != destination) state->laneDestination = std::move(destination);
    if (state->laneRefusal != refusal) state->laneRefusal = std::move(refusal);
    if (state->laneAttempt != attempt) state->laneAttempt = std::move(attempt);
    // Must come after the assignments above, as lanePreviewGap reads the laneDrop just stored.
    const auto gap = lanePreviewGap();
    if (!gap || state->lanePreview != gap) state->lanePreview = gap;
}

// A gap exists only for a new strip, and only while this block holds the dragged window. A drop
// into an existing strip gives none, so moving from a boundary onto a strip closes the gap.
std::optional<MinimapLanes::Preview> DesktopBlock::lanePreviewGap() const {
    if (!state || !holdsDraggedWindow() || !model.draggingID() || !state->laneDrop) return std::nullopt;
    const auto* fresh = std::get_if<MinimapLanes::NewLane>(&*state->laneDrop);
    if (!fresh) return std::nullopt;
    const auto y = MinimapLanes::boundaryY(fresh->beforeRow, frozenLaneRows());
    if (!y) return std::nullopt;
    return MinimapLanes::Preview{fresh->beforeRow, *y, MinimapLanes::previewHeight};
}

bool DesktopBlock::showsDropMarker() const {
    if (!dragActive) return false;
    // A drag aimed at this desktop shows its marker here whichever block the card came from. One
    // aimed at another desktop shows none, even in the block that holds the card.
    if (spaceID && model.dropTargetSpaceID() == spaceID) return true;
    if (!holdsDraggedWindow() || model.dropTargetSpaceID()) return false;
    const WindowNumber dragged = *model.draggingID();
    const std::vector<SwitcherLane>& strips = lanes();
    const bool inStrip = std::any_of(strips.begin(), strips.end(), [&](const SwitcherLane& lane) {
        return std::find(lane.windowIDs.begin(), lane.windowIDs.end(), dragged) != lane.windowIDs.end();
    });
    // A card from a strip needs a drop into a strip; for a new strip the cue in the gap is drawn
    // instead. A card in no strip goes by reorderableSpaces.
    if (inStrip) return state && state->laneDrop && std::holds_alternative<MinimapLanes::Lane>(*state->laneDrop);
    return spaceID && model.reorderableSpaces.contains(*spaceID);
}

// Tries the card the drop goes before, then the leading edge of a strip with no other card, then
// the far side of the row's last other card. These are the current frames, not the frozen ones,
// apart from the strip's.
std::optional<Rect> DesktopBlock::dropMarkerRect() const {
    if (!state) return std::nullopt;
    const auto& frames = state->frames;
    if (const auto& before = model.dropBeforeID())
        if (const auto found = frames.find(*before); found != frames.end()) {
            const Rect& r = found->second;
            // A card starting at x 100 gets a bar from 96 to 98.5; in a vertical block the same
            // holds for y, and the bar lies flat above the card.
            return vertical ? Rect{r.minX(), r.minY() - 4, r.width(), 2.5} : Rect{r.minX() - 4, r.minY(), 2.5, r.height()};
        }
    const auto dragged = model.draggingID();
    std::vector<WindowNumber> row;
    bool fromDrop = false;
    if (state->laneDrop)
        if (const auto* into = std::get_if<MinimapLanes::Lane>(&*state->laneDrop);
            into && into->row >= 0 && into->row < static_cast<std::int64_t>(state->frozenLanes.size())) {
            fromDrop = true;
            const SwitcherLane& lane = state->frozenLanes[static_cast<std::size_t>(into->row)];
            // Collected in the order of windows, which is how the cards are drawn, so the last
            // entry is the last card on screen.
            for (const SwitcherWindow& window : windows)
                if (std::find(lane.windowIDs.begin(), lane.windowIDs.end(), window.windowID) != lane.windowIDs.end())
                    row.push_back(window.windowID);
            // Also true for an empty row, so a strip without cards gets its marker at the leading
            // edge as well.
            const bool alone = std::all_of(row.begin(), row.end(), [&](WindowNumber id) { return id == dragged; });
            const auto strip = state->frozenLaneFrames.find(lane.id);
            // The card alone in its strip: the marker runs along the strip's leading edge.
            if (alone && strip != state->frozenLaneFrames.end()) {
                const Rect& l = strip->second;
                // The strip's frame is frozen, so the height of an open gap above it is added
                // back.
                return Rect{l.minX(), l.minY() + gapAbove(state->lanePreview, into->row), 2.5, l.height()};
            }
        }
    if (!fromDrop && dragged) row = rowWindows(*dragged);
    // Only the last other window of the row is tried.
    const auto last = std::find_if(row.rbegin(), row.rend(), [&](WindowNumber id) { return id != dragged; });
    if (last == row.rend()) return std::nullopt;
    const auto found = frames.find(*last);
    if (found == frames.end()) return std::nullopt;
    const Rect& r = found->second;
    return vertical ? Rect{r.minX(), r.maxY() + 4, r.width(), 2.5} : Rect{r.maxX() + 4, r.minY(), 2.5, r.height()};
}

// dragActive is cleared even without state. With the frozen strips gone, a late updateLaneDrag
// finds nothing to measure against and sets no drop.
void DesktopBlock::resetLaneDrag() const {
    dragActive = false;
    if (!state) return;
    state->laneDrop.reset();
    state->lanePreview.reset();
    state->laneDestination.reset();
    state->laneAttempt.reset();
    state->dragOffset = Size{};
    state->frozenFrames.clear();
    state->frozenLaneFrames.clear();
    state->frozenLanes.clear();
}

}  // namespace kestrune
