/*
 * Turns a drag on a window tile into a drop target while it moves and into a callback when it is
 * released. tileDrag wires the gesture; tileDragChanged records the start on the first change,
 * then on each change picks one zone and stores it with the gap or lane drop; tileDragEnded copies
 * those results, clears the drag and acts on the copies. When several lanes are shown and the
 * chord was held at the press, the drag moves the whole strip and is passed to updateStripReorder
 * and endStripDrag instead.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

/// Zones are hit this far around their rectangles.
constexpr double zoneReach = 16;
/// Farther than this clear of the strip, a tile is made floating.
constexpr double floatClearance = 18;
/// Farther than this past a side of the strip, a tile goes to the neighbouring display.
constexpr double tileSendReach = 28;
/// The smallest scale a translation is turned back into canvas points with.
constexpr double smallestScale = 0.0001;

double dragFinite(double value) { return std::isfinite(value) ? value : 0; }

bool zoneContains(const Rect& zone, Point p) {
    // An empty frame has to be rejected before it is enlarged: a 0 by 0 rectangle would grow to 32
    // by 32 and catch drops around its origin.
    if (!(zone.width() > 0 && zone.height() > 0)) return false;
    return zone.insetBy(-zoneReach, -zoneReach).contains(p);
}

double squaredDistance(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// The scratchpad is not counted here, because its refusal is tracked separately in
// scratchpadDropRefused.
bool isSendZone(const MinimapView::DragZone::Value& zone) {
    return std::holds_alternative<MinimapView::DragZone::Send>(zone) ||
           std::holds_alternative<MinimapView::DragZone::Desktop>(zone) ||
           std::holds_alternative<MinimapView::DragZone::DisplayDesktop>(zone);
}

/// Where a lane drop lands in the lanes' ids; none for the tile's own place or a row that is not drawn.
std::optional<LaneLayout::Destination> laneDestination(const LaneDragContext& context, const MinimapLanes::Drop& drop) {
    const auto rows = static_cast<std::int64_t>(context.laneIDs.size());
    if (const auto* lane = std::get_if<MinimapLanes::Lane>(&drop)) {
        if (lane->row < 0 || lane->row >= rows || lane->slot < 0) return std::nullopt;
        // Slots are counted without the dragged tile, so the slot equal to its own position means
        // it has not moved.
        if (lane->row == context.sourceRow && lane->slot == context.sourcePosition) return std::nullopt;
        return LaneLayout::Destination{
            LaneLayout::ToLane{LaneID(context.laneIDs[static_cast<std::size_t>(lane->row)]), lane->slot}};
    }
    const auto before = std::get<MinimapLanes::NewLane>(drop).beforeRow;
    if (before < 0 || before > rows) return std::nullopt;
    // A new lane is named by the lane it goes before. With three lanes, rows 0 to 2 name one, and
    // row 3, past the last, has none to name.
    if (before == rows) return LaneLayout::Destination{LaneLayout::NewLane{std::nullopt}};
    return LaneLayout::Destination{LaneLayout::NewLane{LaneID(context.laneIDs[static_cast<std::size_t>(before)])}};
}

}  // namespace

// Without a reader the default point is returned, and a non-finite coordinate becomes 0, so travel
// computed from two readings stays finite.
Point MinimapView::screenMouse() const {
    if (!mouseLocation) return {};
    const Point p = mouseLocation();
    return {dragFinite(p.x), dragFinite(p.y)};
}

ViewDrag MinimapView::tileDrag(std::function<std::optional<LaneDragContext>()> context, const MinimapItem& item,
                               std::int64_t index, bool horizontal, std::function<Size()> areaSize, double scale) {
    ViewDrag drag;
    drag.minimumDistance = 6;
    drag.space = CoordinateSpace::named;
    drag.spaceName = stripSpace;
    // The context is asked for at every change, but a tile drag keeps only the one from its first
    // change as laneDragSnapshot. The item and index are fixed when the tile is built.
    drag.onChanged = guarded([context = std::move(context), item, index, horizontal, areaSize = std::move(areaSize),
                              scale](MinimapView& view, const ViewDragValue& value) {
        view.state.boxDragActive = true;
        view.tileDragChanged(value, context ? context() : std::nullopt, item, index, horizontal, areaSize(), scale);
    });
    drag.onEnded = guarded([item, index](MinimapView& view, const ViewDragValue&) { view.tileDragEnded(index, item); });
    // The gesture's own state goes after its end handler, so the hooks see the drag's clean-up done.
    drag.onReset = guarded([](MinimapView& view) { view.state.boxDragActive = false; });
    return drag;
}

// Differs from selectTile in the plain click: the window is focused by its id, since a tile in
// another lane has no position among the active strip's items.
void MinimapView::laneTileClick(const MinimapItem& item) {
    const std::uint64_t modifiers = model.mouseDownModifiers;
    if (modifiers & modifierFlag::command) {
        if (model.onSelectBox) model.onSelectBox(item.id, SelectionIntent::toggle);
    } else if (modifiers & modifierFlag::shift) {
        if (model.onSelectBox) model.onSelectBox(item.id, SelectionIntent::extend);
    } else {
        if (model.onFocusWindow) model.onFocusWindow(item.id);
        if (model.onSelectBox) model.onSelectBox(item.id, SelectionIntent::replace);
    }
}

void MinimapView::tileDragChanged(const ViewDragValue& value, const std::optional<LaneDragContext>& context,
                                  const MinimapItem& item, std::int64_t index, bool horizontal, Size areaSize,
                                  double scale) {
    // Once a drag has been ended for this press, its later moves are ignored. Otherwise the next
    // one would find no dragging index and start a new drag.
    if (model.dragEndedForPress) return;
    const MinimapState& shown = model.state();
    // The strip drag is chosen only while no tile is being dragged, so a tile drag already under
    // way cannot turn into one. The source row is checked before it is used to pick the lane's id.
    if (context && !model.draggingIndex() && shown.lanes.size() > 1 && chordHeldIn(model.mouseDownModifiers)) {
        if (context->sourceRow < 0 || context->sourceRow >= static_cast<std::int64_t>(context->laneIDs.size())) return;
        std::vector<MinimapLanes::RowSpan> spans;
        spans.reserve(context->rows.size());
        for (const auto& row : context->rows) spans.push_back({row.minY, row.maxY, std::nullopt, row.endY});
        updateStripReorder(context->laneIDs[static_cast<std::size_t>(context->sourceRow)], spans, areaSize.width);
        return;
    }
    // A strip drag already showing keeps a tile drag from starting beside it, for instance when a
    // later change arrives without a context.
    if (model.stripDrag()) return;
    // The first accepted change records what the later ones are measured from. The model is told
    // last, when the state describing the drag is complete.
    if (!model.draggingIndex()) {
        prepareDragTargets(item.id);
        state.lanePreview.reset();
        state.laneDragSnapshot = context;
        state.dragStartPoint = value.startLocation;
        state.dragStartMouse = screenMouse();
        state.dragInitialTranslation = value.translation;
        model.setDraggingIndex(index);
    }
    // Another tile owns the drag, so this gesture has no say in it.
    if (model.draggingIndex() != index) return;
    if (model.onInteractionBegan) model.onInteractionBegan();
    // The callback may have ended the drag.
    if (model.draggingIndex() != index) return;

    Point pointer = value.location;
    Size translation = value.translation;
    if (state.laneDragSnapshot) {
        // With lanes, the translation is taken from the live pointer and not from the gesture:
        // from a start at (100, 50) a pointer at (130, 45) gives (30, -5). If the pointer cannot
        // be read, the gesture's location stands in.
        pointer = lanePointerLocation().value_or(value.location);
        translation = {pointer.x - state.dragStartPoint.x, pointer.y - state.dragStartPoint.y};
    }
    pointer = {dragFinite(pointer.x), dragFinite(pointer.y)};
    state.dragMain = dragFinite(horizontal ? translation.width : translation.height);
    if (state.laneDragSnapshot) state.dragCross = dragFinite(translation.height);

    // `pointer` is relative to the strip, while the zone frames are compared with `p`, which adds
    // the strip's origin: a strip at (200, 10) and a pointer at (30, -20) give (230, -10).
    const Point p{state.stripFrame.minX() + pointer.x, state.stripFrame.minY() + pointer.y};
    const bool inFloat = zoneContains(state.floatZoneFrame, p);
    const bool inMinimize = zoneContains(state.minimizeZoneFrame, p);
    // A horizontal strip is left past its y = 0 side, the other kind past its far side. With a
    // height of 40, y has to go beyond 58.
    const bool clear = horizontal ? pointer.y < -floatClearance : pointer.y > areaSize.height + floatClearance;
    std::optional<DragZone::Value> rectZone;
    // The enlarged zones can overlap; the nearer centre wins then, and a tie goes to Float.
    if (inFloat && inMinimize) {
        const Rect& f = state.floatZoneFrame;
        const Rect& m = state.minimizeZoneFrame;
        const bool nearerMinimize =
            squaredDistance(p, {m.midX(), m.midY()}) < squaredDistance(p, {f.midX(), f.midY()});
        rectZone = nearerMinimize ? DragZone::Value{DragZone::Minimize{}} : DragZone::Value{DragZone::Float{}};
    } else if (inFloat) {
        rectZone = DragZone::Float{};
    } else if (inMinimize) {
        rectZone = DragZone::Minimize{};
    }
    const auto pill = dropTarget(p);
    // Only an admitted pill is kept as the hit, but the choice of zone below uses the pill itself,
    // so a scratchpad that does not admit the drop can still be recognised as a refusal.
    state.dragPillHit = admittedDropZone(pill);

    const bool reorderOn = dragReorderEnabled();
    DragZone::Value zone = DragZone::Reorder{};
    std::optional<std::int64_t> gap;
    bool laneDecision = false;
    // The first match wins, and the order counts. Zones and pills can lie outside the strip, where
    // the clearance and side tests hold as well; tested later, a pill 20 points clear of the strip
    // would be taken for Float. Reordering is considered only when nothing else claims the
    // pointer.
    if (rectZone) {
        zone = *rectZone;
        state.dragPillHit.reset();
    } else if (pill) {
        if (const auto* own = std::get_if<PillKey::Own>(&*pill))
            zone = DragZone::Desktop{own->index};
        else if (const auto* other = std::get_if<PillKey::Other>(&*pill))
            zone = DragZone::DisplayDesktop{other->spaceID};
        else
            zone = DragZone::Scratchpad{};
    } else if (clear) {
        zone = DragZone::Float{};
    } else if (pointer.x < -tileSendReach) {
        zone = DragZone::Send{-1};
    } else if (pointer.x > areaSize.width + tileSendReach) {
        zone = DragZone::Send{1};
    } else if (state.laneDragSnapshot && reorderOn) {
        laneDecision = true;
    } else if (!state.laneDragSnapshot && reorderOn && shown.items.size() > 1) {
        // The dragged tile's centre in canvas points, against the centres of all tiles.
        const double s = std::isfinite(scale) ? std::max(scale, smallestScale) : smallestScale;
        // The translation is in drawn points, so it is divided by the scale. With centres at 50,
        // 150 and 250, dragging the first tile by 60 at scale 0.5 puts its centre at 170; two
        // centres lie before that, its own included, so the gap is 2.
        const double c = state.dragMain / s + (item.canvasX + item.width * 0.5);
        if (std::isfinite(c))
            gap = std::count_if(shown.items.begin(), shown.items.end(),
                                [c](const MinimapItem& each) { return each.canvasX + each.width * 0.5 < c; });
    }

    if (laneDecision) {
        const LaneDragContext& lanes = *state.laneDragSnapshot;
        double centreX = 0;
        if (lanes.sourceRow >= 0 && lanes.sourceRow < static_cast<std::int64_t>(lanes.rows.size()))
            for (const auto& each : lanes.rows[static_cast<std::size_t>(lanes.sourceRow)].items)
                if (each.id == item.id) {
                    centreX = each.centerX;
                    break;
                }
        // Screen y falls as the pointer moves down, hence start minus current: from 500 to 480 is
        // 20 down, and an initial translation of 6 makes 26.
        const double travel =
            dragFinite(state.dragInitialTranslation.height + state.dragStartMouse.y - screenMouse().y);
        // state.lanePreview still holds the band from the previous change here, because it is
        // renewed only at the end of this method.
        const auto drop =
            MinimapLanes::drop(state.dragMain + centreX, pointer.y, lanes.rows, item.id, travel, state.lanePreview);
        const auto& selected = model.selectedIDs();
        const bool block = selected.size() >= 2 && selected.contains(item.id);
        const auto destination = drop ? laneDestination(lanes, *drop) : std::nullopt;
        bool accepted = pointer.x >= 0 && pointer.x <= areaSize.width;
        // Two or more selected windows move as a block, which may only land in the lane it came
        // from, and only if that lane is active. A single tile needs a real destination, so its
        // own place is not accepted.
        if (block) {
            const auto* lane = drop ? std::get_if<MinimapLanes::Lane>(&*drop) : nullptr;
            accepted = accepted && lane && lane->row == lanes.sourceRow && lanes.sourceActive;
        } else {
            accepted = accepted && drop && destination;
        }
        if (accepted) {
            if (state.laneDrop != drop) state.laneDrop = drop;
            state.refusedLane.reset();
        } else if (destination) {
            state.laneDrop.reset();
            // A place that exists but cannot be taken is remembered, so that the release can
            // report it through onLaneRefused. Hovering over the tile's own place leaves nothing
            // to report.
            state.refusedLane = destination;
        } else {
            state.laneDrop.reset();
            state.refusedLane.reset();
        }
    }

    state.scratchpadDropRefused =
        std::holds_alternative<DragZone::Scratchpad>(zone) && !admittedDropZone(PillKey::Value{PillKey::Scratchpad{}});
    const bool refusedSend = state.scratchpadDropRefused || (state.sendsRefused && isSendZone(zone));
    if (refusedSend) {
        // A refused drop behaves like a reorder without a gap, so nothing is moved;
        // sendDropRefused carries the refusal on to tileDragEnded.
        zone = DragZone::Reorder{};
        gap.reset();
        state.dragPillHit.reset();
    }
    if (state.sendDropRefused != refusedSend) state.sendDropRefused = refusedSend;
    if (!std::holds_alternative<DragZone::Reorder>(zone) || refusedSend) {
        // The lane decision did not run for such a zone, so a drop left from an earlier change
        // would otherwise stay marked while the pointer is elsewhere.
        state.laneDrop.reset();
        state.refusedLane.reset();
    }
    state.boxZone = zone;
    if (model.dropGap() != gap) model.setDropGap(gap);

    // Only a drop that opens a new lane has a band. In all other cases the preview is cleared and
    // the height returns to 0, which closes the band again.
    std::optional<MinimapLanes::Preview> preview;
    if (state.laneDragSnapshot && state.laneDrop)
        if (const auto* band = std::get_if<MinimapLanes::NewLane>(&*state.laneDrop))
            preview = MinimapLanes::Preview::init(band->beforeRow, state.laneDragSnapshot->rows);
    if (state.lanePreview != preview) state.lanePreview = preview;
    const double height = preview ? dragFinite(preview->height) : 0;
    if (model.lanePreviewHeight() != height) model.setLanePreviewHeight(height);
}

void MinimapView::tileDragEnded(std::int64_t index, const MinimapItem& item) {
    // A strip drag never set the dragging index, so it has to be handled before the test below,
    // which would otherwise return and leave its snapshot in place.
    if (state.stripDragSnapshot) {
        endStripDrag();
        return;
    }
    if (model.draggingIndex() != index) return;
    // The results are copied first because the lines below clear them. The refusal flags are not
    // cleared yet, as they are still read further down.
    const DragZone::Value zone = state.boxZone;
    const auto gap = model.dropGap();
    const auto drop = state.laneDrop;
    const auto lanes = state.laneDragSnapshot;
    state.laneDragSnapshot.reset();
    state.lanePreview.reset();
    state.laneDrop.reset();
    model.setDraggingIndex(std::nullopt);
    model.setDropGap(std::nullopt);
    state.dragMain = 0;
    state.dragCross = 0;
    state.boxZone = DragZone::Reorder{};
    // The handler runs when the dragging index and gap are already gone, so it sees a finished
    // drag. The model is read again after it, since the callback may have changed the picture.
    if (model.onInteractionEnded) model.onInteractionEnded();

    const WindowNumber window = item.id;
    const MinimapState& shown = model.state();
    // A window that left the picture gets nothing. With lanes the items are
    // the active strip's alone; a tile of another strip is in its lane's.
    const auto holds = [&](const std::vector<MinimapItem>& items) {
        return std::any_of(items.begin(), items.end(), [&](const MinimapItem& each) { return each.id == window; });
    };
    const bool present = holds(shown.items) || std::any_of(shown.lanes.begin(), shown.lanes.end(),
                                                           [&](const MinimapLane& lane) { return holds(lane.items); });
    if (!present) {
        state.refusedLane.reset();
        resetDragState();
        return;
    }
    if (state.sendDropRefused) {
        if (state.scratchpadDropRefused) {
            if (model.onSendToScratchpad) model.onSendToScratchpad(window);
        } else if (model.onSendRefused) {
            model.onSendRefused(window);
        }
        resetDragState();
        return;
    }
    // This does not return, but nothing more happens: with a lane snapshot and no drop, none of
    // the reorder branches below applies.
    if (!drop && state.refusedLane && model.onLaneRefused) model.onLaneRefused(window, *state.refusedLane);
    state.refusedLane.reset();

    const auto& selected = model.selectedIDs();
    const bool block = selected.size() >= 2 && selected.contains(window);
    if (const auto* send = std::get_if<DragZone::Send>(&zone)) {
        if (model.onSend) model.onSend(window, send->index);
    } else if (const auto* desktop = std::get_if<DragZone::Desktop>(&zone)) {
        // The zone holds a desktop's index, and the callback needs its space. The search uses the
        // current picture, so an index that has gone sends nothing.
        for (const auto& each : shown.desktops)
            if (each.index == desktop->index) {
                if (model.onSendToDesktop) model.onSendToDesktop(window, each.spaceID);
                break;
            }
    } else if (const auto* other = std::get_if<DragZone::DisplayDesktop>(&zone)) {
        performDrop(window, PillKey::Other{other->spaceID});
    } else if (std::holds_alternative<DragZone::Float>(zone)) {
        if (model.onTileToFloat) model.onTileToFloat(window);
    } else if (std::holds_alternative<DragZone::Minimize>(zone)) {
        if (model.onTileToMinimize) model.onTileToMinimize(window);
    } else if (std::holds_alternative<DragZone::Scratchpad>(zone)) {
        if (model.onSendToScratchpad) model.onSendToScratchpad(window);
    } else if (lanes && drop) {
        const auto* lane = std::get_if<MinimapLanes::Lane>(&*drop);
        if (lane && lane->row == lanes->sourceRow && block) {
            // The slot leaves out the dragged tile, whereas the block callback takes a gap among
            // all tiles. From position 1, slot 2 becomes gap 3, while slot 0 stays 0.
            if (model.onReorderBlock) model.onReorderBlock(lane->slot >= lanes->sourcePosition ? lane->slot + 1 : lane->slot);
        } else if (const auto destination = laneDestination(*lanes, *drop)) {
            // A lane that went away under the drag takes nothing.
            const LaneID* named = nullptr;
            if (const auto* into = std::get_if<LaneLayout::ToLane>(&*destination)) named = &into->lane;
            if (const auto* fresh = std::get_if<LaneLayout::NewLane>(&*destination); fresh && fresh->before)
                named = &*fresh->before;
            // A new lane after the last one names no other lane, so there is nothing to look up
            // and the drop goes ahead.
            const bool known = !named || std::any_of(shown.lanes.begin(), shown.lanes.end(),
                                                     [&](const MinimapLane& each) { return each.id == named->raw; });
            if (known && model.onLaneDrop) model.onLaneDrop(window, *destination);
        }
    } else if (!lanes && dragReorderEnabled() && shown.items.size() > 1 && gap) {
        if (block) {
            if (model.onReorderBlock) model.onReorderBlock(*gap);
        } else if (index >= 0 && index < static_cast<std::int64_t>(shown.items.size()) &&
                   shown.items[static_cast<std::size_t>(index)].id == window) {
            // The gap counts the dragged tile, so a move towards the end loses one: index 0 with
            // gap 2 lands at 1. For index 2, gaps 2 and 3 both give 2, which is no move and is not
            // reported.
            const std::int64_t target = index < *gap ? *gap - 1 : *gap;
            if (target != index && model.onReorder) model.onReorder(index, target);
        }
    }
    // Each exit after the dragging index was matched ends with this reset, placed last because the
    // branches above still read the state.
    resetDragState();
}

}  // namespace kestrune
