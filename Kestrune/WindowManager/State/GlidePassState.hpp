#pragma once

// The diagnostic bracket around layout applies that says why nothing glided.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrune {

struct GlidePassState {
    std::int64_t glidePassDepth = 0;
    std::vector<std::string> glidePassReasons;
    /// Windows tile placement moved directly, without a glide.
    std::int64_t glidePassMoved = 0;
    std::uint64_t glidePassBaseline = 0;
    /// The strip offsets last recorded for each canvas.
    std::map<SpaceKey, std::vector<double>> glidePassOffsets;
};

}  // namespace kestrune
