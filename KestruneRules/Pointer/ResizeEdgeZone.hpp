#pragma once

// Where a tiled window can be grabbed by one of its main-axis edges.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/Axis.hpp"

#include <optional>
#include <span>

namespace kestrune {

struct ResizeEdgeZone {
    /// The zone reaches this far into the window.
    static constexpr double inside = 10;
    /// And at most this far out of it, less where a neighbour is nearer.
    static constexpr double outside = 12;

    /// The hit rectangle of the leading (smaller main coordinate) or trailing
    /// edge of `window`. `display` is the part of the window shown where it
    /// differs from `window` (it gives the zone's cross extent); the zone is
    /// kept inside `visible` and away from every neighbour: absent when it
    /// would be empty or overlap one.
    static std::optional<Rect> mainEdge(const Rect& window, const std::optional<Rect>& display, Axis axis,
                                        bool leading, const Rect& visible, std::span<const Rect> neighbors);
};

}  // namespace kestrune
