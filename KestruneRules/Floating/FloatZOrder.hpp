#pragma once

// Whether a tiled window has come in front of a float, and in which order to
// raise the floats so that they stand above the strip again without changing
// their order among themselves.

#include <cstdint>
#include <set>
#include <span>
#include <vector>

namespace kestrune {

struct FloatZOrder {
    /// `frontToBack`: window numbers, front first. Empty unless some tiled
    /// window stands in front of some float; otherwise every float of the
    /// list, back-most first. An id in both sets counts as a float.
    static std::vector<std::uint32_t> raisePlan(std::span<const std::uint32_t> frontToBack,
                                                const std::set<std::uint32_t>& floats,
                                                const std::set<std::uint32_t>& tiled);
};

}  // namespace kestrune
