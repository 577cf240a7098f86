#pragma once

// The records of the menu bar's desktop strip: per display, its desktops with
// numbers, window counts, the current one's name and icons, then its native
// full-screen desktops.

#include "KestruneRules/Minimap/AppIconSlots.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MenuBarStrip {
    struct Desktop {
        /// The position on its display, from 1.
        std::int64_t index = 0;
        /// The number shown to the user.
        std::int64_t label = 0;
        bool isCurrent = false;
        /// None when the count is not available.
        std::optional<std::int64_t> windowCount;
        std::optional<std::string> name;
        std::optional<std::uint64_t> spaceID;
        std::optional<AppIconSlots> slots;
        friend bool operator==(const Desktop&, const Desktop&) = default;
    };

    struct Fullscreen {
        std::uint64_t spaceID = 0;
        /// The applications shown full screen there; nameless ones left out.
        std::vector<std::string> appNames;
        /// Every application's process id.
        std::vector<std::int32_t> pids;
        bool isCurrent = false;
        friend bool operator==(const Fullscreen&, const Fullscreen&) = default;
    };

    /// One display.
    struct Segment {
        std::string displayUUID;
        std::vector<Desktop> desktops;
        std::vector<Fullscreen> fullscreen;
        friend bool operator==(const Segment&, const Segment&) = default;
    };
};

}  // namespace kestrune
