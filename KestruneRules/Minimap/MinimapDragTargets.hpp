#pragma once

// The desktops of other displays offered as drop targets while a window is
// dragged over a minimap.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

struct MinimapDragTargets {
    /// One display's desktops.
    struct Group {
        struct Desktop {
            std::uint64_t spaceID = 0;
            std::int64_t number = 0;
            std::int64_t windowCount = 0;
            bool isCurrentOnItsDisplay = false;
            friend bool operator==(const Desktop&, const Desktop&) = default;
        };
        std::string displayUUID;
        std::int64_t index = 0;
        std::string name;
        std::vector<Desktop> desktops;
        friend bool operator==(const Group&, const Group&) = default;
    };
};

}  // namespace kestrune
