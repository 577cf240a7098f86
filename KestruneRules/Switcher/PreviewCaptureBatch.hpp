#pragma once

// Which windows of a batch of previews still need a capture.

#include <cstdint>
#include <set>
#include <vector>

namespace kestrune {

struct PreviewCaptureBatch {
    /// The candidates neither in flight nor fresh, in their order, each once.
    static std::vector<std::uint32_t> toCapture(const std::vector<std::uint32_t>& candidates,
                                                const std::set<std::uint32_t>& inFlight,
                                                const std::set<std::uint32_t>& fresh);
};

}  // namespace kestrune
