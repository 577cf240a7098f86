#include "Kestrune/Minimap/MinimapState.hpp"

#include <set>

namespace kestrune {

namespace {

// The gap between lane rows, and between a row and its caption.
constexpr double minimapLaneGap = 3;
// The strip's height without lanes.
constexpr double minimapStripHeight = 50;

}  // namespace

std::vector<MinimapLanes::RowSpan> minimapLaneRowSpans(const std::vector<MinimapLane>& lanes) {
    std::vector<double> heights;
    std::set<std::size_t> named;
    heights.reserve(lanes.size());
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        heights.push_back(lanes[i].rowHeight);
        if (lanes[i].tagMode != LaneName::TagMode::hidden) named.insert(i);
    }
    return MinimapLanes::rowSpans(heights, minimapLaneGap, named);
}

double MinimapState::stripContentHeight() const {
    if (!lanes.empty()) {
        const auto spans = minimapLaneRowSpans(lanes);
        return spans.empty() ? 0 : spans.back().endY;
    }
    return lanesEnabled && items.empty() ? 0 : minimapStripHeight;
}

double MinimapState::panelContentHeight() const {
    // The chip row is taller than the header it sits in; without the room
    // it pushes the scrub bar past the panel's bottom edge.
    const bool chips = !floats.empty() || !minimized.empty() || !hiddenApps.empty();
    return stripContentHeight() + (chips ? headerChipRowHeight : 0);
}

}  // namespace kestrune
