#pragma once

#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace kestrune {

/// The payload of a window-moved event (806).
struct WindowMovePayload {
    /// The first 4 bytes: the window number in the machine's byte order, which
    /// is little-endian on every Mac the program runs on; the rest is ignored.
    /// Fewer than 4 bytes give nothing.
    static constexpr std::optional<WindowNumber> decode(std::span<const std::uint8_t> payload) {
        if (payload.size() < 4) return std::nullopt;
        return static_cast<WindowNumber>(payload[0]) | static_cast<WindowNumber>(payload[1]) << 8 |
               static_cast<WindowNumber>(payload[2]) << 16 | static_cast<WindowNumber>(payload[3]) << 24;
    }
};

}  // namespace kestrune
