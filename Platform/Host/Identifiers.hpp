#pragma once

// The platform's plain identifiers, shared by every facade.

#include <cstdint>

namespace kestrune {

/// A process id.
using Pid = std::int32_t;
/// A window-server window number.
using WindowNumber = std::uint32_t;
/// A display number (CGDirectDisplayID, "NSScreenNumber").
using DisplayId = std::uint32_t;
/// A Space id (the whole unsigned range is valid; 0 means none).
using SpaceId = std::uint64_t;

}  // namespace kestrune
