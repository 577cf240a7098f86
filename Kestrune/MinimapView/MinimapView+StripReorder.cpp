/*
 * Drives the dragging of whole strips to a new place. Each move turns the lane pointer into an
 * insertion index among the visible strips and publishes a preview to the model; the release works
 * out the landing afresh and reports it. The first move stores the rows in
 * state.stripDragSnapshot, so later moves and the release are measured against one picture.
 * Without a readable pointer a move changes nothing and a release commits nothing, though the
 * release still clears the drag.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Strip/StripReorderDrop.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

/// Where the snapshot's source would land under `p`: the insertion index and
/// the moved request; none when the source is not shown or `p` is off the rows.
struct StripInsertion {
    std::optional<std::int64_t> source;
    std::optional<std::int64_t> index;
    StripReorderRequest moved;
};

StripInsertion stripInsertion(const StripReorderDrag& snapshot, Point p) {
    StripInsertion found;
    found.moved = snapshot.request;
    const auto& visible = snapshot.request.visible;
    const auto source = std::find(visible.begin(), visible.end(), snapshot.request.source);
    if (source == visible.end()) return found;
    found.source = source - visible.begin();
    found.index = StripReorderDrop::insertion(p, snapshot.rows, *found.source, 0);
    if (!found.index) return found;
    const auto k = static_cast<std::size_t>(*found.index);
    // The request names the strip to land before, not a number. With three visible strips, index 1
    // gives visible[1], while index 3 has no strip after it and leaves `before` empty.
    found.moved.before = k < visible.size() ? std::optional<std::string>(visible[k]) : std::nullopt;
    return found;
}

}  // namespace

std::optional<Point> MinimapView::lanePointerLocation() const {
    if (!readLanePointer) return std::nullopt;
    const auto p = readLanePointer(state.lanePointer);
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) return std::nullopt;
    return p;
}

bool MinimapView::dragReorderEnabled() const { return settings ? settings->dragReorder() : true; }

void MinimapView::updateStripReorder(const std::string& lane, const std::vector<MinimapLanes::RowSpan>& spans,
                                     double width) {
    if (model.dragEndedForPress || !dragReorderEnabled()) return;
    const auto p = lanePointerLocation();
    if (!p) return;
    // A preview that was shown but has since left the model means the drag was dropped elsewhere,
    // so the old rows are discarded. The flag tells this apart from a snapshot that has not
    // produced a preview yet.
    if (state.stripDragSnapshot && stripPreviewShown_ && !model.stripDrag()) state.stripDragSnapshot.reset();
    if (!state.stripDragSnapshot) {
        stripPreviewShown_ = false;
        auto snapshot = stripReorderDrag(lane, spans, width);
        if (!snapshot) return;
        // Set once per snapshot, so the preview's travel is measured from here: a start at 40 and
        // a pointer at 65 give 25.
        snapshot->startY = p->y;
        state.stripDragSnapshot = std::move(snapshot);
    }
    const StripReorderDrag& snapshot = *state.stripDragSnapshot;
    const StripInsertion insertion = stripInsertion(snapshot, *p);
    std::optional<StripReorderPreview> preview;
    if (insertion.source) {
        preview = StripReorderPreview{snapshot.request, p->y - snapshot.startY, std::nullopt};
        if (insertion.index) {
            // A refused landing still moves the preview with the pointer, but shows no caret.
            preview->request = insertion.moved;
            if (MinimapModel::ask(model.canStripReorder, insertion.moved, true))
                preview->caretY = StripReorderDrop::caretY(*insertion.index, snapshot.rows);
        }
    }
    if (preview) stripPreviewShown_ = true;
    if (preview != model.stripDrag()) model.setStripDrag(std::move(preview));
    if (model.onInteractionBegan) model.onInteractionBegan();
}

void MinimapView::endStripDrag() {
    std::optional<StripReorderRequest> commit;
    if (!model.dragEndedForPress && model.stripDrag())
        if (const auto p = lanePointerLocation(); p && state.stripDragSnapshot) {
            const StripInsertion insertion = stripInsertion(*state.stripDragSnapshot, *p);
            // The release applies the same tests as the preview, so a landing that would show no
            // caret is not committed.
            if (insertion.index && MinimapModel::ask(model.canStripReorder, insertion.moved, true) &&
                StripReorderDrop::caretY(*insertion.index, state.stripDragSnapshot->rows))
                commit = insertion.moved;
        }
    // The drag is cleared before the callback, whose handler then sees none running; `commit` is a
    // copy and outlives the snapshot.
    state.stripDragSnapshot.reset();
    stripPreviewShown_ = false;
    model.setStripDrag(std::nullopt);
    if (commit && model.onStripReorder) model.onStripReorder(*commit, true);
}

void MinimapView::cancelStripDrag() {
    state.stripDragSnapshot.reset();
    stripPreviewShown_ = false;
    if (model.stripDrag()) model.setStripDrag(std::nullopt);
}

bool MinimapView::stripTagsVisible() const {
    return !isDraggingWindow() && !model.stripDrag() && !model.laneHeightDrag() && !model.dropFromFloat() &&
           !state.resizingIndex;
}

}  // namespace kestrune
