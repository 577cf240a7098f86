#pragma once

// Which floats stand in front of the limelight's dim sheet and so escape its
// dimming: each needs a scrim of its own.

#include <cstdint>
#include <set>
#include <span>
#include <vector>

namespace kestrune {

struct FloatOcclusion {
    /// The floats in front of the first `sheetID` of `frontToBack` that are
    /// not highlighted, front first; empty when the sheet is missing or
    /// nothing stands in front of it.
    static std::vector<std::uint32_t> dimOverlayPlan(std::span<const std::uint32_t> frontToBack,
                                                     const std::set<std::uint32_t>& floats,
                                                     const std::set<std::uint32_t>& highlighted,
                                                     std::uint32_t sheetID);
};

}  // namespace kestrune
