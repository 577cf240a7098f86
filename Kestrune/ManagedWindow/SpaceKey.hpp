#pragma once

// The key of one desktop on one display.

#include "Platform/Host/Identifiers.hpp"

#include <compare>
#include <cstddef>
#include <functional>
#include <string>

namespace kestrune {

struct SpaceKey {
    std::string displayUUID;
    SpaceId spaceID = 0;

    /// "<display UUID>:<Space id>", the form logs and stored records use.
    std::string text() const { return displayUUID + ":" + std::to_string(spaceID); }

    friend bool operator==(const SpaceKey&, const SpaceKey&) = default;
    /// By display, then Space, so ordered maps group a display's desktops.
    friend std::strong_ordering operator<=>(const SpaceKey&, const SpaceKey&) = default;
};

}  // namespace kestrune

template <>
struct std::hash<kestrune::SpaceKey> {
    /// The string, then the id, folded in that order.
    std::size_t operator()(const kestrune::SpaceKey& key) const noexcept {
        std::size_t seed = std::hash<std::string>{}(key.displayUUID);
        seed ^= std::hash<kestrune::SpaceId>{}(key.spaceID) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};
