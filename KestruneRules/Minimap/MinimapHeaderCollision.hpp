#pragma once

// Whether the minimap header's title may be shown beside its other parts:
// the pills and the icon row lie to the left of the title, the chip groups
// anywhere.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>
#include <span>

namespace kestrune {

struct MinimapHeaderCollision {
    /// The clearance kept on either side of the title.
    static constexpr double titleClearance = 12;

    /// True: show the title. Never during a drag or without a non-empty
    /// title; not when the pills or the icons reach the title grown by the
    /// clearance (their maximum x against its minimum x), nor when a chip
    /// group overlaps it.
    static bool resolve(const std::optional<Rect>& title, const std::optional<Rect>& pills,
                        const std::optional<Rect>& icons, std::span<const Rect> chipGroups, bool dragActive);
};

}  // namespace kestrune
