/*
 * Draws what surrounds a lane's tiles: a plate and a centring cue behind them, the viewport's
 * outline and the lane's name tag in front. It also prepares strip reordering, where
 * stripReorderDrag takes a snapshot of the lanes and moveStrip turns it into a single step up or
 * down. The tag's handlers record hover and press in the view, and the next build draws the tag
 * from those records.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Kestrune/MenuBar/MinimapLaneTag.hpp"
#include "Kestrune/MenuBar/StripCenteringCue.hpp"
#include "Kestrune/MenuBar/StripMenuItems.hpp"
#include "Kestrune/Pointer/ChordScrollEngine.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// Has to be applied inside std::max, not around it: std::max(NaN, 4.0) returns NaN, because the
// comparison with NaN is false.
double chromeFinite(double value, double fallback = 0) { return std::isfinite(value) ? value : fallback; }

}  // namespace

std::string MinimapView::laneTagID(const std::string& laneID) { return "minimap-lane-tag-" + laneID; }

ViewNode MinimapView::laneBackground(const MinimapLane& lane, double width, double height) {
    ViewNode layers;
    layers.kind = ViewNode::Kind::zstack;
    layers.alignment = ViewNode::Alignment::topLeading;
    layers.fixedWidth = width;
    layers.fixedHeight = height;
    ViewNode card;
    card.kind = ViewNode::Kind::box;
    card.id = "minimap-lane-card-" + lane.id;
    card.placedAt = Rect{0, 0, width, height};
    ViewShape plate;
    plate.kind = ShapeKind::roundedRect;
    plate.cornerRadius = 8;
    plate.fill = withOpacity(UX::white10, lane.isActive ? 1 : 0.5);
    card.backgrounds = {plate};
    layers.children.push_back(std::move(card));
    // The cue is given the centring in effect and, separately, whether the lane carries an
    // override of its own.
    const StripCenteringCue cue{lane.accessibleName, lane.effectiveCentering, lane.centeringOverride.has_value()};
    ViewNode glyph = cue.build("minimap-lane-cue-" + lane.id, environment.increasedContrast);
    glyph.placedAt = Rect{0, 0, width, height};
    layers.children.push_back(std::move(glyph));
    return layers;
}

// Without a space key there is nothing to address the lane by, so the menu comes back empty.
ViewMenu MinimapView::stripMenu(const MinimapLane& lane) {
    const auto& key = model.state().spaceKey;
    if (!key) return {};
    return StripMenuItems{MinimapLaneTag::make(lane, model, *key)}.menu(settings.get(), stripMenuDialogs);
}

ViewNode MinimapView::laneOverlay(std::size_t row, const MinimapLane& lane, const std::vector<MinimapLanes::RowSpan>& spans,
                                  double width, double scale) {
    const MinimapState& shown = model.state();
    // A row past the end of the spans gets a default span instead of an out-of-range read.
    const MinimapLanes::RowSpan span = row < spans.size() ? spans[row] : MinimapLanes::RowSpan{};
    ViewNode pieces;
    pieces.kind = ViewNode::Kind::zstack;

    const bool increased = environment.increasedContrast;
    // Stroke width of the outline: 1.5 for the active lane and 1 for others, each half a point
    // more with increased contrast. Position, size and corner radius below all allow for it.
    const double m = lane.isActive ? (increased ? 2 : 1.5) : (increased ? 1.5 : 1);
    const double opacity = lane.isActive ? (increased ? 1 : 0.85) : (increased ? 0.65 : 0.35);
    ViewNode outline;
    outline.kind = ViewNode::Kind::box;
    outline.id = "minimap-lane-outline-" + lane.id;
    // The rectangle is m larger than the area it marks and begins m / 2 earlier, so it reaches out
    // evenly. Scale 0.1, scroll offset 500, content origin 100 and m 1.5 give 40 - 0.75 = 39.25.
    const double x = chromeFinite(scale * (lane.scrollOffset - shown.contentOrigin)) - m / 2;
    // The 3 here and the 6 taken off the row height below match the inset of the tiles in
    // laneTile, so the outline follows their top and bottom. It also moves with the lane preview
    // and with a strip drag.
    const double y = span.minY + lanePreviewShift(static_cast<std::int64_t>(row)) + 3 - m / 2 + stripDragOffset(lane.id);
    outline.placedAt = Rect{x, y, m + std::max(chromeFinite(scale * shown.viewportWidth), 4.0),
                            m + std::max(chromeFinite(lane.rowHeight, 50) - 6, 8.0)};
    ViewShape stroke;
    stroke.kind = ShapeKind::roundedRect;
    stroke.cornerRadius = 8 + m / 2;
    stroke.stroke = ViewColor{1, 1, 1, opacity};
    stroke.strokeWidth = m;
    outline.overlays = {stroke};
    outline.allowsHitTesting = false;
    outline.zIndex = 1;
    pieces.children.push_back(std::move(outline));

    if (span.caption && shown.spaceKey) {
        MinimapLaneTag tag;
        tag.state = MinimapLaneTag::make(lane, model, *shown.spaceKey);
        tag.accessibleName = lane.accessibleName;
        tag.maxWidth = width - 10;
        // The lane's id, the spans and the width are copied into the handler, because the node
        // outlives the references passed to this build.
        tag.onStripDrag = guarded([laneID = lane.id, spans, width](MinimapView& view) {
            view.updateStripReorder(laneID, spans, width);
        });
        tag.onStripDragEnd = guarded([](MinimapView& view) {
            if (view.state.stripDragSnapshot) view.endStripDrag();
        });
        tag.onStripDragCancel = guarded([](MinimapView& view) { view.cancelStripDrag(); });
        tag.hovered = hoveredLaneTags_.contains(lane.id);
        tag.onHoverChange = guarded([laneID = lane.id](MinimapView& view, bool inside) {
            if (inside) view.hoveredLaneTags_.insert(laneID);
            else view.hoveredLaneTags_.erase(laneID);
        });
        tag.pressed = pressedLaneTag_ == lane.id;
        // A release clears the press only if it is still this lane's, so a late release from one
        // tag cannot undo the press on another.
        tag.onPressChange = guarded([laneID = lane.id](MinimapView& view, bool pressed) {
            if (pressed) view.pressedLaneTag_ = laneID;
            else if (view.pressedLaneTag_ == laneID) view.pressedLaneTag_.reset();
        });
        // Captures the tag's state but builds the menu when it is opened, with the settings as
        // they are then.
        tag.openMenu = guarded([state = tag.state](MinimapView& view) {
            if (view.popUpMenu) view.popUpMenu(StripMenuItems{state}.menu(view.settings.get(), view.stripMenuDialogs));
        });
        // This callback returns a value and captures `this` without guarded, so it checks the weak
        // pointer first and answers false once the view is gone.
        ViewNode node = tag.build(laneTagID(lane.id), [alive = std::weak_ptr<int>(alive_), this] {
            if (!alive.lock()) return false;
            return chordHeldIn(modifierFlags ? modifierFlags() : 0);
        });
        // A tag that is not to be seen is still built, at opacity 0 and hidden from accessibility.
        const bool interactive = stripTagsVisible();
        node.opacity = interactive ? 1 : 0;
        node.accessibility.hidden = !interactive;
        // The tag being dragged keeps taking events even if the tags become invisible in the
        // middle of the drag; otherwise the drag would lose its source.
        node.allowsHitTesting = interactive || (model.stripDrag() && model.stripDrag()->request.source == lane.id);
        // A short name keeps its natural width; a long one is cut at the row's width less 10.
        node.placedAt = Rect{5, span.caption->first, tag.width(measure().text()), MinimapLaneTag::height};
        node.zIndex = 2;
        pieces.children.push_back(std::move(node));
    }
    return pieces;
}

// Changes nothing and returns what a reorder needs. It refuses with nullopt when fewer than two
// lanes exist, when no space key is known, or while a window, a float or a minimized window is
// dragged or a tile resized.
std::optional<StripReorderDrag> MinimapView::stripReorderDrag(const std::string& lane,
                                                              const std::vector<MinimapLanes::RowSpan>& spans,
                                                              double width) const {
    const MinimapState& shown = model.state();
    if (shown.lanes.size() < 2 || model.draggingIndex() || state.draggingFloatID || state.draggingMinimizedID ||
        state.resizingIndex || !shown.spaceKey)
        return std::nullopt;
    StripReorderDrag snapshot;
    snapshot.request.key = *shown.spaceKey;
    for (const auto& each : shown.lanes) {
        snapshot.request.visible.push_back(each.id);
        // The lookup creates the entry, so a lane without windows is listed too, with no members.
        auto& members = snapshot.request.members[each.id];
        for (const auto& item : each.items) members.push_back(item.id);
    }
    snapshot.request.source = lane;
    // The row runs to endY and not to maxY: a span from 20 to an endY of 76 gives a height of 56.
    for (const auto& span : spans) snapshot.rows.push_back(Rect{0, span.minY, width, span.endY - span.minY});
    snapshot.startY = 0;
    return snapshot;
}

// Reorders by one step without a pointer, as the tiles' accessibility actions do. If the snapshot
// is refused or no step is possible in that direction, the callback is not called.
void MinimapView::moveStrip(const std::string& lane, const std::vector<MinimapLanes::RowSpan>& spans, double width,
                            bool down) {
    const auto snapshot = stripReorderDrag(lane, spans, width);
    if (!snapshot) return;
    const auto stepped = snapshot->request.stepped(down);
    if (stepped && model.onStripReorder) model.onStripReorder(*stepped, false);
}

bool MinimapView::chordHeldIn(std::uint64_t flags) const {
    // Without settings the chord is taken to be Command and Option.
    const ChordModifierBase base = settings ? settings->chordScrollBase() : ChordModifierBase::commandOption;
    return ChordScroll::chordHeld(chordHeldKeys(flags), base);
}

}  // namespace kestrune
