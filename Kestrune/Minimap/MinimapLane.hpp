#pragma once

// One lane row of a minimap.

#include "Kestrune/Minimap/MinimapItem.hpp"
#include "KestruneRules/Lanes/LaneName.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MinimapLane {
    /// The raw text of the lane's id.
    std::string id;
    std::vector<MinimapItem> items;
    double scrollOffset = 0;
    double rowHeight = 0;
    /// The lane's share of the desktop's cross size, 0 to 1.
    double heightFraction = 0;
    bool isActive = false;
    CenteringMode effectiveCentering = CenteringMode::alwaysCenter;
    std::optional<CenteringMode> centeringOverride;
    std::string name;
    std::optional<std::string> storedName;
    std::string defaultName;
    bool isSmart = false;
    std::optional<std::string> icon;
    std::string accessibleName;
    LaneName::TagMode tagMode = LaneName::TagMode::hidden;
    friend bool operator==(const MinimapLane&, const MinimapLane&) = default;
};

}  // namespace kestrune
