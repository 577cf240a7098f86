#pragma once

// Which contiguous run of the minimap header's app icons is shown around the
// focused one, with lane dividers and an overflow mark.

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

namespace kestrune {

struct MinimapIconRow {
    struct Fit {
        /// The indices of the icons to draw, [first, second).
        std::pair<std::int64_t, std::int64_t> visible;
        /// Draw the overflow mark after them.
        bool showsOverflow = false;
        friend bool operator==(const Fit&, const Fit&) = default;
    };

    /// Every icon when they all fit with their dividers; else the widest
    /// window of icons centred on the focused one (from the first without a
    /// focus) that fits with the overflow mark in one more slot; else the
    /// focused icon alone. `laneStarts` are the icons a divider of
    /// `dividerWidth` precedes, each with its own gap; a divider before the
    /// first shown icon is not drawn. A focus outside the row is clamped.
    static Fit fit(std::int64_t count, std::optional<std::int64_t> focused, double available, double slot, double gap,
                   const std::set<std::int64_t>& laneStarts, double dividerWidth);
};

}  // namespace kestrune
