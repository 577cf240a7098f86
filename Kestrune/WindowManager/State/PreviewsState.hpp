#pragma once

// Previews and capture, and the desktop descriptions other features read.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct PreviewsState {
    /// An older leave sweep gives up.
    std::int64_t leaveSweepEpoch = 0;
    /// The leave sweeps started, cancelled with the manager.
    std::vector<Task<>> leaveSweeps;
    std::optional<Task<>> appearanceRecapture;
    /// A multi-line summary per desktop (automatic naming writes it).
    std::map<SpaceId, std::string> desktopSummaries;
};

}  // namespace kestrune
