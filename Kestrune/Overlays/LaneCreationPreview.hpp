#pragma once

// The cue a window drag shows where releasing would add a strip: a thin
// accent line across the drop place, interrupted by "+ Add Strip". It never
// takes a click or a drop.

#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

struct LaneCreationCue {
    /// The cue `width` wide as node `id`, in the accent colour.
    ViewNode build(const std::string& id, double width, ViewColor accent) const;

    static constexpr const char* text = "+ Add Strip";
    static constexpr const char* accessibilityLabel = "Release to add a strip";
    static constexpr const char* accessibilityIdentifier = "lane-creation-allowed";
};

}  // namespace kestrune
