#pragma once

// Previews, capture and desktop naming.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct PreviewsState {
    struct HarvestInput {
        std::int64_t signature = 0;
        double at = 0;
        bool explicit_ = false;
        friend bool operator==(const HarvestInput&, const HarvestInput&) = default;
    };

    /// An older leave sweep gives up.
    std::int64_t leaveSweepEpoch = 0;
    /// The leave sweeps started, cancelled with the manager.
    std::vector<Task<>> leaveSweeps;
    std::optional<Task<>> appearanceRecapture;
    std::map<SpaceId, std::int64_t> lastAutoNameSignature;
    std::map<SpaceId, Task<>> autoNameHarvestTasks;
    std::map<SpaceId, HarvestInput> autoNameHarvestInputs;
    std::map<std::string, std::string> appCategoryUTICache;
    /// The project each desktop was last named after.
    std::map<SpaceId, std::string> desktopProject;
    /// A multi-line summary per desktop.
    std::map<SpaceId, std::string> desktopSummaries;
};

}  // namespace kestrune
