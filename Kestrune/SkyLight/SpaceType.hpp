#pragma once

#include <cstdint>
#include <optional>

namespace kestrune {

/// The kinds of Space the program tells apart, by the window server's raw type.
enum class SpaceType : std::int32_t {
    user = 0,
    system = 2,
    fullscreen = 4,
};

/// A kind only for 0, 2 and 4; every other number (1, 3, negatives, 7) is none.
constexpr std::optional<SpaceType> spaceTypeFromRaw(std::int32_t raw) {
    switch (raw) {
        case 0: return SpaceType::user;
        case 2: return SpaceType::system;
        case 4: return SpaceType::fullscreen;
        default: return std::nullopt;
    }
}

}  // namespace kestrune
