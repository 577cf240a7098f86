#pragma once

// A display offered as the destination when a window is sent to another display.

#include <cstdint>
#include <string>

namespace kestrune {

struct MinimapDisplayTarget {
    /// The display's UUID.
    std::string id;
    /// 1-based position in the display list.
    std::int64_t index = 0;
    /// The screen's localized name.
    std::string name;
    /// The display of this minimap.
    bool isCurrent = false;
    friend bool operator==(const MinimapDisplayTarget&, const MinimapDisplayTarget&) = default;
};

}  // namespace kestrune
