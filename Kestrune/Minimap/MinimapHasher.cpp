/*
 * Folds values byte by byte into one running state, so the order of feeding counts.
 */
#include "Kestrune/Minimap/MinimapHasher.hpp"

#include <cstring>

namespace kestrune {

void MinimapHasher::bytes(const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        state_ ^= at[i];
        state_ *= 1099511628211ULL;
    }
}

void MinimapHasher::number(double value) {
    // −0 and +0 draw alike.
    if (value == 0) value = 0;
    std::uint64_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    unsignedInteger(pattern);
}

void MinimapHasher::text(std::string_view value) {
    // The length keeps neighbours apart: "ab", "c" and "a", "bc" would otherwise feed the same
    // bytes.
    unsignedInteger(value.size());
    bytes(value.data(), value.size());
}

}  // namespace kestrune
