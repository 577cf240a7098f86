#pragma once

// The scratchpad pill of a minimap header.

#include <cstdint>

namespace kestrune {

struct MinimapScratchpad {
    /// Windows on the scratchpad.
    std::int64_t windowCount = 0;
    /// The scratchpad is shown now.
    bool isShown = false;
    /// "minimap.hide-scratchpad-when-empty".
    bool hideWhenEmpty = false;
    friend bool operator==(const MinimapScratchpad&, const MinimapScratchpad&) = default;
};

}  // namespace kestrune
