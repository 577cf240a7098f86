/*
 * Builds the window tiles, laneTile for a board of lanes and verticalStripTiles for a single strip
 * running downwards. Both scale a window's canvas position and width, then add the drag and resize
 * state held by the view. laneTile keeps its work between builds: it hands back the whole tile
 * moved, sets kept parts into a new tile, or makes the parts again, whichever its comparisons
 * allow. Whatever newly affects a lane tile therefore has to enter LaneTileInputs or
 * LaneTilePlacement, or an old tile stays on screen. verticalStripTiles compares nothing and
 * builds its tiles each time.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double laneFullRow = 50;
constexpr double laneTileInset = 3;
constexpr double laneMinTileHeight = 8;
constexpr double laneMinTileWidth = 9;

// Applied before a minimum is taken and to placed coordinates, so a NaN or infinite scale leads to
// the fallback and does not reach the layout.
double laneFinite(double value, double fallback = 0) { return std::isfinite(value) ? value : fallback; }

const ViewShadow liftedShadow{ViewColor{0, 0, 0, 0.35}, 8, 0, 3};

}  // namespace

// Outlines the dragged tile while it is over the float or the minimize zone, amber for the first
// and the accent colour for the second. Any other zone gives nullopt.
std::optional<ViewNode> MinimapView::tileZoneOutline(WindowNumber window, Size size) {
    const bool toFloat = std::holds_alternative<DragZone::Float>(state.boxZone);
    if (!toFloat && !std::holds_alternative<DragZone::Minimize>(state.boxZone)) return std::nullopt;
    ViewNode zone;
    zone.kind = ViewNode::Kind::box;
    zone.id = tileID(window) + "-zone";
    zone.placedAt = Rect{0, 0, size.width, size.height};
    zone.allowsHitTesting = false;
    ViewShape outline;
    outline.kind = ShapeKind::roundedRect;
    outline.cornerRadius = 5;
    outline.stroke = toFloat ? UX::amber : accent();
    outline.strokeWidth = 2;
    zone.overlays = {outline};
    return zone;
}

// One bar serves a whole stack, so only the window at stack index 0 draws it. An overflow of 12 or
// less shows none: content of 312 in a viewport of 300 has no bar, 313 has one.
std::optional<ViewNode> MinimapView::stackScrollBar(const MinimapItem& item, double width, Size size, double barDrop) {
    if (item.stackShares.size() < 2 || item.stackIndex != 0 || item.stackContent - item.stackViewport <= 12)
        return std::nullopt;
    const auto bar = MinimapStack::viewportBar(item.stackOffset, item.stackContent, item.stackViewport, width);
    ViewNode scroll;
    scroll.kind = ViewNode::Kind::box;
    scroll.id = tileID(item.id) + "-scroll";
    // barDrop moves the bar below the tile's bottom edge. laneTile passes 3 for an ordinary row;
    // for a row of 10 the tile has its minimum height of 8, and the drop of -1 lifts the bar
    // instead.
    scroll.placedAt = Rect{laneFinite(bar.x), size.height - MinimapStack::viewportBarHeight + std::min(barDrop, 4.0),
                           laneFinite(bar.width), MinimapStack::viewportBarHeight};
    ViewShape capsule;
    capsule.kind = ShapeKind::capsule;
    capsule.fill = accent();
    scroll.backgrounds = {capsule};
    scroll.allowsHitTesting = false;
    return scroll;
}

// Builds or reuses the tile of one window. The steps depend on their order: the inputs decide
// whether the parts are made again, and only then can the placement decide whether the finished
// tile is handed back. context.starts must have an entry for the row.
ViewNode MinimapView::laneTile(std::size_t row, std::size_t position, const MinimapItem& item, const MinimapLane& lane,
                               const LaneBoardContext& context) {
    const MinimapState& shown = model.state();
    // Counts through all lanes, to be comparable with draggingIndex and resizingIndex: position 2
    // in a lane starting at 5 is index 7.
    const std::int64_t index = context.starts[row] + static_cast<std::int64_t>(position);
    const double extent = state.resizingIndex == index && state.resizePreviewExtent ? *state.resizePreviewExtent : item.width;
    // The minimum keeps a narrow window reachable: at scale 0.1 a width of 1200 gives 120, while
    // 50 gives 5 and is raised to 9.
    const double w = std::max(laneFinite(context.scale * extent), laneMinTileWidth);
    // w is the scaled width before segmenting; the tile itself takes the segment's width and its x
    // offset. The stack's scroll bar is still measured against w.
    const auto segment = tileSegment(item, w);
    const double rowHeight = laneFinite(lane.rowHeight, laneFullRow);
    const double h = std::max(rowHeight - 6, laneMinTileHeight);
    const auto rowIndex = static_cast<std::int64_t>(row);
    const double rowTop = (row < context.spans.size() ? context.spans[row].minY : 0) + lanePreviewShift(rowIndex);
    const auto& d = model.draggingIndex();
    const bool dragged = d && *d == index;
    const bool carried = d && !dragged && context.carried.contains(item.id);
    const Size size{segment.width, h};

    std::optional<std::string> title;
    if (row < context.titles.size())
        if (const auto found = context.titles[row].find(item.id); found != context.titles[row].end()) title = found->second;

    laneTilesBuilt_.insert(item.id);
    // The first time a window is seen this creates an empty entry, whose lack of parts forces a
    // full build below.
    auto& kept = keptLaneTiles_[item.id];
    // The edges' states as the tile last took them, unless a sweep dropped them since.
    std::shared_ptr<StripResizeEdge::State> trailing = kept.trailing, leading = kept.leading;
    // If either state cannot be reused, both are fetched again by id. Should the pointers then
    // differ from the kept ones, keepsEdges turns false, and handlers tied to the old states are
    // not used again.
    if (!trailing || !leading || !edgeStates_.reuse(*trailing) || !edgeStates_.reuse(*leading)) {
        const std::string edgeID = tileID(item.id) + "-edge";
        trailing = edgeStates_.at(edgeID + "-trailing");
        leading = edgeStates_.at(edgeID + "-leading");
    }
    // Gathers what the face, scroll bar, zone outline and edges are built from, so that one
    // comparison tells whether the kept parts still hold. The tile's place on the board is left
    // out, since it is applied afterwards and a mere move should not cost a rebuild.
    LaneTileInputs inputs;
    inputs.item = item;
    inputs.size = size;
    inputs.width = w;
    inputs.title = title;
    inputs.laneScroll = lane.scrollOffset;
    inputs.laneActive = lane.isActive;
    inputs.laneID = lane.id;
    inputs.index = index;
    inputs.scale = context.scale;
    inputs.rowHeight = rowHeight;
    // Set for the dragged tile alone, so crossing from one zone to another rebuilds that tile's
    // parts and leaves the others as they are.
    if (dragged)
        inputs.zone = std::holds_alternative<DragZone::Float>(state.boxZone)      ? 1
                      : std::holds_alternative<DragZone::Minimize>(state.boxZone) ? 2
                                                                                  : 0;
    inputs.selected = model.selectedIDs().contains(item.id);
    if (const auto label = shown.jumpLabels.find(item.id); label != shown.jumpLabels.end()) inputs.jumpLabel = label->second;
    inputs.activeDisplay = shown.isActiveDisplay;
    inputs.viewportWidth = shown.viewportWidth;
    inputs.axis = shown.axis;
    inputs.increasedContrast = environment.increasedContrast;
    inputs.accent = accent();
    // Hover and drag flags of both edges are part of the comparison, because they change how the
    // edges are drawn.
    inputs.edges = {trailing->hot, trailing->dragging, trailing->stripDragging,
                    leading->hot,  leading->dragging,  leading->stripDragging};
    // An icon still to be asked for is asked again at every build.
    const bool iconPending = item.bundleID && iconFor && (!item.icon || !item.icon->drawable()) &&
                             !icons_.contains(*item.bundleID);
    const bool keepsEdges = !iconPending && kept.trailing == trailing && kept.leading == leading &&
                            !kept.parts.empty();
    // A lane's height drag changes its tiles' heights alone: their edges,
    // whose handlers and bands span the tile, are placed again over the new
    // face rather than built again.
    const auto heightAlone = [&] {
        // Comes first to spare the copy below when the width has changed. The copy then gets the
        // new heights, and if it equals the new inputs, nothing else has changed.
        if (kept.inputs.size.width != inputs.size.width) return false;
        LaneTileInputs taller = kept.inputs;
        taller.size.height = inputs.size.height;
        taller.rowHeight = inputs.rowHeight;
        return taller == inputs;
    };
    const bool partsMade = !keepsEdges || !(kept.inputs == inputs);
    if (partsMade) {
        ViewNode content;
        content.kind = ViewNode::Kind::zstack;
        content.alignment = ViewNode::Alignment::topLeading;
        content.fixedWidth = size.width;
        content.fixedHeight = size.height;
        ViewNode face = tileFace(item, true, lane.scrollOffset, false, title, size);
        face.accessibilityActions = {
            {"Move Strip Up", guarded([laneID = lane.id](MinimapView& view) {
                 view.moveStrip(laneID, view.laneBoardSpans_, view.laneBoardWidth_, false);
             })},
            {"Move Strip Down", guarded([laneID = lane.id](MinimapView& view) {
                 view.moveStrip(laneID, view.laneBoardSpans_, view.laneBoardWidth_, true);
             })}};
        content.children.push_back(std::move(face));
        if (auto bar = stackScrollBar(item, w, size, rowHeight - 3 - h)) content.children.push_back(std::move(*bar));
        if (dragged)
            if (auto zone = tileZoneOutline(item.id, size)) content.children.push_back(std::move(*zone));
        // The kept bands can be moved out, as the whole entry is replaced a few lines further
        // down.
        StripResizeEdges::Bands edges =
            keepsEdges && heightAlone() ? std::move(kept.edges) : laneTileEdges(index, item, lane, context);
        ViewNode shell = edges.overKept(std::move(content), size);
        std::vector<std::shared_ptr<const ViewNode>> parts;
        for (auto& child : shell.children) parts.push_back(std::make_shared<const ViewNode>(std::move(child)));
        // The children now live in `parts` as shared constant nodes; the shell keeps just its
        // kind, alignment and size.
        shell.children.clear();
        // The null tile matters: it prevents the shortcut below from returning a tile made of the
        // old parts. `inputs`, `trailing` and `leading` have been moved from after this and must
        // not be read.
        kept = KeptLaneTile{std::move(inputs), std::move(trailing), std::move(leading), std::move(shell),
                            std::move(parts), std::move(edges), nullptr, {}};
    }
    // A resize moves the tiles of its own lane only.
    const std::int64_t first = context.starts[row];
    // For a lane starting at 5 with three windows, this holds for indexes 5 to 7.
    const bool resizedLane = state.resizingIndex && *state.resizingIndex >= first &&
                             *state.resizingIndex < first + static_cast<std::int64_t>(lane.items.size());
    double cross = 0;
    if (dragged) {
        const auto source = draggedTile(shown.lanes, context.starts);
        // rowTop already includes the shift of a previewed lane. For a source row at or after that
        // band its height is taken off again, so the tile stays with the pointer: a dragCross of
        // 30 and a band of 20 leave 10.
        const bool afterBand = state.lanePreview && source && source->row >= state.lanePreview->beforeRow;
        cross = state.dragCross - (afterBand ? laneFinite(state.lanePreview->height) : 0);
    } else if (carried) {
        cross = state.dragCross;
    }
    // At scale 0.1, a canvasX of 700 with a content origin of 200 lies at 50, before the segment's
    // offset and any resize shift are added.
    const double x = laneFinite(context.scale * (item.canvasX - shown.contentOrigin)) + segment.x +
                     (resizedLane ? resizeShift(index, context.scale) : 0);
    const double y = rowTop + laneTileInset + stripDragOffset(lane.id) + laneFinite(cross);
    const Rect placedAt{laneFinite(x), laneFinite(y, rowTop + laneTileInset), size.width, size.height};
    const bool stripDragged = model.stripDrag() && model.stripDrag()->request.source == lane.id;
    // Holds what the finished tile depends on beyond its parts. Row, position, index and scale
    // belong here because the drag handlers capture them: a tile reused at another position would
    // report the wrong source.
    const LaneTilePlacement placement{row,
                                      position,
                                      index,
                                      lane.isActive,
                                      context.scale,
                                      dragged ? 0.9 : lane.isActive ? 1 : 0.6,
                                      dragged || state.resizingIndex == index || stripDragged ? 2.0 : 0.0};
    // While no tile is dragged (no lift, shift or easing), a tile whose parts
    // and placement inputs are unchanged is the subtree built for it, placed
    // where it now lies: a lane that a height change above it moves builds
    // none of its tiles again.
    if (!d && !partsMade && kept.tile && kept.placement == placement) {
        ViewNode moved = keptNode(kept.tile);
        moved.placedAt = placedAt;
        return moved;
    }

    // The shell is a stack of the tile's size: its parts go in again as the
    // kept subtrees they are, not copied.
    ViewNode tile;
    tile.kind = kept.shell.kind;
    tile.alignment = kept.shell.alignment;
    tile.fixedWidth = kept.shell.fixedWidth;
    tile.fixedHeight = kept.shell.fixedHeight;
    tile.children.reserve(kept.parts.size());
    for (const auto& part : kept.parts) tile.children.push_back(keptNode(part));
    tile.id = tileID(item.id);
    tile.hitShape = ShapeKind::roundedRect;
    tile.hitCornerRadii = tileCornerRadii(item);

    const bool newLane = state.laneDrop && std::holds_alternative<MinimapLanes::NewLane>(*state.laneDrop);
    tile.opacity = placement.opacity;
    if (dragged) {
        // The tile grows a little where a drop would reorder it, and shrinks over the other zones
        // and also where the drop would open a new lane.
        tile.scale = std::holds_alternative<DragZone::Reorder>(state.boxZone) && !newLane ? 1.04 : 0.82;
        tile.shadow = liftedShadow;
    }

    // The dragged tile and those carried with it follow the pointer along the row. The others take
    // the shift that makes room for the drop.
    double shift = 0;
    if (d && (dragged || carried)) {
        shift = state.dragMain;
    } else if (d) {
        if (const auto source = draggedTile(shown.lanes, context.starts)) {
            // Outside the reorder zone no drop target is passed on, even if laneDrop still holds
            // one.
            const auto drop = std::holds_alternative<DragZone::Reorder>(state.boxZone) ? state.laneDrop : std::nullopt;
            shift = laneFinite(MinimapLanes::magneticShift(rowIndex, static_cast<std::int64_t>(position),
                                                           MinimapLanes::Position{source->row, source->position}, drop,
                                                           context.blockExtent));
            // Only the tiles making room are eased; a lifted tile gets no animation, so it does
            // not lag behind the pointer. Reduced motion turns the easing off.
            tile.shiftAnimation = environment.reduceMotion ? std::nullopt : std::optional<ViewAnimation>(UX::quickEaseOut);
        }
    }
    tile.placedAt = placedAt;
    tile.shiftX = laneFinite(shift);
    tile.zIndex = placement.zIndex;
    tile.publishesBounds = std::pair<std::string, std::int64_t>(groupTileBounds, item.id);
    // The item is captured by value. That holds up for a kept tile, since a changed item alters
    // the inputs and so leads to a new tile with a new handler.
    tile.onTap = guarded([item](MinimapView& view) { view.laneTileClick(item); });
    // The rows and the lanes area's size are read as the board was last
    // built, not captured: a tile kept whole is handed in again by builds
    // whose rows and size differ. (Only called from the tile's guarded
    // handler, while the view lives.)
    tile.drag = tileDrag(
        [this, row, position, active = lane.isActive]() -> std::optional<LaneDragContext> {
            if (!laneBoardDrag_) return std::nullopt;
            // Works on a copy: the board's context is shared by the lanes, and the source fields
            // are filled in for this tile alone.
            LaneDragContext given = *laneBoardDrag_;
            given.sourceRow = static_cast<std::int64_t>(row);
            given.sourcePosition = static_cast<std::int64_t>(position);
            given.sourceActive = active;
            return given;
        },
        item, index, true, [this] { return laneBoardArea_; }, context.scale);
    // A tile made during a drag may carry a lift, a shift or an easing, so it is not kept for
    // later builds. Its parts stay in the entry and can be used again.
    if (d) {
        kept.tile.reset();
        return tile;
    }
    kept.tile = std::make_shared<const ViewNode>(std::move(tile));
    kept.placement = placement;
    return keptNode(kept.tile);
}

// Lays the items out in one column, where a window's width becomes the tile's height and every
// tile is as wide as the area. The scale therefore comes from the area's height.
ViewNode MinimapView::verticalStripTiles(Size geometry) {
    const MinimapState& shown = model.state();
    const double scale = boardScale(geometry.height);
    ViewNode strip;
    strip.kind = ViewNode::Kind::zstack;
    strip.alignment = ViewNode::Alignment::topLeading;
    const auto& d = model.draggingIndex();
    const auto& gap = model.dropGap();
    // The gaps on either side of the dragged tile would leave the order as it is and get no
    // marker: while index 2 is dragged, gaps 2 and 3 show none, but 1 and 4 do. A window coming
    // from a float has no place here yet, so any gap is marked.
    if (gap && (model.dropFromFloat() || (d && *gap != *d && *gap != *d + 1))) {
        ViewNode marker;
        marker.kind = ViewNode::Kind::box;
        marker.id = "minimap-drop-gap";
        // Taking off 1.25 centres the 2.5-point bar on the gap, and it stands out by 3 on both
        // sides.
        marker.placedAt =
            Rect{-3, laneFinite(scale * (insertionX(*gap) - shown.contentOrigin) - 1.25), geometry.width + 6, 2.5};
        ViewShape capsule;
        capsule.kind = ShapeKind::capsule;
        capsule.fill = accent();
        marker.backgrounds = {capsule};
        marker.allowsHitTesting = false;
        strip.children.push_back(std::move(marker));
    }
    // What every tile asks of the drag is the same for all of them.
    carriedCache_.reset();
    // The range check protects the lookup from a drag index that no longer fits the items. The set
    // is worked out once here, and isCarried is then asked for each tile.
    if (d && *d >= 0 && *d < static_cast<std::int64_t>(shown.items.size()))
        carriedCache_ = carriedWindows(shown.items[static_cast<std::size_t>(*d)], shown.items);
    for (std::size_t i = 0; i < shown.items.size(); ++i) {
        const MinimapItem& item = shown.items[i];
        const auto index = static_cast<std::int64_t>(i);
        const double extent = state.resizingIndex == index && state.resizePreviewExtent ? *state.resizePreviewExtent : item.width;
        const double h = std::max(laneFinite(scale * extent), laneMinTileWidth);
        const bool dragged = d && *d == index;
        const bool carried = !dragged && isCarried(item);
        const bool lifted = dragged || carried;
        const Size size{geometry.width, h};
        ViewNode content;
        content.kind = ViewNode::Kind::zstack;
        content.alignment = ViewNode::Alignment::topLeading;
        content.fixedWidth = size.width;
        content.fixedHeight = size.height;
        content.children.push_back(tileFace(item, false, 0, true, std::nullopt, size));
        if (dragged)
            if (auto zone = tileZoneOutline(item.id, size)) content.children.push_back(std::move(*zone));
        // The grab bands shrink with the tile so that a middle part is left to tap: 3.6 for a
        // height of 9, and the full 7 from a height of 17.5.
        StripResizeEdges edges = tileResizeEdges(false, std::min(h * 0.4, 7.0), index, item, scale);
        ViewNode tile = edges.apply(std::move(content), size, tileID(item.id) + "-edge", edgeStates_);
        tile.id = tileID(item.id);
        tile.hitShape = ShapeKind::roundedRect;
        tile.hitCornerRadii = tileCornerRadii(item);
        if (dragged)
            tile.scale = std::holds_alternative<DragZone::Reorder>(state.boxZone) ? 1.03 : 0.82;
        else if (carried)
            tile.scale = 1.02;
        if (lifted) {
            tile.opacity = 0.9;
            tile.shadow = liftedShadow;
        }
        // Lifted tiles follow the pointer, and the others do not move aside as they do in the
        // lanes; the marker alone shows where the drop would go.
        const double y = scale * (item.canvasX - shown.contentOrigin) + resizeShift(index, scale) +
                         (lifted ? state.dragMain : 0);
        tile.placedAt = Rect{0, laneFinite(y), size.width, size.height};
        tile.publishesBounds = std::pair<std::string, std::int64_t>(groupTileBounds, item.id);
        // Dragged and resized tiles lie on top, carried ones just below them, and both above the
        // tiles at rest.
        tile.zIndex = dragged || state.resizingIndex == index ? 2 : carried ? 1 : 0;
        tile.onTap = guarded([item](MinimapView& view) { view.selectTile(item); });
        // Without a lane context the drag is one along the strip. The geometry may be captured by
        // value here, because the tile is made anew at each build.
        tile.drag = tileDrag(nullptr, item, index, false, [geometry] { return geometry; }, scale);
        strip.children.push_back(std::move(tile));
    }
    // The set belongs to this build's items and drag, so it is dropped before anything else can
    // ask for it.
    carriedCache_.reset();
    return strip;
}

}  // namespace kestrune
