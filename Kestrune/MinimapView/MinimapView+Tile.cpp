/*
 * Builds the window tiles of a strip and handles clicks and resizes on them. For a tile in a
 * strip, stripTile derives width, position and lift from the model's and state's drag and resize
 * values, then wraps the result of tileFace in resize edges, a tap and a drag. While no tile is
 * dragged or resized it keeps each built subtree and returns it again, only moved, as long as the
 * inputs compare equal. A value that changes how a tile looks or behaves therefore has to be among
 * those inputs.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Kestrune/MenuBar/WindowItemMenu.hpp"
#include "Kestrune/Overlays/HoverReporter.hpp"
#include "Kestrune/Previews/WindowTile.hpp"
#include "Kestrune/QuickJumpController/QuickJumpBadge.hpp"
#include "Kestrune/QuickJumpController/QuickJumpBadgeView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Strip/StripResize.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double tileCornerRadius = 8;

// Replaces NaN and infinities, so that one bad number does not spread through the layout sums.
double tileFinite(double value, double fallback = 0) { return std::isfinite(value) ? value : fallback; }

ViewShape tileOutline(const std::array<double, 4>& radii, ViewColor stroke, double width) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadii = radii;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    return shape;
}

/// A node over the whole face (or `inset` inside it) that only draws.
ViewNode tileLayer(Size size, double inset = 0) {
    ViewNode layer;
    layer.kind = ViewNode::Kind::box;
    // The inset comes off both sides: a width of 100 with inset 1 starts at 1 and is 98 wide. The
    // clamp keeps a tile narrower than two insets from getting a negative size.
    layer.placedAt = Rect{inset, inset, std::max(0.0, size.width - 2 * inset), std::max(0.0, size.height - 2 * inset)};
    layer.allowsHitTesting = false;
    return layer;
}

ViewNode tileJumpBadge(const QuickJumpBadge& badge, double width) {
    // A label of any length stays inside the tile.
    ViewNode plate = quickJumpBadgePlate(badge, width);
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.fillsWidth = true;
    row.padding = {QuickJumpBadge::outerPadding, QuickJumpBadge::outerPadding, 0, QuickJumpBadge::outerPadding};
    row.allowsHitTesting = false;
    ViewNode spacer;
    spacer.kind = ViewNode::Kind::spacer;
    row.children.push_back(std::move(spacer));
    row.children.push_back(std::move(plate));
    return row;
}

}  // namespace

WindowMenuSource MinimapView::windowMenuSource() {
    // The closure holds a bare `this` and can be called after the view is gone, so it tests the
    // weak pointer first and answers none once alive_ has been released.
    return {[alive = std::weak_ptr<int>(alive_), this]() -> std::optional<WindowMenuActions> {
                if (!alive.lock()) return std::nullopt;
                return windowMenuActions();
            },
            settings, stripMenuDialogs};
}

// Tiles of one stack share an outline, so only the stack's outer ends are rounded. In a stack of
// three the first gets {8, 0, 0, 8}, the middle one four zeros and the last {0, 8, 8, 0}; an item
// that is not stacked gets 8 everywhere.
std::array<double, 4> MinimapView::tileCornerRadii(const MinimapItem& item) {
    if (item.stackShares.size() < 2) return {tileCornerRadius, tileCornerRadius, tileCornerRadius, tileCornerRadius};
    const auto count = static_cast<std::int64_t>(item.stackShares.size());
    const double lead = item.stackIndex == 0 ? tileCornerRadius : 0;
    const double trail = item.stackIndex == count - 1 ? tileCornerRadius : 0;
    return {lead, trail, trail, lead};
}

// Children are appended from back to front: hover reporter, card, outlines, selection ring, then
// the jump badge, so their order decides what covers what. With useStateScroll the model's current
// offset replaces the scrollOffset argument when judging whether the tile is in view.
ViewNode MinimapView::tileFace(const MinimapItem& item, bool usesFittedTitle, double scrollOffset, bool useStateScroll,
                               const std::optional<std::string>& fittedTitle, Size size) {
    const MinimapState& shown = model.state();
    const bool stack = item.stackShares.size() >= 2;
    const std::array<double, 4> radii = tileCornerRadii(item);
    WindowTile card;
    card.icon = item.icon;
    // The item's own icon wins if it can be drawn. Otherwise the icon kept for the bundle is used,
    // and iconFor runs only when none is kept; if that fails too, the card keeps whatever the item
    // had.
    if ((!card.icon || !card.icon->drawable()) && item.bundleID && iconFor) {
        // Only icons found are kept: the next rebuild asks again for one that failed.
        auto found = icons_.find(*item.bundleID);
        if (found == icons_.end())
            if (auto icon = iconFor(*item.bundleID)) found = icons_.emplace(*item.bundleID, std::move(icon)).first;
        if (found != icons_.end()) card.icon = found->second;
    }
    card.title = item.title;
    card.appName = item.appName;
    card.minimized = false;
    card.style = item.isFocused ? WindowTile::Style::selected : WindowTile::Style::rest;
    card.topAligned = !usesFittedTitle;
    card.minIconTextW = usesFittedTitle ? 0 : 70;
    card.minIconW = 20;
    card.cornerRadii = radii;
    if (stack) card.restFill = item.stackInView ? UX::white16 : ViewColor{1, 1, 1, 0.04};
    card.fittedTitle = usesFittedTitle ? fittedTitle : std::nullopt;
    card.usesFittedTitle = usesFittedTitle;

    ViewNode face;
    face.kind = ViewNode::Kind::zstack;
    face.alignment = ViewNode::Alignment::topLeading;
    face.id = tileFaceID(item.id);
    face.fixedWidth = size.width;
    face.fixedHeight = size.height;

    HoverReporter hover;
    hover.horizontal = shown.axis == Axis::horizontal;
    // The item is captured by value, so the handler reports the window this tile was built for
    // even if the model's list has changed by then.
    hover.onHover = guarded([item](MinimapView& view, bool inside) {
        if (view.model.onWindowPreviewHover) view.model.onWindowPreviewHover(item, inside);
    });
    hover.onMove = guarded([item](MinimapView& view, Point point, double distance) {
        if (view.model.onWindowPreviewMove) view.model.onWindowPreviewMove(item, point, distance);
    });
    // The moves place the preview card, another panel.
    hover.movesKeepTree = true;
    ViewNode reporter = hover.build(face.id + "-hover", size);
    reporter.placedAt = Rect{0, 0, size.width, size.height};
    face.children.push_back(std::move(reporter));

    ViewNode body = card.build(face.id + "-card", size, accent(), images_);
    body.placedAt = Rect{0, 0, size.width, size.height};
    face.children.push_back(std::move(body));

    if (item.isFloating) {
        ViewNode outline = tileLayer(size);
        outline.overlays = {tileOutline({8, 8, 8, 8}, UX::amber75, 1)};
        face.children.push_back(std::move(outline));
        ViewNode pin;
        pin.kind = ViewNode::Kind::symbol;
        pin.symbol = "pin.fill";
        pin.symbolSize = 6;
        pin.foreground = item.isFocused ? ViewColor{1, 1, 1, 1} : UX::amber;
        pin.placedAt = Rect{std::max(0.0, size.width - 1.5 - 8), 1.5, 8, 8};
        pin.allowsHitTesting = false;
        face.children.push_back(std::move(pin));
    }
    // Focused tiles have the selected style and floating ones their amber outline, so the extra
    // contrast border goes only to the rest.
    if (environment.increasedContrast && !item.isFocused && !item.isFloating) {
        ViewNode border = tileLayer(size);
        border.overlays = {tileOutline(radii, UX::white24, 0.75)};
        face.children.push_back(std::move(border));
    }
    if (model.selectedIDs().contains(item.id)) {
        ViewNode ring = tileLayer(size, 1);
        auto inner = radii;
        // The ring lies 1 inside the tile, so its radii shrink by 1 to stay parallel: 8 becomes 7,
        // and a square corner stays 0 instead of turning to -1.
        for (auto& radius : inner) radius = std::max(0.0, radius - 1);
        ring.overlays = {tileOutline(inner, accent(), 1.5)};
        face.children.push_back(std::move(ring));
    }
    const auto label = shown.jumpLabels.find(item.id);
    QuickJumpBadge badge;
    badge.windowID = item.id;
    if (label != shown.jumpLabels.end()) badge.label = label->second;
    if (badge.isVisible()) {
        ViewNode jump = tileJumpBadge(badge, size.width);
        jump.fixedWidth = size.width;
        face.children.push_back(std::move(jump));
    }

    double opacity = item.isFocused && !shown.isActiveDisplay ? 0.6 : 1;
    const double s = tileFinite(useStateScroll ? shown.scrollOffset : scrollOffset);
    // A tile counts as in view when more than one point of it shows. With offset 100 and viewport
    // 400, a tile at 40 that is 61 wide ends at 101 and is out, while one 62 wide is in; on the
    // far side it must start before 499.
    const bool inView = s + 1 < item.canvasX + item.width && item.canvasX < s + shown.viewportWidth - 1;
    // The two dimmings multiply: a focused tile on an inactive display that is also out of view
    // ends at 0.6 * 0.4 = 0.24.
    if (!inView) opacity *= environment.increasedContrast ? 0.6 : 0.4;
    face.opacity = opacity;

    face.accessibility.childrenKept = false;
    face.accessibility.identifier = "minimap-window-" + std::to_string(item.id);
    face.accessibility.label = item.title.empty() ? item.appName : item.title;
    std::string value;
    if (item.groupID) value = "In a window group";
    // The badge's label is dereferenced only when the badge is visible. The comma is added only
    // after a group text, so a badge alone does not start with one.
    if (badge.isVisible()) value += (value.empty() ? "" : ", ") + *badge.accessibilityLabel();
    face.accessibility.value = std::move(value);
    face.helpText = item.title.empty() ? item.appName : item.title;
    // The menu's opening hides the window preview.
    windowItemContextMenu(face, face.id + "-menu-open", size, true,
                          {item.id, item.appName, item.bundleID, item.title, item.isFloating, false}, windowMenuSource(),
                          guarded([](MinimapView& view) {
                              if (view.model.onHideWindowPreview) view.model.onHideWindowPreview();
                          }));
    return face;
}

// `index` is the tile's place in the strip, and it is what the drag and resize state are compared
// with. `geometry` does not size the tile; it is handed to the drag as the area that pointer
// positions are judged against.
ViewNode MinimapView::stripTile(std::int64_t index, const MinimapItem& item, const TitleTable& titles, Size geometry,
                                double scale, double height, double barDrop, double shiftY) {
    const MinimapState& shown = model.state();
    // The tile being resized is drawn at its preview extent, while item.width keeps the old value
    // until the resize has been reported and taken up.
    const double extent = state.resizingIndex == index && state.resizePreviewExtent ? *state.resizePreviewExtent : item.width;
    // The floor keeps tiles large enough to see and hit: extent 100 at scale 0.05 would be 5 and
    // becomes 9. A non-finite product turns into 0 first and so ends at 9 as well.
    const double w = std::max(tileFinite(scale * extent), 9.0);
    // A stacked item takes only its segment of the slot. The tile's size comes from the segment,
    // while the stack's scroll bar further down still uses the whole width w.
    const auto segment = tileSegment(item, w);
    const auto& d = model.draggingIndex();
    const bool dragged = d && *d == index;
    const bool carried = !dragged && isCarried(item);
    const bool lifted = dragged || carried;
    const bool resizing = state.resizingIndex == index;
    const Size size{segment.width, height};

    std::optional<std::string> title;
    if (const auto found = titles.find(item.id); found != titles.end()) title = found->second;

    // While no tile is dragged or resized nothing lifts, shifts or grows a
    // tile: one whose inputs are unchanged is the subtree built for it,
    // placed where it now lies (a pointer moving over the strip builds none
    // of its tiles again).
    const auto placedAt = [&] {
        // At rest the place is the segment offset plus the scaled canvas offset: canvasX 300,
        // origin 100, scale 0.5 and segment.x 20 give 120. Lifted tiles add the drag's own
        // translation, and the others add the shift that opens a gap for it.
        double x = resizeShift(index, scale) + segment.x + scale * (item.canvasX - shown.contentOrigin) +
                   (lifted ? state.dragMain : magneticShift(index, scale));
        double y = (lifted ? state.dragCross : shiftY) + 3;
        // A position a fault made non-finite draws at the board's start.
        if (!std::isfinite(x)) x = 0;
        if (!std::isfinite(y)) y = 3;
        return Rect{x, y, size.width, size.height};
    };
    const bool keeps = !d && !state.resizingIndex;
    KeptStripTile* kept = nullptr;
    StripTileInputs inputs;
    if (keeps) {
        // Entries are keyed by window id, so a tile finds its entry again after changing place;
        // the index among the inputs then forces a rebuild, because the tap and drag handlers were
        // made for the old one.
        kept = &keptStripTiles_[item.id];
        kept->built = true;
        // The edges' states as the tile last took them, unless a sweep dropped them since.
        if (!kept->trailing || !kept->leading || !edgeStates_.reuse(*kept->trailing) ||
            !edgeStates_.reuse(*kept->leading)) {
            const std::string edgeID = tileID(item.id) + "-edge";
            kept->trailing = edgeStates_.at(edgeID + "-trailing");
            kept->leading = edgeStates_.at(edgeID + "-leading");
            // A subtree built with other edge states must not be shown again, so it is dropped
            // here and the comparison below cannot succeed.
            kept->tile.reset();
        }
        // Whatever alters the built subtree has to be listed here, or a stale tile stays on
        // screen. contentOrigin and shiftY need no entry: they only move the tile, and placedAt is
        // worked out again on a hit. `geometry` and `scale` are listed because the drag handlers
        // capture them.
        inputs.item = item;
        inputs.index = index;
        inputs.title = title;
        inputs.geometry = geometry;
        inputs.scale = scale;
        inputs.height = height;
        inputs.barDrop = barDrop;
        inputs.selected = model.selectedIDs().contains(item.id);
        if (const auto label = shown.jumpLabels.find(item.id); label != shown.jumpLabels.end())
            inputs.jumpLabel = label->second;
        inputs.activeDisplay = shown.isActiveDisplay;
        inputs.scrollOffset = shown.scrollOffset;
        inputs.viewportWidth = shown.viewportWidth;
        inputs.axis = shown.axis;
        inputs.increasedContrast = environment.increasedContrast;
        inputs.accent = accent();
        const auto& trailing = *kept->trailing;
        const auto& leading = *kept->leading;
        inputs.edges = {trailing.hot, trailing.dragging, trailing.stripDragging,
                        leading.hot,  leading.dragging,  leading.stripDragging};
        // An icon still to be asked for is asked again at every build.
        const bool iconPending = item.bundleID && iconFor && (!item.icon || !item.icon->drawable()) &&
                                 !icons_.contains(*item.bundleID);
        if (!iconPending && kept->tile && kept->inputs == inputs) {
            // The kept tile is const and shared, so the new place is set on the returned node and
            // not on the stored one.
            ViewNode moved = keptNode(kept->tile);
            moved.placedAt = placedAt();
            return moved;
        }
    }

    ViewNode content;
    content.kind = ViewNode::Kind::zstack;
    content.alignment = ViewNode::Alignment::topLeading;
    content.fixedWidth = size.width;
    content.fixedHeight = size.height;
    content.children.push_back(tileFace(item, true, 0, true, title, size));

    // One bar serves the whole stack, so only its first member draws it, and only when the content
    // is more than 12 longer than the viewport: 300 against 288 shows none, 301 shows one.
    if (item.stackShares.size() >= 2 && item.stackIndex == 0 && item.stackContent - item.stackViewport > 12) {
        const auto bar = MinimapStack::viewportBar(item.stackOffset, item.stackContent, item.stackViewport, w);
        ViewNode scroll;
        scroll.kind = ViewNode::Kind::box;
        scroll.id = tileID(item.id) + "-scroll";
        // The bar sits on the tile's bottom edge and moves at most 4 below that, however large
        // barDrop gets.
        scroll.placedAt = Rect{tileFinite(bar.x), size.height - MinimapStack::viewportBarHeight + std::min(barDrop, 4.0),
                               tileFinite(bar.width), MinimapStack::viewportBarHeight};
        ViewShape capsule;
        capsule.kind = ShapeKind::capsule;
        capsule.fill = accent();
        scroll.backgrounds = {capsule};
        scroll.allowsHitTesting = false;
        content.children.push_back(std::move(scroll));
    }
    if (dragged && (std::holds_alternative<DragZone::Float>(state.boxZone) ||
                    std::holds_alternative<DragZone::Minimize>(state.boxZone))) {
        ViewNode zone = tileLayer(size);
        zone.id = tileID(item.id) + "-zone";
        ViewShape outline;
        outline.kind = ShapeKind::roundedRect;
        outline.cornerRadius = 5;
        outline.stroke = std::holds_alternative<DragZone::Float>(state.boxZone) ? UX::amber : accent();
        outline.strokeWidth = 2;
        zone.overlays = {outline};
        content.children.push_back(std::move(zone));
    }

    // The edge argument grows with the tile up to a cap: the narrowest tile, 9 wide, gives 3.6,
    // and from 17.5 on it stays at 7.
    StripResizeEdges edges = tileResizeEdges(true, std::min(0.4 * w, 7.0), index, item, scale);
    ViewNode tile = edges.apply(std::move(content), size, tileID(item.id) + "-edge", edgeStates_);
    tile.id = tileID(item.id);
    tile.hitShape = ShapeKind::roundedRect;
    tile.hitCornerRadii = tileCornerRadii(item);

    // True when a release would do something other than place the tile among existing ones, such
    // as open a new lane or hit a zone. The dragged tile then shrinks to 0.82 instead of growing
    // to 1.04.
    const bool toZone = (state.laneDrop && std::holds_alternative<MinimapLanes::NewLane>(*state.laneDrop)) ||
                        !std::holds_alternative<DragZone::Reorder>(state.boxZone);
    tile.scale = dragged ? (toZone ? 0.82 : 1.04) : carried ? 1.02 : 1;
    if (lifted) {
        tile.opacity = 0.9;
        tile.shadow = ViewShadow{ViewColor{0, 0, 0, 0.35}, 8, 0, 3};
    }
    tile.placedAt = placedAt();
    tile.publishesBounds = std::pair<std::string, std::int64_t>(groupTileBounds, item.id);
    // The dragged or resized tile lies over the ones carried with it, and those lie over the tiles
    // at rest.
    tile.zIndex = dragged || resizing ? 2 : carried ? 1 : 0;
    tile.onTap = guarded([item](MinimapView& view) { view.selectTile(item); });
    // The lane context is taken when the drag reports, from the picture it started on.
    // (Only called from the tile's guarded handler, while the view lives.)
    tile.drag = tileDrag([this, index, scale] { return singleStripDragContext(index, scale); }, item, index, true,
                         [geometry] { return geometry; }, scale);
    // During a drag or resize nothing is stored. Entries from before stay as they were and are
    // compared again once it is over.
    if (!kept) return tile;
    kept->inputs = std::move(inputs);
    // The stored node includes this build's placement, which is right for the return below and is
    // replaced on every later hit.
    kept->tile = std::make_shared<const ViewNode>(std::move(tile));
    return keptNode(kept->tile);
}

// Command is tested first, so it wins when Shift is held too. onSelectBox runs for each kind of
// click, but onSelect only for a plain one.
void MinimapView::selectTile(const MinimapItem& item) {
    const std::uint64_t modifiers = model.mouseDownModifiers;
    SelectionIntent intent = SelectionIntent::replace;
    if (modifiers & modifierFlag::command) {
        intent = SelectionIntent::toggle;
    } else if (modifiers & modifierFlag::shift) {
        intent = SelectionIntent::extend;
    } else {
        const auto& items = model.state().items;
        // The position is looked up by id at the click, since the tile may have been built when
        // the items stood in another order. A window no longer listed skips onSelect.
        const auto found = std::find_if(items.begin(), items.end(), [&](const MinimapItem& i) { return i.id == item.id; });
        if (found != items.end() && model.onSelect) model.onSelect(found - items.begin());
    }
    if (model.onSelectBox) model.onSelectBox(item.id, intent);
}

// Tells whether the window moves along with the dragged one. With two or more lanes nothing is
// carried this way. The range check comes before the index is used, because the items can have
// shrunk since the drag began. The cached set, when there is one, saves working out the carried
// windows for each tile.
bool MinimapView::isCarried(const MinimapItem& item) const {
    const MinimapState& shown = model.state();
    const auto& d = model.draggingIndex();
    if (shown.lanes.size() >= 2 || !d || *d < 0 || *d >= static_cast<std::int64_t>(shown.items.size())) return false;
    if (carriedCache_) return carriedCache_->contains(item.id);
    return carriedWindows(shown.items[static_cast<std::size_t>(*d)], shown.items).contains(item.id);
}

// Gives the distance a resting tile steps aside for the dragged block. It is 0 unless a valid drag
// is in the reorder zone and lanes are shown. The strip is treated as row 0, and the room to make
// is the extent of the whole dragged block, taken from the cache if it is filled.
double MinimapView::magneticShift(std::int64_t index, double scale) const {
    const MinimapState& shown = model.state();
    const auto& d = model.draggingIndex();
    if (!d || *d < 0 || *d >= static_cast<std::int64_t>(shown.items.size()) || shown.lanes.empty() ||
        !std::holds_alternative<DragZone::Reorder>(state.boxZone))
        return 0;
    const double extent = blockExtentCache_ ? *blockExtentCache_
                                            : dragBlockExtent(shown.items[static_cast<std::size_t>(*d)], shown.items, scale);
    return tileFinite(MinimapLanes::magneticShift(0, index, MinimapLanes::Position{0, *d}, state.laneDrop, extent));
}

double MinimapView::resizeShift(std::int64_t index, double scale) const {
    if (!state.resizingIndex || !state.resizeStartExtent || !state.resizePreviewExtent) return 0;
    // Growth is in drawn points and negative when the tile shrinks: a start of 200 and a preview
    // of 260 at scale 0.5 give 30, which neighborShift turns into a shift for this index.
    const double growth = scale * (*state.resizePreviewExtent - *state.resizeStartExtent);
    return tileFinite(StripResize::neighborShift<double>(index, *state.resizingIndex, growth, state.resizeLeading));
}

// The order matters: onResize takes its values from the state, so it runs before the resets, and
// onInteractionEnded runs after them, so its handler finds no resize under way. A resize without a
// preview extent reports nothing but is still cleared. Clearing resizingIndex also lets stripTile
// reuse kept tiles again.
void MinimapView::endTileResize(const MinimapItem& item) {
    if (state.resizePreviewExtent && model.onResize) model.onResize(item.id, *state.resizePreviewExtent, state.resizeLeading);
    state.resizingIndex.reset();
    state.resizeStartExtent.reset();
    state.resizePreviewExtent.reset();
    state.resizeLeading = false;
    if (model.onInteractionEnded) model.onInteractionEnded();
}

}  // namespace kestrune
