#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <algorithm>

// Services of later features that the minimap model calls, at their least:
// stacks and groups do not decorate items yet.

namespace kestrune {

std::vector<MinimapItem> WindowManager::decorateMinimapItems(std::vector<MinimapItem> items, const Canvas&,
                                                             const DisplayInfo&) {
    return items;
}

LaneName::Tag WindowManager::laneTag(const LaneID& lane, const Canvas& canvas) const {
    const auto occupied = canvas.occupiedLanes();
    const auto position = std::find(occupied.begin(), occupied.end(), lane) - occupied.begin() + 1;
    const auto smart = smartStripDefinition(lane);
    const auto stored = canvas.laneNames.find(lane);
    return LaneName::tag(smart.has_value(), smart ? std::optional<std::string>(smart->name) : std::nullopt,
                         stored == canvas.laneNames.end() ? std::nullopt : std::optional<std::string>(stored->second),
                         position);
}

StripArrangement::Band WindowManager::arrangementBand(const DisplayInfo& display) const {
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    return {StripLayout::usableMain(stripDisplay(display), current), settings().innerGap(), 240};
}

}  // namespace kestrune
