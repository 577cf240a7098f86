#pragma once

// Prewarming of containers.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <map>
#include <optional>

namespace kestrune {

struct PrewarmState {
    std::optional<WorkItem> prewarmWork;
    double prewarmNextAllowed = 0;
    std::map<Pid, std::uint64_t> prewarmCursor;
    std::map<WindowNumber, double> prewarmSkip;
};

}  // namespace kestrune
