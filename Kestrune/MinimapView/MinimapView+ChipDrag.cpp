/*
 * Runs one drag path for both kinds of chip: the gesture's callbacks pass through thin wrappers
 * into a shared change step and a shared end step, where `floating` picks the state fields and the
 * model's callback. Each change stores the chip's offset and either a lit pill or a gap in the
 * strip. The end reads that gap, clears the drag, then delivers at most one drop; a cancel clears
 * the same fields and delivers nothing.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include <algorithm>
#include <cmath>

// A floating or minimized chip dragged out of its group: onto the strip it
// becomes a tile at the gap under the pointer, onto a pill it is sent there,
// and a floating one released well past the strip's ends goes to the display
// on that side.

namespace kestrune {

namespace {

/// How far past the strip's ends a floating chip must be released to be sent that way.
constexpr double sendReach = 28;

bool chipDragFinitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

ViewDrag MinimapView::chipDragGesture(WindowNumber window, bool floating) {
    ViewDrag drag;
    // A tap never starts a drag: the chip's click is its own gesture beside this one.
    drag.minimumDistance = 6;
    // Locations are compared directly with `state.stripFrame`, so both have to be in the same
    // space.
    drag.space = CoordinateSpace::global;
    drag.onChanged = guarded([window, floating](MinimapView& view, const ViewDragValue& value) {
        if (floating) view.floatingChipDragChanged(value, window);
        else view.minimizedChipDragChanged(value, window);
    });
    drag.onEnded = guarded([window, floating](MinimapView& view, const ViewDragValue& value) {
        if (floating) view.floatingChipDragEnded(value, window);
        else view.minimizedChipDragEnded(value, window);
    });
    drag.onCancelled = guarded([floating](MinimapView& view) { view.chipDragCancelled(floating); });
    return drag;
}

void MinimapView::floatingChipDragChanged(const ViewDragValue& value, WindowNumber window) {
    chipDragChanged(value, window, true);
}

void MinimapView::minimizedChipDragChanged(const ViewDragValue& value, WindowNumber window) {
    chipDragChanged(value, window, false);
}

void MinimapView::floatingChipDragEnded(const ViewDragValue& value, WindowNumber window) {
    chipDragEnded(value, window, true);
}

void MinimapView::minimizedChipDragEnded(const ViewDragValue& value, WindowNumber window) {
    chipDragEnded(value, window, false);
}

// The pointer's share of the strip's frame is mapped onto the canvas, and the gap is the number of
// items whose centre lies before that position. On a horizontal strip 200 wide starting at x 100,
// with origin 0 and extent 1000, a pointer at x 150 gives 0.25 and position 250; items 200 wide at
// 0, 200 and 400 have centres 100, 300 and 500, so the gap is 1.
std::int64_t MinimapView::stripDropGap(Point point) const {
    const MinimapState& shown = model.state();
    const Rect& frame = state.stripFrame;
    // The floor of 1 keeps a frame without size from dividing by zero.
    const double fraction = shown.axis == Axis::vertical ? (point.y - frame.minY()) / std::max(frame.height(), 1.0)
                                                         : (point.x - frame.minX()) / std::max(frame.width(), 1.0);
    const double position = shown.contentOrigin + fraction * shown.contentExtent;
    return static_cast<std::int64_t>(std::count_if(shown.items.begin(), shown.items.end(), [&](const MinimapItem& item) {
        return item.canvasX + item.width * 0.5 < position;
    }));
}

void MinimapView::chipDragChanged(const ViewDragValue& value, WindowNumber window, bool floating) {
    const Point p = value.location;
    // A bad sample is dropped whole; the last good offset and gap stay as they were.
    if (!chipDragFinitePoint(p) || !std::isfinite(value.translation.width) ||
        !std::isfinite(value.translation.height))
        return;
    prepareDragTargets(window);
    auto& dragged = floating ? state.draggingFloatID : state.draggingMinimizedID;
    if (!dragged) dragged = window;
    if (model.onInteractionBegan) model.onInteractionBegan();
    (floating ? state.floatDragOffset : state.minimizedDragOffset) = value.translation;
    std::optional<PillKey::Value> pill;
    if (!isNearFloatOrMinimizeZone(p)) pill = dropTarget(p);
    const bool scratchpad = pill && std::holds_alternative<PillKey::Scratchpad>(*pill);
    // A minimized chip does not light the scratchpad pill, matching the end step, which refuses
    // that drop.
    state.dragPillHit = !floating && scratchpad ? std::nullopt : admittedDropZone(pill);
    if (!pill && state.stripFrame.contains(p) && model.state().contentExtent > 0) {
        model.setDropFromFloat(true);
        model.setDropGap(stripDropGap(p));
        return;
    }
    // Off the strip the gap is cleared, so a later release cannot pick up an old one.
    model.setDropFromFloat(false);
    model.setDropGap(std::nullopt);
}

void MinimapView::chipDragEnded(const ViewDragValue& value, WindowNumber window, bool floating) {
    const Point p = value.location;
    const bool usable = chipDragFinitePoint(p);
    std::optional<PillKey::Value> pill;
    bool overStrip = false;
    if (usable) {
        if (!isNearFloatOrMinimizeZone(p)) pill = dropTarget(p);
        overStrip = !pill && state.stripFrame.contains(p);
    }
    // Read before the reset below wipes it; the drop needs the gap of the last change.
    const auto gap = model.dropGap();
    (floating ? state.draggingFloatID : state.draggingMinimizedID).reset();
    (floating ? state.floatDragOffset : state.minimizedDragOffset) = Size{};
    model.setDropFromFloat(false);
    model.setDropGap(std::nullopt);
    if (model.onInteractionEnded) model.onInteractionEnded();
    if (usable) {
        // Both are needed: a gap from the last change and a release point still on the strip.
        if (gap && overStrip) {
            const auto& drop = floating ? model.onFloatToTile : model.onMinimizedToTile;
            if (drop) drop(window, *gap);
        } else if (pill) {
            // The admission is not asked again: a pill not lit still takes the drop.
            if (floating || !std::holds_alternative<PillKey::Scratchpad>(*pill)) performDrop(window, *pill);
        } else if (floating) {
            // Only x counts here. For a strip from 100 to 900, a release at 71 sends to -1, one at
            // 72 does nothing, and one beyond 928 sends to +1.
            if (p.x < state.stripFrame.minX() - sendReach) {
                if (model.onSend) model.onSend(window, -1);
            } else if (p.x > state.stripFrame.maxX() + sendReach) {
                if (model.onSend) model.onSend(window, +1);
            }
        }
    }
    resetDragState();
}

void MinimapView::chipDragCancelled(bool floating) {
    auto& dragged = floating ? state.draggingFloatID : state.draggingMinimizedID;
    // With no chip marked as dragged there is nothing to undo, and the interaction's end is not
    // reported a second time.
    if (!dragged) return;
    dragged.reset();
    (floating ? state.floatDragOffset : state.minimizedDragOffset) = Size{};
    model.setDropFromFloat(false);
    model.setDropGap(std::nullopt);
    if (model.onInteractionEnded) model.onInteractionEnded();
    resetDragState();
}

}  // namespace kestrune
