#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kestrune {

/// The window server's current-space-changed notification.
struct CurrentSpaceChange {
    /// The connection notification type that carries this payload.
    static constexpr std::uint32_t code = 1329;

    std::uint64_t space = 0;
    bool becameCurrent = false;

    /// Bytes 0-7: the space id, little-endian; byte 8: the flag (non-zero is
    /// true); the rest is ignored. Fewer than 9 bytes (0 and 8 included) give
    /// nothing.
    static std::optional<CurrentSpaceChange> decode(std::span<const std::uint8_t> payload);

    friend bool operator==(const CurrentSpaceChange&, const CurrentSpaceChange&) = default;
};

}  // namespace kestrune
