/*
 * Builds the node tree of the minimap's tile area from the model state and the view's drag state.
 * stripArea is the entry point: it chooses vertical tiles, a single strip or a board of lanes,
 * takes over the children of that layout, then adds the watches, the group outlines and a pointer
 * reader. Positions start in canvas units; boardScale turns them into points after contentOrigin
 * is subtracted. A tile drag is held as a flat index that runs on through the lanes in order, and
 * the helpers translate it into rows, slots and gaps. The lane board also stores its spans, width,
 * area and drag context in members while it builds.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include "Kestrune/Overlays/LaneCreationPreview.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Minimap/MinimapTitle.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// Full row height in points. It is the fallback for a non-finite row height, the unit that lane
// height previews are multiplied by, and the exact height at which a lone lane is drawn as a
// single strip.
constexpr double boardFullRow = 50;
constexpr double boardTileInset = 3;
constexpr double boardMinTileHeight = 8;
constexpr double boardMinTileWidth = 9;
// Passed to MinimapStack::segments by both sizedTiles and tileSegment. The two must use the same
// minimum, or titles would be fitted to other widths than the segments handed out.
constexpr double boardSegmentMinimum = 24;
// Width taken off a tile before its title is fitted, so a tile 120 wide leaves 70 for text.
constexpr double boardTitleReserve = 50;
// Canvas units, not points: insertionX adds it before its callers apply the scale.
constexpr double boardGapPad = 4;
constexpr double boardCueHeight = 16;

/// A length a fault made non-finite reads as `fallback`.
double boardFinite(double value, double fallback = 0) { return std::isfinite(value) ? value : fallback; }

// The 6 is twice boardTileInset, one inset above the tile and one below. A row of 50 gives 44 and
// a row of 18 gives 12, while a row of 10 stops at the minimum of 8. A non-finite row height
// counts as 50.
double boardTileHeight(double rowHeight) { return std::max(boardFinite(rowHeight, boardFullRow) - 6, boardMinTileHeight); }

ViewShape boardCapsule(ViewColor fill) {
    ViewShape shape;
    shape.kind = ShapeKind::capsule;
    shape.fill = fill;
    return shape;
}

}  // namespace

// Prefers the measure supplied through titleMeasure and builds its own on the first call without
// one. The built measure is kept, so later calls reuse it.
MinimapTitleMeasure& MinimapView::measure() {
    if (titleMeasure) return *titleMeasure;
    if (!ownMeasure_) {
        // The text system has to exist first, because the measure is constructed from it.
        ownText_ = std::make_unique<TextSystem>();
        ownMeasure_.emplace(*ownText_);
    }
    return *ownMeasure_;
}

ViewColor MinimapView::accent() const { return environment.accent.current(); }

std::string MinimapView::tileID(WindowNumber window) { return "minimap-tile-" + std::to_string(window); }
std::string MinimapView::tileFaceID(WindowNumber window) { return "minimap-tile-face-" + std::to_string(window); }

// Points per canvas unit: a width of 800 over an extent of 4000 gives 0.2. An extent of 1 or less,
// or a non-finite one, divides by 1, so there is no division by zero. A negative or non-finite
// width gives a scale of 0.
double MinimapView::boardScale(double width) const {
    const double extent = boardFinite(model.state().contentExtent, 1);
    const double scale = std::max(0.0, boardFinite(width)) / (extent > 1 ? extent : 1);
    return boardFinite(scale);
}

// Pairs items with the width they are drawn at, for fitting titles. `first` is the flat index of
// items[0], which is 0 for the single strip and the lane's start for a row of the board, so that i
// can be compared with resizingIndex.
std::vector<MinimapView::SizedTile> MinimapView::sizedTiles(const std::vector<MinimapItem>& items, std::int64_t first,
                                                            double scale) const {
    std::vector<SizedTile> tiles;
    tiles.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MinimapItem& item = items[i];
        const std::int64_t index = first + static_cast<std::int64_t>(i);
        // While an item is being resized its preview extent stands in for the model width, so its
        // title is refitted as the edge moves.
        const double extent =
            state.resizingIndex == index && state.resizePreviewExtent ? *state.resizePreviewExtent : item.width;
        // At a scale of 0.2 an item 1000 wide gets 200, and one 30 wide would get 6 and is raised
        // to 9. A non-finite product becomes 0 and is raised too.
        double width = std::max(boardFinite(scale * extent), boardMinTileWidth);
        // Fewer than two shares means there is nothing to divide. Otherwise the width so far is
        // that of the whole stack and this item takes its own segment of it; an index outside the
        // segments keeps the whole width.
        if (item.stackShares.size() >= 2) {
            const auto segments = MinimapStack::segments(item.stackShares, width, boardSegmentMinimum);
            if (item.stackIndex >= 0 && item.stackIndex < static_cast<std::int64_t>(segments.size()))
                width = segments[static_cast<std::size_t>(item.stackIndex)].width;
        }
        tiles.push_back({item, width});
    }
    return tiles;
}

// Splits a stack just as sizedTiles does, but returns the whole segment instead of its width
// alone. `width` must be the undivided width of the stack. An unstacked item, or one whose index
// has no segment, gets {0, width}.
MinimapStack::Segment MinimapView::tileSegment(const MinimapItem& item, double width) const {
    if (item.stackShares.size() >= 2) {
        const auto segments = MinimapStack::segments(item.stackShares, width, boardSegmentMinimum);
        if (item.stackIndex >= 0 && item.stackIndex < static_cast<std::int64_t>(segments.size()))
            return segments[static_cast<std::size_t>(item.stackIndex)];
    }
    return {0, width};
}

// Works in two passes: titles are first fitted one by one, then resolve sees the whole table at
// once, so its result can depend on the neighbours. Pass the tiles of one strip or lane together.
// Tiles with no text, or whose text cannot be fitted, are not in the table that resolve receives.
MinimapView::TitleTable MinimapView::fittedTitles(const std::vector<SizedTile>& tiles) {
    MinimapTitleMeasure& widths = measure();
    auto measureText = [&widths](std::string_view text) { return widths(text); };
    std::map<WindowNumber, MinimapTitle::Tile> table;
    for (const auto& tile : tiles) {
        const std::string& text = tile.item.title.empty() ? tile.item.appName : tile.item.title;
        if (text.empty()) continue;
        // Negative for tiles narrower than 50; the value goes to fit as it is.
        const double available = tile.width - boardTitleReserve;
        auto fitted = MinimapTitle::fit(text, available, MinimapTitle::minChars, measureText);
        if (!fitted) continue;
        table[tile.item.id] = MinimapTitle::Tile{text, available, std::move(*fitted)};
    }
    return MinimapTitle::resolve(table, MinimapTitle::minChars, measureText);
}

// Left-to-right position of a gap in canvas units, where gap n lies before item n and a gap at or
// past the item count lies after the last one. With items at 0 and 108, both 100 wide, gaps 0, 1
// and 2 give -4, 104 and 212. An empty strip gives 0.
double MinimapView::insertionX(std::int64_t gap) const {
    const auto& items = model.state().items;
    if (items.empty()) return 0;
    if (gap <= 0) return items.front().canvasX - boardGapPad;
    if (gap < static_cast<std::int64_t>(items.size())) return items[static_cast<std::size_t>(gap)].canvasX - boardGapPad;
    return items.back().canvasX + items.back().width + boardGapPad;
}

// A lane slot is counted with the dragged tile taken out, a gap with it still in place, so slots
// from the tile's own position onward move up by one. Dragging index 2, slot 1 is gap 1, slot 2 is
// gap 3 and slot 3 is gap 4. Empty when no tile is dragged or the target is not an existing lane.
std::optional<std::int64_t> MinimapView::laneDropGap() const {
    const auto& dragged = model.draggingIndex();
    if (!dragged || !state.laneDrop) return std::nullopt;
    const auto* lane = std::get_if<MinimapLanes::Lane>(&*state.laneDrop);
    if (!lane) return std::nullopt;
    return lane->slot < *dragged ? lane->slot : lane->slot + 1;
}

// Has a value only while a tile is dragged over a new-lane target. The boundary is looked up in
// the rows held by the drag snapshot, not in the rows being laid out now, so a shift shown for the
// preview does not move the cue.
std::optional<MinimapView::CuePlacement> MinimapView::laneCreationCuePlacement() const {
    if (!model.draggingIndex() || !state.laneDrop || !state.laneDragSnapshot) return std::nullopt;
    const auto* lane = std::get_if<MinimapLanes::NewLane>(&*state.laneDrop);
    if (!lane) return std::nullopt;
    const auto y = MinimapLanes::boundaryY(lane->beforeRow, state.laneDragSnapshot->rows);
    if (!y) return std::nullopt;
    return CuePlacement{lane->beforeRow, *y, boardCueHeight};
}

// Describes the single strip as a board of one row, so lane drags can start from it. With a single
// row the flat index `source` is also the position within the row. A state without lanes has no
// lane ID to offer and gives nothing.
std::optional<LaneDragContext> MinimapView::singleStripDragContext(std::int64_t source, double scale) const {
    const MinimapState& shown = model.state();
    if (shown.lanes.empty()) return std::nullopt;
    const auto spans = minimapLaneRowSpans({shown.lanes.front()});
    std::vector<MinimapLanes::Row::Item> items;
    items.reserve(shown.items.size());
    // Items are recorded by their centres in strip points. At a scale of 0.2 and an origin of 0,
    // an item at 1000 that is 500 wide lands at 250.
    for (const auto& item : shown.items)
        items.push_back({item.id, boardFinite(scale * (item.canvasX + item.width / 2 - shown.contentOrigin))});
    LaneDragContext context;
    context.rows = {MinimapLanes::Row(0, boardFullRow, spans.empty() ? boardFullRow : spans.front().endY, std::move(items))};
    context.laneIDs = {shown.lanes.front().id};
    context.sourceRow = 0;
    context.sourcePosition = source;
    context.sourceActive = true;
    return context;
}

// Returns a copy with the previewed height and leaves the model's lane alone. The preview is a
// fraction of a full row: 0.6 gives 30, while 0.2 would give 10 and is held at 18. Other lanes,
// and a missing or non-finite preview, come back unchanged.
MinimapLane MinimapView::previewedLane(const MinimapLane& lane) const {
    const auto& drag = model.laneHeightDrag();
    if (!drag || drag->laneID != lane.id || !drag->preview || !std::isfinite(*drag->preview)) return lane;
    MinimapLane shown = lane;
    shown.rowHeight = std::max(*drag->preview * boardFullRow, 18.0);
    return shown;
}

// Turns the flat dragged index into a row and a position in it. `starts` must be ascending, with
// one entry for each lane.
std::optional<MinimapView::DraggedTile> MinimapView::draggedTile(const std::vector<MinimapLane>& lanes,
                                                                 const std::vector<std::int64_t>& starts) const {
    const auto& dragged = model.draggingIndex();
    if (!dragged) return std::nullopt;
    std::optional<std::size_t> row;
    // The last start not above the index wins, which passes over empty lanes. Lanes of 3, 0 and 2
    // items start at 0, 3 and 3, so index 3 is position 0 of the third lane. Index 5 would be
    // position 2 there, past its end, and gives nothing.
    for (std::size_t i = 0; i < lanes.size() && i < starts.size(); ++i)
        if (starts[i] <= *dragged) row = i;
    if (!row) return std::nullopt;
    const std::int64_t position = *dragged - starts[*row];
    if (position < 0 || position >= static_cast<std::int64_t>(lanes[*row].items.size())) return std::nullopt;
    return DraggedTile{static_cast<std::int64_t>(*row), position, lanes[*row].items[static_cast<std::size_t>(position)]};
}

// Width in points of what the drag moves: a grouped tile brings its group's span from first to
// last member, any other tile just itself. This relies on items being in left-to-right order.
// Members at 100 and 308, both 200 wide, span 408; with the extra 8 and a scale of 0.2 that makes
// 83.2.
double MinimapView::dragBlockExtent(const MinimapItem& dragged, const std::vector<MinimapItem>& items, double scale) const {
    const MinimapItem* first = nullptr;
    const MinimapItem* last = nullptr;
    if (dragged.groupID)
        for (const auto& item : items)
            if (item.groupID == dragged.groupID) {
                if (!first) first = &item;
                last = &item;
            }
    const double extent = first ? last->canvasX + last->width - first->canvasX : dragged.width;
    return boardFinite(scale * (extent + 8));
}

// Gathers what WindowGroups::carried needs: the current selection, the windows in strip order and
// the group of each grouped window. Ungrouped windows appear in the order but have no entry in the
// map.
WindowGroups::WindowSet MinimapView::carriedWindows(const MinimapItem& dragged, const std::vector<MinimapItem>& items) const {
    WindowGroups::GroupMap groups;
    WindowGroups::Order order;
    order.reserve(items.size());
    for (const auto& item : items) {
        order.push_back(item.id);
        if (item.groupID) groups.emplace(item.id, GroupID(*item.groupID));
    }
    const WindowGroups::WindowSet selection(model.selectedIDs().begin(), model.selectedIDs().end());
    return WindowGroups::carried(dragged.id, selection, order, groups);
}

double MinimapView::stripDragOffset(const std::string& laneID) const {
    const auto& drag = model.stripDrag();
    return drag && drag->request.source == laneID ? boardFinite(drag->offset) : 0;
}

// x is the left edge of a bar 2.5 wide, so callers subtract 1.25 to centre it on the gap. Hit
// testing is off, so the bar does not take the pointer from what lies under it.
ViewNode MinimapView::dropMarker(double x, double y, double height, const std::string& id) {
    ViewNode marker;
    marker.kind = ViewNode::Kind::box;
    marker.id = id;
    marker.placedAt = Rect{boardFinite(x), boardFinite(y), 2.5, height};
    marker.backgrounds = {boardCapsule(accent())};
    marker.allowsHitTesting = false;
    return marker;
}

// Callers check laneCreationCuePlacement first; without a placement the cue would sit at y 0.
ViewNode MinimapView::laneCreationCue(double width) {
    const auto placement = laneCreationCuePlacement();
    ViewNode holder;
    holder.kind = ViewNode::Kind::zstack;
    holder.placedAt = Rect{0, boardFinite(placement ? placement->y : 0), width, boardCueHeight};
    holder.zIndex = 3;
    holder.allowsHitTesting = false;
    holder.children.push_back(LaneCreationCue{}.build("minimap-lane-creation-cue", width, accent()));
    return holder;
}

ViewNode MinimapView::stripArea(Size size) {
    ViewNode area;
    area.kind = ViewNode::Kind::zstack;
    area.alignment = ViewNode::Alignment::topLeading;
    area.id = boardID;
    area.coordinateSpace = stripSpace;
    area.publishesBounds = std::pair<std::string, std::int64_t>(stripBoardBounds, 0);
    const MinimapState& shown = model.state();
    const Size geometry{std::max(0.0, boardFinite(size.width)), std::max(0.0, boardFinite(size.height))};
    ViewNode content;
    // A lone lane goes to the single strip only at exactly the full row height. At any other
    // height it needs the board, which places rows by their spans.
    if (shown.axis == Axis::vertical)
        content = verticalStripTiles(geometry);
    else if (shown.lanes.empty() || (shown.lanes.size() == 1 && shown.lanes.front().rowHeight == boardFullRow))
        content = singleStrip(geometry);
    else
        content = laneBoard(geometry);
    // Just the children are taken over. Anything a layout sets on its own root node is lost here,
    // so shared settings such as the alignment belong on `area`.
    area.children = std::move(content.children);
    boardBuilt_ = true;
    stripAreaHooks(area, geometry);
    // Over the tiles, where the last layout placed them.
    if (showsGroups() && !state.groupTileFrames.empty()) {
        GroupChrome chrome = groupOutlines(state.groupTileFrames, state.stripFrame);
        chrome.contrast =
            environment.increasedContrast ? GroupChrome::Contrast::increased : GroupChrome::Contrast::standard;
        chrome.reduceTransparency = environment.reduceTransparency;
        // Laid into the area itself: a layer of its own would take every
        // click its links leave, and the tiles under it would get none.
        ViewNode outlines = chrome.body();
        for (ViewNode& part : outlines.children) {
            part.zIndex = 4;
            area.children.push_back(std::move(part));
        }
    }
    // Where the strip edits read the pointer; it draws nothing and lets every click through.
    ViewNode reader = LaneDragCoordinateReader{laneReaderKey}.node("minimap-lanes-reader");
    reader.placedAt = Rect{0, 0, geometry.width, geometry.height};
    area.children.push_back(std::move(reader));
    return area;
}

ViewNode MinimapView::singleStrip(Size geometry) {
    const MinimapState& shown = model.state();
    const double width = geometry.width;
    const double scale = boardScale(width);
    const double h = boardTileHeight(shown.lanes.empty() ? boardFullRow : shown.lanes.front().rowHeight);
    // A new lane previewed above the first row pushes the strip down by the preview's height.
    const double shift = state.lanePreview && state.lanePreview->beforeRow <= 0 ? boardFinite(state.lanePreview->height) : 0;
    ViewNode strip;
    strip.kind = ViewNode::Kind::zstack;
    strip.alignment = ViewNode::Alignment::topLeading;

    if (laneCreationCuePlacement()) strip.children.push_back(laneCreationCue(width));

    const auto& dragged = model.draggingIndex();
    // The model's own gap comes first; the lane target is consulted only when there is none and a
    // tile is being dragged.
    std::optional<std::int64_t> gap = model.dropGap();
    if (!gap && dragged) gap = laneDropGap();
    // The gaps on either side of the dragged tile both leave it where it is: for index 2 those are
    // 2 and 3. No marker is drawn for them, but a drop from a float has no place in the strip yet
    // and gets one at any gap.
    const bool ownPlace = dragged && gap && (*gap == *dragged || *gap == *dragged + 1);
    if (gap && (model.dropFromFloat() || (dragged && !ownPlace)))
        strip.children.push_back(
            dropMarker(scale * (insertionX(*gap) - shown.contentOrigin) - 1.25, shift, h + 6, "minimap-drop-gap"));

    if (!shown.lanes.empty()) {
        const MinimapLane& lane = shown.lanes.front();
        ViewNode target;
        target.kind = ViewNode::Kind::box;
        target.id = "minimap-strip-menu-target";
        target.placedAt = Rect{0, 0, width, boardFullRow};
        // Kept below the tiles, so the lane's menu answers on the parts of the strip they leave
        // free.
        target.zIndex = -2;
        target.helpText = lane.name;
        // The menu may be asked for after the view is gone, so the weak pointer is checked before
        // `this` is used. The lane is captured by copy because the model's state can change in the
        // meantime.
        target.contextMenu = [this, alive = std::weak_ptr<int>(alive_), lane] {
            return alive.lock() ? stripMenu(lane) : ViewMenu{};
        };
        // Takes the pointer over its whole area, clear as it is.
        target.onTap = [] {};
        strip.children.push_back(std::move(target));
    }

    const auto tiles = sizedTiles(shown.items, 0, scale);
    const TitleTable titles = fittedTitles(tiles);
    // What every tile asks of the drag is the same for all of them.
    carriedCache_.reset();
    blockExtentCache_.reset();
    // The index is checked against the items before use, since it may not match the present list.
    if (dragged && *dragged >= 0 && *dragged < static_cast<std::int64_t>(shown.items.size())) {
        const MinimapItem& item = shown.items[static_cast<std::size_t>(*dragged)];
        carriedCache_ = carriedWindows(item, shown.items);
        blockExtentCache_ = dragBlockExtent(item, shown.items, scale);
    }
    // For a full row h is 44, so 47 - h is 3, the same top inset as boardTileInset.
    for (std::size_t i = 0; i < shown.items.size(); ++i)
        strip.children.push_back(stripTile(static_cast<std::int64_t>(i), shown.items[i], titles, geometry, scale, h, 47 - h,
                                           shift));
    // The cached values hold for this drag and this item list alone, so they are dropped as soon
    // as the tiles are built.
    carriedCache_.reset();
    blockExtentCache_.reset();
    return strip;
}

// Makes the lane's backdrop, help text and menu. The tiles are not its children: laneBoard adds
// them to the board itself, so the row's offset, opacity and z order do not reach them through
// nesting.
ViewNode MinimapView::laneRow(std::size_t index, const MinimapLane& lane, const std::vector<MinimapLanes::RowSpan>& spans,
                              double width) {
    const double rowHeight = boardFinite(lane.rowHeight, boardFullRow);
    const double minY = index < spans.size() ? spans[index].minY : 0;
    const bool source = model.stripDrag() && model.stripDrag()->request.source == lane.id;
    ViewNode row;
    row.kind = ViewNode::Kind::zstack;
    row.alignment = ViewNode::Alignment::topLeading;
    row.id = "minimap-lane-row-" + lane.id;
    // Three parts add up to the top edge: the row's place in the layout, the room opened for a
    // previewed lane, and the pointer offset if this lane is the one being dragged.
    row.placedAt = Rect{0, minY + lanePreviewShift(static_cast<std::int64_t>(index)) + stripDragOffset(lane.id), width,
                        std::max(0.0, rowHeight)};
    ViewNode background = laneBackground(lane, width, boardTileHeight(rowHeight));
    background.placedAt = Rect{0, boardTileInset, width, boardTileHeight(rowHeight)};
    row.children.push_back(std::move(background));
    row.helpText = lane.name;
    row.contextMenu = [this, alive = std::weak_ptr<int>(alive_), lane] { return alive.lock() ? stripMenu(lane) : ViewMenu{}; };
    row.onTap = [] {};
    row.opacity = source ? 0.85 : 1;
    row.zIndex = source ? 1 : 0;
    return row;
}

// Rows from beforeRow on move down by the preview's height. With beforeRow 1 and a height of 50,
// row 0 stays and rows 1 and 2 move by 50.
double MinimapView::lanePreviewShift(std::int64_t row) const {
    return state.lanePreview && row >= state.lanePreview->beforeRow ? boardFinite(state.lanePreview->height) : 0;
}

// Fills the context completely before any tile is built, because laneTile reads it. Lanes are
// copied with their height preview applied first, so spans, rows and markers all follow the height
// being dragged.
ViewNode MinimapView::laneBoard(Size geometry) {
    const MinimapState& shown = model.state();
    const double width = geometry.width;
    LaneBoardContext context;
    context.scale = boardScale(width);
    context.width = width;
    context.height = geometry.height;
    std::vector<MinimapLane> lanes;
    lanes.reserve(shown.lanes.size());
    for (const auto& lane : shown.lanes) lanes.push_back(previewedLane(lane));
    context.spans = minimapLaneRowSpans(lanes);
    laneBoardSpans_ = context.spans;
    laneBoardWidth_ = width;
    std::int64_t start = 0;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const auto& span = i < context.spans.size() ? context.spans[i] : MinimapLanes::RowSpan{};
        std::vector<MinimapLanes::Row::Item> items;
        items.reserve(lanes[i].items.size());
        for (const auto& item : lanes[i].items)
            items.push_back({item.id, boardFinite(context.scale * (item.canvasX + item.width / 2 - shown.contentOrigin))});
        context.rows.emplace_back(span.minY, span.maxY, span.endY, std::move(items));
        // Flat index of the lane's first item. Lanes of 3 and 2 items start at 0 and 3, and
        // `start` ends at 5, the total that sizes the reserve below.
        context.starts.push_back(start);
        context.titles.push_back(fittedTitles(sizedTiles(lanes[i].items, start, context.scale)));
        start += static_cast<std::int64_t>(lanes[i].items.size());
    }
    auto drag = std::make_shared<LaneDragContext>();
    drag->rows = context.rows;
    for (const auto& lane : lanes) drag->laneIDs.push_back(lane.id);
    context.drag = std::move(drag);
    // Shares one object with the context, so the member and the tiles built here refer to the same
    // rows and lane IDs.
    laneBoardDrag_ = context.drag;
    laneBoardArea_ = Size{width, geometry.height};
    const auto dragged = draggedTile(lanes, context.starts);
    if (dragged) {
        const auto& items = lanes[static_cast<std::size_t>(dragged->row)].items;
        context.blockExtent = dragBlockExtent(dragged->item, items, context.scale);
        context.carried = carriedWindows(dragged->item, items);
    }

    ViewNode board;
    board.kind = ViewNode::Kind::zstack;
    board.alignment = ViewNode::Alignment::topLeading;
    // Room for the rows, tiles, each lane's overlay and handle and the markers: a node is dear to move.
    board.children.reserve(static_cast<std::size_t>(start) + lanes.size() * 6 + 4);
    for (std::size_t i = 0; i < lanes.size(); ++i) board.children.push_back(laneRow(i, lanes[i], context.spans, width));

    if (const auto& drag = model.stripDrag(); drag && drag->caretY) {
        ViewNode line;
        line.kind = ViewNode::Kind::box;
        line.id = stripInsertionID;
        // The line is 2 high and starts 1 above the caret, which centres it.
        line.placedAt = Rect{0, boardFinite(*drag->caretY) - 1, width, 2};
        line.backgrounds = {boardCapsule(accent())};
        line.zIndex = 4;
        line.allowsHitTesting = false;
        line.accessibility.identifier = stripInsertionID;
        board.children.push_back(std::move(line));
    }

    // A chip dropped from outside gets its marker in the first active lane and nowhere else. The
    // gap is resolved by insertionX against the model's item list.
    if (model.dropFromFloat() && model.dropGap()) {
        for (std::size_t i = 0; i < lanes.size(); ++i) {
            if (!lanes[i].isActive) continue;
            const double minY = i < context.spans.size() ? context.spans[i].minY : 0;
            board.children.push_back(dropMarker(context.scale * (insertionX(*model.dropGap()) - shown.contentOrigin) - 1.25,
                                                minY, boardTileHeight(lanes[i].rowHeight) + 6, "minimap-float-drop"));
            break;
        }
    }

    if (state.laneDrop)
        if (const auto* drop = std::get_if<MinimapLanes::Lane>(&*state.laneDrop);
            drop && drop->row >= 0 && drop->row < static_cast<std::int64_t>(lanes.size())) {
            const auto row = static_cast<std::size_t>(drop->row);
            // The slot counts the lane without the dragged tile, so that tile is left out before
            // indexing. Dragging B out of A, B, C leaves A and C: slot 1 marks the left edge of C
            // and slot 2 its right edge. A lane left empty uses canvas position 0. The pointers
            // refer to the local `lanes`, which must not change while they are in use.
            std::vector<const MinimapItem*> rest;
            for (const auto& item : lanes[row].items)
                if (!dragged || item.id != dragged->item.id) rest.push_back(&item);
            double x = 0;
            if (drop->slot >= 0 && drop->slot < static_cast<std::int64_t>(rest.size()))
                x = rest[static_cast<std::size_t>(drop->slot)]->canvasX;
            else if (!rest.empty())
                x = rest.back()->canvasX + rest.back()->width;
            const double minY = row < context.spans.size() ? context.spans[row].minY : 0;
            board.children.push_back(dropMarker(context.scale * (x - shown.contentOrigin) - 1.25,
                                                minY + lanePreviewShift(drop->row),
                                                boardTileHeight(lanes[row].rowHeight) + 6, "minimap-lane-drop"));
        }

    if (laneCreationCuePlacement()) board.children.push_back(laneCreationCue(width));

    for (std::size_t i = 0; i < lanes.size(); ++i)
        for (std::size_t p = 0; p < lanes[i].items.size(); ++p)
            board.children.push_back(laneTile(i, p, lanes[i].items[p], lanes[i], context));
    for (std::size_t i = 0; i < lanes.size(); ++i)
        for (auto& piece : laneOverlay(i, lanes[i], context.spans, width, context.scale).children)
            board.children.push_back(std::move(piece));
    // Height handles need at least two lanes and stay away during tile, lane and chip drags, so
    // they cannot take the pointer then.
    if (lanes.size() >= 2 && !model.draggingIndex() && !model.stripDrag() && !model.dropFromFloat())
        for (std::size_t i = 0; i < lanes.size(); ++i)
            board.children.push_back(laneHeightHandle(i, lanes[i], context.spans, width));
    return board;
}

}  // namespace kestrune
