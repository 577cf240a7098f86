#pragma once

// The per-display groups of the system overview (Mission Control or App
// Exposé) as read from its accessibility tree, and whether that overview has
// finished appearing on a display (and, for Mission Control, for a desktop).

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

struct OverviewReadiness {
    enum class Kind { missionControl, appExpose };
    struct Child {
        std::string role;
        std::string identifier;
        friend bool operator==(const Child&, const Child&) = default;
    };
    struct Group {
        Kind kind = Kind::missionControl;
        /// Top-left coordinates.
        Rect frame;
        /// None when the group's children could not be read.
        std::optional<std::vector<Child>> children;
        friend bool operator==(const Group&, const Group&) = default;
    };

    /// A group of the expected kind (either, when none is expected) within 2 pt
    /// of the display frame shows a button with an identifier, one that ends in
    /// ".space." and the Space id for Mission Control. App Exposé groups need not
    /// cover the display: when no group does, groups that are all App Exposé's are ready.
    static bool isReady(std::span<const Group> groups, const Rect& displayFrame, std::uint64_t spaceID,
                        std::optional<Kind> expecting);
};

}  // namespace kestrune
