#pragma once

// Where a window dragged with the chord lands: beside another window in the strip,
// or in its stack above or below it.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/Axis.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kestrune {

struct ChordDropZone {
    struct Candidate {
        std::uint32_t id = 0;
        Rect rect;
        /// The window lies in the dragged window's lane.
        bool sameLane = false;
        friend bool operator==(const Candidate&, const Candidate&) = default;
    };

    /// Into the window's stack, above or below it.
    struct Stack {
        std::uint32_t id = 0;
        bool above = false;
        friend bool operator==(const Stack&, const Stack&) = default;
    };

    /// Into the strip beside the window, after or before it.
    struct Strip {
        std::uint32_t id = 0;
        bool after = false;
        friend bool operator==(const Strip&, const Strip&) = default;
    };

    using Outcome = std::variant<Stack, Strip>;

    struct Hit {
        Outcome outcome;
        bool sameLane = false;
        friend bool operator==(const Hit&, const Hit&) = default;
    };

    /// Depth of the zone at each main edge: 20 % of the extent within 48…120, at most a third.
    static double edgeExtent(double main);
    /// Depth of the band at each cross edge: 20 % of the extent.
    static double bandExtent(double cross);
    /// The first candidate holding the pointer decides; its middle is no drop.
    static std::optional<Hit> resolve(Point pointer, std::span<const Candidate> candidates, std::uint32_t dragged,
                                      Axis axis);
    /// The insertion index in the strip's window order without the dragged window.
    static std::optional<std::size_t> stripSlot(std::uint32_t beside, bool after,
                                                const std::vector<std::vector<std::uint32_t>>& columns,
                                                std::uint32_t dragged);
};

}  // namespace kestrune
