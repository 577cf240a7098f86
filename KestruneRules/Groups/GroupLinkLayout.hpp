#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

/// The chrome of grouped windows: an outline around each run of a group's
/// tiles that stand side by side, and link shapes between members that follow
/// each other in the group's chain, across the end of one lane and the start
/// of the next too.
struct GroupLinkLayout {
    struct Tile {
        uint32_t id = 0;
        Rect frame;
        /// Absent for a window in no group.
        std::optional<WindowGroups::Member> member;
        std::optional<WindowGroups::Location> location;
        friend bool operator==(const Tile&, const Tile&) = default;
    };

    struct Outline {
        /// The union of the run's tiles, grown by 1 point on every side.
        Rect frame;
        /// The run starts its row and the group continues from the previous row.
        bool openLeading = false;
        /// The run ends its row and the group continues on the next row.
        bool openTrailing = false;
        friend bool operator==(const Outline&, const Outline&) = default;
    };

    struct Link {
        WindowGroups::Boundary boundary;
        Rect frame;
        friend bool operator==(const Link&, const Link&) = default;
    };

    struct Plan {
        std::vector<Outline> outlines;
        std::vector<Link> links;
        friend bool operator==(const Plan&, const Plan&) = default;
    };

    /// `tiles` in strip order, lane by lane; `vertical` when the strips run vertically.
    static Plan plan(const std::vector<Tile>& tiles, bool vertical);
};

}  // namespace kestrune
