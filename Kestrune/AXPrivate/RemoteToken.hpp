#pragma once

// The remote token of an Accessibility element: 20 bytes, little-endian: the
// process id, a zero word, the four-character code 'coco' and the element id.

#include "Platform/Host/Identifiers.hpp"

#include <array>
#include <cstdint>

namespace kestrune {

using RemoteToken = std::array<std::uint8_t, 20>;

RemoteToken remoteToken(Pid pid, std::uint64_t elementId);

}  // namespace kestrune
