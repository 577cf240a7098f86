#pragma once

// The placement counters of one host-all pass, process-wide (in the context).

#include <cstdint>

namespace kestrune {

struct HostAllCounters {
    /// Placements that wrote the window's native frame through Accessibility.
    std::int64_t fullPath = 0;
    /// Placements that changed the container's translation only.
    std::int64_t transformOnly = 0;
    /// Native writes of a new host, of an existing host not admitted, of an
    /// admitted host whose size changed, and of one whose origin alone did.
    std::int64_t fresh = 0;
    std::int64_t released = 0;
    std::int64_t sized = 0;
    std::int64_t origined = 0;
    friend bool operator==(const HostAllCounters&, const HostAllCounters&) = default;
};

}  // namespace kestrune
