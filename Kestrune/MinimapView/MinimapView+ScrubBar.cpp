/*
 * Draws the scrub bar and turns drags on it into scroll offsets. scrubGeometry maps content to
 * track length for the drawing, and the same scale, captured when the bar is built, converts
 * pointer movement back in scrubChanged. state.dragStartOffset links the handlers: it is set by
 * the first change, cleared by scrubEnded, and its presence means a scrub is running.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

/// A number a fault made non-finite reads as the empty state's.
double scrubFinite(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

ViewShape scrubCapsule(ViewColor fill) {
    ViewShape shape;
    shape.kind = ShapeKind::capsule;
    shape.fill = fill;
    return shape;
}

}  // namespace

// With a track of 200, content of 1000 and a viewport of 250, the scale is 0.2 and the thumb 50.
// Content of 4000 would give 12.5, raised to 28 so it can still be grabbed, and a track shorter
// than 28 caps the thumb at its own length.
MinimapView::ScrubGeometry MinimapView::scrubGeometry(double track) const {
    const MinimapState& shown = model.state();
    const double extent = scrubFinite(shown.contentExtent, 1);
    const double viewport = scrubFinite(shown.viewportWidth, 1);
    const double length = std::max(0.0, scrubFinite(track, 0));
    ScrubGeometry geometry;
    // The floor of 1 avoids dividing by zero when there is no content.
    geometry.scale = length / std::max(extent, 1.0);
    geometry.thumb = std::min(std::max(geometry.scale * viewport, 28.0), length);
    geometry.position = scrubThumbPosition(geometry.scale, length, geometry.thumb);
    return geometry;
}

// During a scrub the thumb follows the start offset plus the pointer's travel, not scrollOffset,
// so it stays with the pointer whatever the scrolling does. Otherwise, at scale 0.2 and origin
// -100, offset 300 puts it at 80. The result is held between 0 and the track less the thumb.
double MinimapView::scrubThumbPosition(double scale, double track, double thumb) const {
    const MinimapState& shown = model.state();
    const double origin = scrubFinite(shown.contentOrigin, 0);
    const double raw = state.dragStartOffset ? scale * (*state.dragStartOffset - origin) + state.scrubThumbTranslation
                                             : scale * (scrubFinite(shown.scrollOffset, 0) - origin);
    return std::min(std::max(track - thumb, 0.0), std::max(scrubFinite(raw, 0), 0.0));
}

void MinimapView::scrubChanged(Size translation, bool horizontal, double scale) {
    if (!state.dragStartOffset) {
        state.dragStartOffset = scrubFinite(model.state().scrollOffset, 0);
        model.grabDragging = true;
        if (model.applyCursorNow) model.applyCursorNow();
    }
    if (model.onInteractionBegan) model.onInteractionBegan();
    const double along = scrubFinite(horizontal ? translation.width : translation.height, 0);
    state.scrubThumbTranslation = along;
    // Dividing by the scale turns track distance into content distance: 30 at scale 0.2 is 150, so
    // a scrub begun at 400 asks for 550. The floor prevents division by zero. The offset is passed
    // on without clamping to the content.
    const double offset = along / std::max(scrubFinite(scale, 0), 0.0001) + *state.dragStartOffset;
    if (std::isfinite(offset) && model.onScrub) model.onScrub(offset);
}

// Both drag values are reset so the thumb is placed from scrollOffset again. grabDragging has to
// be false before the cursor is applied.
void MinimapView::scrubEnded() {
    state.dragStartOffset.reset();
    state.scrubThumbTranslation = 0;
    model.grabDragging = false;
    if (model.applyCursorNow) model.applyCursorNow();
    if (model.onInteractionEnded) model.onInteractionEnded();
}

// grabHovered is updated even when the cursor is left alone, so scrubEnded applies a cursor that
// matches where the pointer is by then.
void MinimapView::scrubHoverChanged(bool inside) {
    model.grabHovered = inside;
    // Leaving the thumb mid-drag keeps the drag's cursor.
    if (inside || !state.dragStartOffset)
        if (model.applyCursorNow) model.applyCursorNow();
}

ViewNode MinimapView::scrubBar(Size size) {
    const bool horizontal = model.state().axis == Axis::horizontal;
    const double track = horizontal ? size.width : size.height;
    const ScrubGeometry geometry = scrubGeometry(track);
    ViewNode bar;
    bar.id = scrubBarID;
    bar.kind = ViewNode::Kind::zstack;
    bar.alignment = ViewNode::Alignment::topLeading;
    bar.fixedWidth = size.width;
    bar.fixedHeight = size.height;

    ViewNode rail;
    rail.kind = ViewNode::Kind::box;
    rail.backgrounds = {scrubCapsule(UX::white10)};
    // Centres the 4 thick rail across the bar: 2 from the top in a bar 8 high, 1 from the left in
    // one 6 wide.
    rail.placedAt = horizontal ? Rect{0, (size.height - 4) / 2, size.width, 4} : Rect{(size.width - 4) / 2, 0, 4, size.height};
    bar.children.push_back(std::move(rail));

    ViewNode thumb;
    thumb.id = scrubThumbID;
    thumb.kind = ViewNode::Kind::box;
    auto face = scrubCapsule(withOpacity(UX::primary, 0.55));
    face.stroke = withOpacity(UX::white, 0.22);
    face.strokeWidth = 0.5;
    thumb.backgrounds = {face};
    thumb.placedAt = horizontal ? Rect{geometry.position, (size.height - 6) / 2, geometry.thumb, 6}
                                : Rect{(size.width - 6) / 2, geometry.position, 6, geometry.thumb};
    thumb.onHover = guarded([](MinimapView& view, bool inside) { view.scrubHoverChanged(inside); });
    bar.children.push_back(std::move(thumb));

    // The drag belongs to the whole bar, not just the thumb. Only the translation is used, so
    // pressing the rail does not make the thumb jump to the pointer.
    ViewDrag drag;
    drag.minimumDistance = 0;
    drag.onChanged = guarded([horizontal, scale = geometry.scale](MinimapView& view, const ViewDragValue& value) {
        view.scrubChanged(value.translation, horizontal, scale);
    });
    drag.onEnded = guarded([](MinimapView& view, const ViewDragValue&) { view.scrubEnded(); });
    // A cancelled scrub ends as a release would, scrolling nothing more.
    drag.onCancelled = guarded([](MinimapView& view) { view.scrubEnded(); });
    bar.drag = std::move(drag);
    return bar;
}

}  // namespace kestrune
