/*
 * Ends strip gestures when the state they were measured against changes, and prepares the group
 * outlines drawn over the tiles. stripAreaHooks gives the area a list of watches, each with a key,
 * a text made from the current state and a callback that cancels what no longer fits. The tile
 * drag callbacks meet in cancelTileDrag, which may be reached several times for one change and
 * does its work once. groupOutlines turns tile frames into a GroupChrome whose split control leads
 * back to splitGroup.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kestrune {

namespace {

// Uses the stream's default of six significant digits, so 1234.561 and 1234.564 both read
// "1234.56" and count as no change.
std::string hookNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The comma after each ID keeps different lists apart: 1 and 23 give "1,23," while 12 and 3 give
// "12,3,". Order counts too, so a reorder changes the text.
template <class Items>
std::string hookIDs(const Items& items) {
    std::string text;
    text.reserve(items.size() * 6);
    for (const auto& item : items) {
        text += std::to_string(item.id);
        text += ',';
    }
    return text;
}

}  // namespace

// Returns whether there was a drag to cancel. Clearing the model's index can bring the
// draggingIndex watch back here; by then nothing is in flight, so it returns false and
// onInteractionEnded is not called again.
bool MinimapView::cancelTileDrag() {
    // Leftovers in the view count as a drag even when the model has already dropped its index.
    // Reorder is the resting zone, so any other zone means a drag was under way.
    const bool inFlight = model.draggingIndex() || state.laneDragSnapshot ||
                          !std::holds_alternative<DragZone::Reorder>(state.boxZone) || state.dragMain != 0 ||
                          state.dragCross != 0;
    if (!inFlight) return false;
    // The model's setter ends the press and takes back a lane preview height.
    if (model.draggingIndex()) model.setDraggingIndex(std::nullopt);
    state.dragMain = 0;
    state.dragCross = 0;
    state.laneDrop.reset();
    state.refusedLane.reset();
    state.lanePreview.reset();
    state.laneDragSnapshot.reset();
    state.boxZone = DragZone::Reorder{};
    // A chip dragged meanwhile keeps the targets it prepared.
    if (!state.draggingFloatID && !state.draggingMinimizedID) resetDragState();
    // Called last, so the handler finds the drag state already cleared.
    if (model.onInteractionEnded) model.onInteractionEnded();
    return true;
}

// Ends the two lane gestures, moving a lane and changing its height.
void MinimapView::stripAreaDisappeared() {
    cancelStripDrag();
    model.endLaneHeightDrag();
}

// The callbacks get the view as a parameter and read its state when they run, not the values
// captured while the area was built.
void MinimapView::stripAreaHooks(ViewNode& area, Size geometry) {
    const MinimapState& shown = model.state();
    auto& watches = area.watches;
    watches.push_back({"stripDrag", model.stripDrag() ? "1" : "0", guarded([](MinimapView& view) {
                           if (!view.model.stripDrag()) view.cancelStripDrag();
                       })});
    // Acts only when the flag has gone false. The model's index is tested before cancelTileDrag,
    // which clears it, so the drop gap is cleared just when a tile was being dragged.
    watches.push_back({"boxDragActive", state.boxDragActive ? "1" : "0", guarded([](MinimapView& view) {
                           if (view.state.boxDragActive) return;
                           if (view.state.stripDragSnapshot) view.cancelStripDrag();
                           if (view.model.draggingIndex()) {
                               view.model.setDropGap(std::nullopt);
                               view.cancelTileDrag();
                           }
                       })});
    // A tile drag is measured across the board's width, and along a vertical board's height.
    watches.push_back({"areaWidth", hookNumber(geometry.width), guarded([](MinimapView& view) {
                           view.cancelStripDrag();
                           view.cancelTileDrag();
                       })});
    watches.push_back({"areaHeight", hookNumber(geometry.height), guarded([](MinimapView& view) {
                           view.cancelStripDrag();
                           if (view.model.state().axis == Axis::vertical) view.cancelTileDrag();
                       })});
    // Row positions depend on the content height, so both a height drag and a tile drag lose their
    // footing when it changes.
    watches.push_back({"boardHeight", hookNumber(shown.stripContentHeight()), guarded([](MinimapView& view) {
                           view.model.endLaneHeightDrag();
                           view.cancelTileDrag();
                       })});
    // Cleans up the view's side when the index was cleared elsewhere. A change from "3" to "none"
    // cancels; from "3" to "4" does nothing.
    watches.push_back({"draggingIndex", model.draggingIndex() ? std::to_string(*model.draggingIndex()) : "none",
                       guarded([](MinimapView& view) {
                           if (!view.model.draggingIndex()) view.cancelTileDrag();
                       })});
    // The gap is cleared only if a tile drag was cancelled, which leaves the gap of a chip drag in
    // place. A resize is cancelled either way.
    watches.push_back({"count", std::to_string(shown.count), guarded([](MinimapView& view) {
                           if (view.cancelTileDrag()) view.model.setDropGap(std::nullopt);
                           view.cancelTileResize();
                       })});
    // Catches what the count misses: swapping two windows, or replacing one with another, leaves
    // the count alone but changes this text.
    watches.push_back({"itemIDs", hookIDs(shown.items), guarded([](MinimapView& view) {
                           view.cancelStripDrag();
                           view.cancelTileDrag();
                       })});
    // The space comes first, so moving to another space counts as a change even if the lane IDs
    // are the same. Without a space and with lanes a and b the text is "none|a,b,".
    std::string lanes = shown.spaceKey ? shown.spaceKey->text() : "none";
    lanes += '|';
    for (const auto& lane : shown.lanes) lanes += lane.id + ',';
    watches.push_back({"lanes", std::move(lanes), guarded([](MinimapView& view) {
                           view.cancelStripDrag();
                           view.model.endLaneHeightDrag();
                       })});
    // Any change in the floats ends a float drag, even if the dragged one is still there.
    // resetDragState is called directly, since cancelTileDrag leaves it out while a chip is being
    // dragged.
    watches.push_back({"floatIDs", hookIDs(shown.floats), guarded([](MinimapView& view) {
                           if (!view.state.draggingFloatID) return;
                           view.state.draggingFloatID.reset();
                           view.model.setDropFromFloat(false);
                           view.model.setDropGap(std::nullopt);
                           view.state.floatDragOffset = Size{};
                           view.resetDragState();
                           if (view.model.onInteractionEnded) view.model.onInteractionEnded();
                       })});
    // Mirrors the float case with its own ID and offset. Both kinds of chip share the model's
    // dropFromFloat flag and drop gap, so these are reset here as well.
    watches.push_back({"minimizedIDs", hookIDs(shown.minimized), guarded([](MinimapView& view) {
                           if (!view.state.draggingMinimizedID) return;
                           view.state.draggingMinimizedID.reset();
                           view.model.setDropFromFloat(false);
                           view.model.setDropGap(std::nullopt);
                           view.state.minimizedDragOffset = Size{};
                           view.resetDragState();
                           if (view.model.onInteractionEnded) view.model.onInteractionEnded();
                       })});
}

// `bounds` and `area` must share one coordinate space; frames are made relative to the area's
// corner. With the area at 100, 20 a tile at 130, 24 ends up at 30, 4. A window with no frame yet
// is left out until a layout has recorded one.
GroupChrome MinimapView::groupOutlines(const std::map<std::int64_t, Rect>& bounds, Rect area) {
    const MinimapState& shown = model.state();
    GroupChrome chrome;
    const auto add = [&](const MinimapItem& item) {
        const auto found = bounds.find(item.id);
        if (found == bounds.end()) return;
        GroupLinkLayout::Tile tile;
        tile.id = item.id;
        tile.frame = found->second.offsetBy(-area.minX(), -area.minY());
        // A grouped window without a column ID counts as a column of its own, under its window ID.
        if (item.groupID)
            tile.member = WindowGroups::Member{GroupID(*item.groupID), item.columnID.value_or(item.id),
                                               item.nextGroupColumnID};
        tile.location = item.groupLocation;
        chrome.tiles.push_back(std::move(tile));
        chrome.names[item.id] = item.title.empty() ? item.appName : item.title;
    };
    // A horizontal board shows all lanes, so items are taken from each of them. The vertical
    // strip, or a state without lanes, uses the flat list.
    if (shown.axis == Axis::horizontal && !shown.lanes.empty()) {
        for (const auto& lane : shown.lanes)
            for (const auto& item : lane.items) add(item);
    } else {
        for (const auto& item : shown.items) add(item);
    }
    chrome.vertical = shown.axis == Axis::vertical;
    chrome.identifierPrefix = "minimap";
    chrome.onSplit = guarded([](MinimapView& view, const WindowGroups::Boundary& boundary) { view.splitGroup(boundary); });
    // Controls are off during any tile, resize, lane or height gesture, when the recorded frames
    // may lag behind what is moving.
    chrome.controlsEnabled = !model.draggingIndex() && !state.resizingIndex && !state.lanePreview && !model.stripDrag() &&
                             !model.laneHeightDrag();
    return chrome;
}

// Looks at the flat items and at the lanes, so a group found in either place is enough.
bool MinimapView::showsGroups() const {
    const MinimapState& shown = model.state();
    const auto grouped = [](const MinimapItem& item) { return item.groupID.has_value(); };
    if (std::any_of(shown.items.begin(), shown.items.end(), grouped)) return true;
    return std::any_of(shown.lanes.begin(), shown.lanes.end(), [&](const MinimapLane& lane) {
        return std::any_of(lane.items.begin(), lane.items.end(), grouped);
    });
}

// The actions are fetched at the moment of the split rather than stored with the outline. A
// missing provider, result or handler makes the split do nothing.
void MinimapView::splitGroup(const WindowGroups::Boundary& boundary) {
    if (!model.groupMenuActions) return;
    const auto actions = model.groupMenuActions();
    if (actions && actions->onSplit) actions->onSplit(boundary);
}

}  // namespace kestrune
