#pragma once

// The placement counters of one host-all pass, process-wide (in the context).

#include <cstdint>

namespace kestrune {

struct HostAllCounters {
    /// Placements that wrote the window's native frame through Accessibility.
    std::int64_t fullPath = 0;
    friend bool operator==(const HostAllCounters&, const HostAllCounters&) = default;
};

}  // namespace kestrune
