#pragma once

// The tag a Settings picker's option is chosen by: the enumeration's value
// itself, so a selection binding converts back with one cast.

#include <cstdint>
#include <type_traits>

namespace kestrune {

template <class E>
    requires std::is_enum_v<E>
constexpr std::int64_t settingsOptionTag(E value) {
    return static_cast<std::int64_t>(value);
}

}  // namespace kestrune
