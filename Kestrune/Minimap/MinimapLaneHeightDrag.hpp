#pragma once

// A lane-height drag in progress in a minimap.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"

#include <optional>
#include <string>

namespace kestrune {

struct MinimapLaneHeightDrag {
    /// The desktop.
    SpaceKey key;
    std::string laneID;
    /// The lane's height fraction when the drag began.
    double stored = 0;
    /// The lane's minimap row height when the drag began.
    double rowHeight = 0;
    /// The height fraction proposed so far; absent until the drag proposes one.
    std::optional<double> preview;
    friend bool operator==(const MinimapLaneHeightDrag&, const MinimapLaneHeightDrag&) = default;
};

}  // namespace kestrune
