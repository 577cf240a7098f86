#include "Kestrune/MinimapView/MinimapView.hpp"

#include "KestruneRules/Strip/StripResize.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double smallestResizedWidth = 240;

}  // namespace

bool MinimapView::resizeCanBegin() const {
    // With the chord held a tile's edge moves the whole strip, where there are strips to move.
    return !chordHeldIn(model.mouseDownModifiers) || model.state().lanes.size() < 2;
}

void MinimapView::resizeChanged(bool leading, std::int64_t index, const MinimapItem& item, double translation,
                                double scale) {
    if (state.resizingIndex != index) {
        state.resizingIndex = index;
        state.resizeStartExtent = item.width;
        state.resizeLeading = leading;
    }
    if (model.onInteractionBegan) model.onInteractionBegan();
    if (!state.resizeStartExtent) return;
    // A broken report previews nothing; the last good preview stays.
    if (!std::isfinite(translation) || !std::isfinite(scale) || !std::isfinite(*state.resizeStartExtent)) return;
    const double viewport = model.state().viewportWidth;
    state.resizePreviewExtent = StripResize::previewExtent<double>(*state.resizeStartExtent, translation, scale, leading,
                                                                   smallestResizedWidth, viewport);
}

void MinimapView::cancelTileResize() {
    if (!state.resizingIndex && !state.resizeStartExtent && !state.resizePreviewExtent) return;
    state.resizingIndex.reset();
    state.resizeStartExtent.reset();
    state.resizePreviewExtent.reset();
    state.resizeLeading = false;
    if (model.onInteractionEnded) model.onInteractionEnded();
}

StripResizeEdges MinimapView::tileResizeEdges(bool horizontal, double hotzone, std::int64_t index,
                                              const MinimapItem& item, double scale) {
    StripResizeEdges edges;
    edges.horizontal = horizontal;
    edges.hotzone = hotzone;
    edges.onChanged = guarded([index, item, scale](MinimapView& view, double translation, bool leading) {
        view.resizeChanged(leading, index, item, translation, scale);
    });
    edges.onEnded = guarded([item](MinimapView& view) { view.endTileResize(item); });
    edges.onHoverChange = guarded([](MinimapView& view, bool hovering) {
        view.model.resizeEdgeHovered = hovering;
        if (view.model.applyCursorNow) view.model.applyCursorNow();
    });
    edges.onCancelled = guarded([](MinimapView& view) { view.cancelTileResize(); });
    return edges;
}

StripResizeEdges::Bands MinimapView::laneTileEdges(std::int64_t index, const MinimapItem& item, const MinimapLane& lane,
                                                   const LaneBoardContext& context) {
    // The whole tile's width, also for a stack's segment; none in an inactive lane.
    const double extent = state.resizingIndex == index && state.resizePreviewExtent ? *state.resizePreviewExtent : item.width;
    const double width = std::max(std::isfinite(context.scale * extent) ? context.scale * extent : 0, 9.0);
    StripResizeEdges edges =
        tileResizeEdges(true, lane.isActive ? std::min(width * 0.4, 7.0) : 0, index, item, context.scale);
    edges.canBegin = [alive = std::weak_ptr<int>(alive_), this] { return alive.lock() && resizeCanBegin(); };
    // The board as shown when the drag reports, not as it was when the tile was built: a kept tile outlives builds.
    edges.onChordChanged = guarded([laneID = lane.id](MinimapView& view) {
        view.updateStripReorder(laneID, view.laneBoardSpans_, view.laneBoardWidth_);
    });
    edges.onChordEnded = guarded([](MinimapView& view) { view.endStripDrag(); });
    // A chord drag cut short commits nothing; a resize is ended as above.
    edges.onCancelled = guarded([](MinimapView& view) {
        view.cancelTileResize();
        if (view.state.stripDragSnapshot || view.model.stripDrag()) view.cancelStripDrag();
    });
    return edges.bands(tileID(item.id) + "-edge", edgeStates_);
}

}  // namespace kestrune
