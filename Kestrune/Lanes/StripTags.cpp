/*
 * Gathers what a canvas knows of its strips into tags and lane records, without changing the
 * canvas. board works out the configuration, the occupied order, the members and the bands; info
 * then looks up one lane in that board and in the canvas's own maps. infos builds one board and
 * shares it among all its records, while the public info builds a whole board for a single one.
 */
#include "Kestrune/Lanes/StripTags.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Store/SettingsEnums.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <algorithm>
#include <map>

namespace kestrune {

// A snapshot for one query: it holds ids and rectangles by value, so it does not follow later
// changes to the canvas.
struct StripTags::Board {
    StripLayout::Configuration configuration;
    std::vector<LaneID> occupied;
    /// Each occupied strip's tiled windows, in strip order.
    std::map<LaneID, std::vector<std::uint32_t>> members;
    /// Each occupied strip's band while strips are laid out.
    std::map<LaneID, Rect> bands;
};

StripTags::Board StripTags::board(const Canvas& canvas, const DisplayInfo& display) const {
    Board out;
    out.configuration = currentLayoutConfiguration(manager_.settings());
    out.occupied = canvas.occupiedLanes();
    // A tiled window without a laneOf entry is in no strip and so appears in no member list.
    for (const auto& window : canvas.tiledWindows())
        if (const auto lane = canvas.laneOf.find(window->windowID); lane != canvas.laneOf.end())
            out.members[lane->second].push_back(window->windowID);
    // Bands exist only from two lanes up; info tests the same condition before it looks one up,
    // and the two must stay alike.
    if (canvas.lanesEnabled && canvas.laneOrder.size() >= 2) {
        const LaneBoard lanes = laneLayoutInputs(canvas);
        const auto bands =
            LaneLayout::bands(lanes, stripDisplay(display), out.configuration, effectiveVerticalOffset(canvas));
        // Lanes and bands are paired by index up to the shorter list. With three lanes and two
        // bands the third lane gets no entry, and info reports a zero rectangle for it.
        for (std::size_t i = 0; i < lanes.lanes.size() && i < bands.size(); ++i) out.bands[lanes.lanes[i].id] = bands[i];
    }
    return out;
}

LaneName::Tag StripTags::tag(const LaneID& lane, const Canvas& canvas, const Board& board) const {
    const auto smart = manager_.smartStripDefinition(lane);
    const auto stored = canvas.laneNames.find(lane);
    // Positions count from 1: in an occupied order A, B, C, lane C is found at offset 2 and gets
    // position 3.
    const auto at = std::find(board.occupied.begin(), board.occupied.end(), lane);
    // A strip that is not occupied has no place among them: it counts as the first.
    const std::int64_t position = at == board.occupied.end() ? 1 : (at - board.occupied.begin()) + 1;
    return LaneName::tag(smart.has_value(), smart ? std::optional<std::string>(smart->name) : std::nullopt,
                         stored == canvas.laneNames.end() ? std::nullopt : std::optional<std::string>(stored->second),
                         position);
}

LaneName::Tag StripTags::tag(const LaneID& lane, const Canvas& canvas) const {
    // Only the occupied order is filled in, being all that tag reads of a board; this spares the
    // member lists and the band layout.
    Board shared;
    shared.occupied = canvas.occupiedLanes();
    return tag(lane, canvas, shared);
}

LaneInfo StripTags::info(std::int64_t index, const LaneID& lane, const Canvas& canvas, const DisplayInfo& display,
                         const Board& board) const {
    LaneInfo info;
    info.id = lane.raw;
    info.name = tag(lane, canvas, board).name;
    info.index = index;
    // A lane absent from the scroll, selection or member maps leaves that field of the record at
    // its default.
    if (const auto scroll = canvas.laneScroll.find(lane); scroll != canvas.laneScroll.end())
        info.scrollOffset = scroll->second;
    if (const auto selected = canvas.laneSelected.find(lane); selected != canvas.laneSelected.end())
        info.selectedWindowID = selected->second;
    if (const auto members = board.members.find(lane); members != board.members.end()) info.windowIDs = members->second;
    Rect band;
    if (canvas.lanesEnabled && canvas.laneOrder.size() >= 2) {
        const auto found = board.bands.find(lane);
        band = found != board.bands.end() ? found->second : Rect{0, 0, 0, 0};
    } else {
        // With lanes off or fewer than two of them, the strip has the display's whole tile band.
        band = StripLayout::tileBand(stripDisplay(display), board.configuration);
    }
    info.band = RectDTO::from(band);
    const auto height = canvas.laneHeight.find(lane);
    info.heightFraction = height != canvas.laneHeight.end() ? height->second : 1.0;
    // Measured across the main axis from the band itself, so it is 0 for a lane that has no band,
    // whatever its height fraction.
    info.effectiveHeight = display.mainAxis.crossExtent(band);
    const auto own = canvas.laneCentering.find(lane);
    if (own != canvas.laneCentering.end()) info.centeringOverride = std::string(centeringConfigValue(own->second));
    // The record carries both: the override only where the strip has its own mode, and here the
    // mode that applies, which falls back to the global one.
    info.effectiveCentering = std::string(
        centeringConfigValue(own != canvas.laneCentering.end() ? own->second : manager_.settings().centering()));
    return info;
}

LaneInfo StripTags::info(std::int64_t index, const LaneID& lane, const Canvas& canvas,
                         const DisplayInfo& display) const {
    return info(index, lane, canvas, display, board(canvas, display));
}

std::optional<std::vector<LaneInfo>> StripTags::infos(const Canvas& canvas, const DisplayInfo& display) const {
    if (!canvas.lanesEnabled) return std::nullopt;
    const Board shared = board(canvas, display);
    std::vector<LaneInfo> out;
    out.reserve(shared.occupied.size());
    // The size is read before the record is added, so the indexes run 0, 1, 2 in occupied order.
    for (const LaneID& lane : shared.occupied)
        out.push_back(info(static_cast<std::int64_t>(out.size()), lane, canvas, display, shared));
    return out;
}

}  // namespace kestrune
