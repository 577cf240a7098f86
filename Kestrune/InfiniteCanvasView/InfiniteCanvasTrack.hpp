#pragma once

// The block of one desktop on an infinite-canvas board: a rounded plate and
// outline, the current desktop's in the accent, and one accessibility element
// that names the desktop and its window count.

#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

struct InfiniteCanvasTrack {
    bool active = false;
    std::optional<SpaceId> spaceID;
    std::string name;
    bool isCurrent = false;
    std::int64_t windowCount = 0;

    /// "Work, current, 1 window".
    std::string accessibilityLabel() const;
    /// The content decorated; unchanged when not active or without a Space id.
    ViewNode apply(ViewNode content, const AccentColor& accent) const;
};

}  // namespace kestrune
