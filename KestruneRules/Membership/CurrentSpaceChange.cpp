/*
 * Decodes a space-change payload, checking its length before reading any byte.
 */
#include "KestruneRules/Membership/CurrentSpaceChange.hpp"

namespace kestrune {

std::optional<CurrentSpaceChange> CurrentSpaceChange::decode(std::span<const std::uint8_t> payload) {
    if (payload.size() < 9) return std::nullopt;
    std::uint64_t space = 0;
    // Byte 0 is shifted in last and ends lowest: 2, 1, then zeros gives 258.
    for (int i = 7; i >= 0; --i) space = (space << 8) | payload[static_cast<std::size_t>(i)];
    return CurrentSpaceChange{space, payload[8] != 0};
}

}  // namespace kestrune
