/*
 * Turns the occupied lanes of a canvas into minimap rows with items, height, scroll, centering and
 * names. minimapLanes indexes the new and the previous items by window number, measures all lanes
 * to get the row heights, and then fills the rows in the same lane order. buildMinimapModel calls
 * it after the strip items are finished, since the active lane's row copies them.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "KestruneRules/Minimap/MinimapLanes.hpp"

#include <algorithm>

// One minimap row per occupied lane. The active lane's items are the strip
// items already built; other lanes' windows take texts and icons from the
// previous model when there is one, so ticks ask applications nothing.

namespace kestrune {

namespace {

constexpr double minimapFullRow = 50;
constexpr double minimapMinRow = 18;

}  // namespace

// Looks in three places in turn: the items of this build, then the previous model, and last,
// inside reusedMinimapItem, a fresh read of the window.
MinimapItem WindowManager::minimapLaneItem(ManagedWindow& window, const std::map<WindowNumber, MinimapItem>& current,
                                           const std::map<WindowNumber, MinimapItem>& previous,
                                           std::optional<WindowNumber> focusedID) {
    if (const auto found = current.find(window.windowID); found != current.end()) return found->second;
    return reusedMinimapItem(window, previous, focusedID);
}

std::vector<MinimapLane> WindowManager::minimapLanes(Canvas& canvas, const DisplayInfo& display,
                                                     const std::vector<MinimapItem>& items,
                                                     std::optional<WindowNumber> focusedID,
                                                     const MinimapState* previous) {
    const auto currentByID = minimapItemsByID(items);
    std::map<WindowNumber, MinimapItem> previousByID;
    // try_emplace keeps the first item if a window number turns up in more than one of the
    // previous lanes.
    if (previous)
        for (const MinimapLane& lane : previous->lanes)
            for (const MinimapItem& item : lane.items) previousByID.try_emplace(item.id, item);

    const Axis axis = display.mainAxis;
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    const double crossLength = axis.crossExtent(display.visibleFrame);
    const double crossGap = axis.isHorizontal() ? current.outerGapVertical : current.outerGapHorizontal;
    // The cross length less the gap on both sides, for example 1000 - 2 * 10 = 980. The floor of 1
    // keeps the value positive on a display smaller than its gaps.
    const double fullCross = std::max(crossLength - 2 * crossGap, 1.0);

    const std::vector<LaneID> occupied = canvas.occupiedLanes();
    const bool banded = lanesLaidOut(canvas);
    std::vector<double> crosses;
    crosses.reserve(occupied.size());
    for (const LaneID& lane : occupied) {
        // Without laid out bands, or when a lane has none, the lane counts as filling the full
        // cross length.
        const auto band = banded ? laneBands(canvas, lane, display, current) : std::nullopt;
        crosses.push_back(band ? axis.crossExtent(*band) : fullCross);
    }
    const std::vector<double> rows = MinimapLanes::rowHeights(crosses, fullCross, minimapFullRow, minimapMinRow);
    const LaneID active = canvas.activeLane();
    const CenteringMode centering = settings().centering();

    std::vector<MinimapLane> lanes;
    lanes.reserve(occupied.size());
    // One cross length was pushed per occupied lane, so rows[i] belongs to occupied[i]; neither
    // list may be filtered or sorted in between.
    for (std::size_t i = 0; i < occupied.size() && i < rows.size(); ++i) {
        const LaneID& id = occupied[i];
        MinimapLane lane;
        lane.id = id.raw;
        for (const auto& window : canvas.windowsInLane(id))
            lane.items.push_back(minimapLaneItem(*window, currentByID, previousByID, focusedID));
        // Items copied from the strip have already been through decorateMinimapItems in
        // buildMinimapModel and pass through it again here, so whatever it adds has to stand being
        // applied twice.
        lane.items = decorateMinimapItems(std::move(lane.items), canvas, display);
        // A lane missing from these maps has its default: scroll 0, height fraction 1.0, no
        // centering override. The lookups use find because operator[] would insert an entry into
        // the canvas.
        const auto scroll = canvas.laneScroll.find(id);
        lane.scrollOffset = scroll == canvas.laneScroll.end() ? 0 : scroll->second;
        lane.rowHeight = rows[i];
        const auto height = canvas.laneHeight.find(id);
        lane.heightFraction = height == canvas.laneHeight.end() ? 1.0 : height->second;
        lane.isActive = id == active;
        const auto own = canvas.laneCentering.find(id);
        if (own != canvas.laneCentering.end()) lane.centeringOverride = own->second;
        // The override and the result are kept apart: a lane without its own centering leaves the
        // override empty and takes the general setting here.
        lane.effectiveCentering = lane.centeringOverride.value_or(centering);
        const LaneName::Tag tag = laneTag(id, canvas);
        lane.name = tag.name;
        lane.storedName = tag.storedName;
        lane.defaultName = tag.defaultName;
        lane.accessibleName = tag.accessibleName;
        lane.tagMode = tag.mode;
        if (const auto smart = smartStripDefinition(id)) {
            lane.isSmart = true;
            if (!smart->icon.empty()) lane.icon = smart->icon;
        }
        lanes.push_back(std::move(lane));
    }
    return lanes;
}

}  // namespace kestrune
