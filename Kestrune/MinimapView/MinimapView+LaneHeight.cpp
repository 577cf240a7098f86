/*
 * Lets the user change a lane's height by dragging its lower edge. The first movement stores the
 * lane's starting values in the model, later ones update a snapped preview, and the end clears the
 * drag and reports the new fraction through onLaneHeight. The lane's stored height is not written
 * here. A double tap or the accessibility action asks for full height instead.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// The row height for fraction 1.0, used to turn pointer travel into a fraction and a fraction back
// into a height: 10 points are 0.2.
constexpr double fullRowHeight = 50;
// Floor for the preview alone: a fraction of 0.3 would be 15 points high and is shown as 18. The
// reported fraction is not affected.
constexpr double smallestPreviewRow = 18;
/// Travel below this is no height change.
constexpr double laneHeightTravel = 4;

}  // namespace

std::string MinimapView::laneHeightHandleID(const std::string& laneID) { return "minimap-lane-height-" + laneID; }

std::vector<double> MinimapView::laneHeightPresets() const {
    return settings ? settings->laneHeightPresets() : std::vector<double>{0.5, 0.75, 1.0};
}

ViewNode MinimapView::laneHeightHandle(std::size_t row, const MinimapLane& lane,
                                       const std::vector<MinimapLanes::RowSpan>& spans, double width) {
    // A handle starts 3 above the row's maxY. With maxY at 60 an inner one covers 57 to 63, while
    // the last is half as thick and ends at 60, so it does not reach below the rows.
    const bool last = row + 1 >= spans.size();
    const double hotzone = last ? 3 : 6;
    const Size size{std::max(0.0, width - 14), hotzone};
    ViewNode clear;
    clear.kind = ViewNode::Kind::box;
    clear.fixedWidth = size.width;
    clear.fixedHeight = size.height;
    StripResizeEdge edge;
    edge.horizontal = false;
    edge.leading = false;
    edge.hotzone = hotzone;
    edge.hintThickness = 2;
    edge.onChanged = guarded([lane](MinimapView& view, double translation) { view.laneHeightChanged(translation, lane); });
    edge.onEnded = guarded([](MinimapView& view, double translation) { view.laneHeightEnded(translation); });
    edge.onHoverChange = guarded([](MinimapView& view, bool hovering) {
        view.model.laneHeightHovered = hovering;
        if (view.model.applyCursorNow) view.model.applyCursorNow();
    });
    edge.onCancelled = guarded([](MinimapView& view) { view.model.endLaneHeightDrag(); });
    const std::string id = laneHeightHandleID(lane.id);
    ViewNode handle = edge.apply(std::move(clear), size, id + "-edge", edgeStates_.at(id + "-edge"));
    handle.id = id;
    const double maxY = row < spans.size() ? spans[row].maxY : 0;
    handle.placedAt = Rect{7, maxY - 3, size.width, size.height};
    handle.zIndex = 3;
    const auto full = guarded([laneID = lane.id](MinimapView& view) { view.makeLaneFullHeight(laneID); });
    handle.onDoubleTap = full;
    handle.accessibility.childrenKept = false;
    handle.accessibility.label = "Strip height";
    handle.accessibility.identifier = id;
    handle.accessibilityActions = {{"Make Full Height", full}};
    return handle;
}

// Ignored while any other drag or resize is running, after a press has ended the drag, or when the
// travel is not finite.
void MinimapView::laneHeightChanged(double translation, const MinimapLane& lane) {
    if (model.dragEndedForPress || model.draggingIndex() || model.stripDrag() || state.resizingIndex ||
        state.draggingFloatID || state.draggingMinimizedID || !std::isfinite(translation))
        return;
    const auto& key = model.state().spaceKey;
    if (!key) return;
    if (!model.laneHeightDrag()) {
        // The fraction and row height are stored once, at the start. Each later translation is
        // counted from there, so it must be the total travel and not a step.
        model.setLaneHeightDrag(MinimapLaneHeightDrag{*key, lane.id, lane.heightFraction, lane.rowHeight, std::nullopt});
        if (model.onHideWindowPreview) model.onHideWindowPreview();
    }
    if (model.onInteractionBegan) model.onInteractionBegan();
    // The callbacks above may have ended the drag.
    if (!model.laneHeightDrag()) return;
    MinimapLaneHeightDrag drag = *model.laneHeightDrag();
    // Cleared on each change, so moving back to within 4 points of the start removes the preview,
    // as does losing the permission to edit.
    drag.preview.reset();
    if (MinimapModel::ask(model.canEditLaneHeight, drag.key) && std::fabs(translation) >= laneHeightTravel)
        drag.preview = LaneLayout::snappedFraction(drag.stored + translation / fullRowHeight, laneHeightPresets(),
                                                   std::nullopt, 0.85, 8, 0.03);
    if (drag != *model.laneHeightDrag()) model.setLaneHeightDrag(drag);
    // The preview's height is a difference from the row as it was. From a 25-point row, a preview
    // of 0.75 is 37.5 points high and gives 12.5.
    const double height = drag.preview ? std::max(*drag.preview * fullRowHeight, smallestPreviewRow) - drag.rowHeight : 0;
    if (height != model.lanePreviewHeight()) model.setLanePreviewHeight(height);
}

void MinimapView::laneHeightEnded(double translation) {
    if (!model.laneHeightDrag()) return;
    // Copied first, because ending the drag clears the model's record. Ending comes before the
    // checks below, so the preview goes away even when nothing is reported.
    const MinimapLaneHeightDrag kept = *model.laneHeightDrag();
    model.endLaneHeightDrag();
    if (!std::isfinite(translation) || std::fabs(translation) < laneHeightTravel) return;
    const MinimapState& shown = model.state();
    // The board may have changed during the drag, so the result counts only if the same space is
    // shown, it still has two lanes or more, and the dragged lane is among them.
    if (!shown.spaceKey || !(*shown.spaceKey == kept.key) || shown.lanes.size() < 2) return;
    if (std::none_of(shown.lanes.begin(), shown.lanes.end(), [&](const MinimapLane& l) { return l.id == kept.laneID; }))
        return;
    // The fraction goes out neither snapped nor limited, together with the old one: 0.5 and a
    // travel of 10 report 0.7.
    if (model.onLaneHeight)
        model.onLaneHeight(kept.key, LaneID(kept.laneID), kept.stored + translation / fullRowHeight, kept.stored);
}

void MinimapView::makeLaneFullHeight(const std::string& laneID) {
    const auto& key = model.state().spaceKey;
    if (key && model.onLaneFullHeight) model.onLaneFullHeight(*key, LaneID(laneID));
}

}  // namespace kestrune
