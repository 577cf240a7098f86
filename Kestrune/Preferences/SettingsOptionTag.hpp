#pragma once

// The tag a Settings picker's option is chosen by: the enumeration's value
// itself, so a selection binding converts back with one cast.

#include "Kestrune/Views/ViewBinding.hpp"

#include <cstdint>
#include <type_traits>

namespace kestrune {

template <class E>
    requires std::is_enum_v<E>
constexpr std::int64_t settingsOptionTag(E value) {
    return static_cast<std::int64_t>(value);
}

/// A picker's selection over a binding of the enumeration its options are tagged by.
template <class E>
    requires std::is_enum_v<E>
ViewBinding<std::int64_t> settingsOptionSelection(ViewBinding<E> binding) {
    return {[binding] { return settingsOptionTag(binding.value()); },
            [binding](std::int64_t tag) { binding.write(static_cast<E>(tag)); }};
}

}  // namespace kestrune
