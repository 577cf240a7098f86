#pragma once

// Pure rules of the chord + scroll gesture. So far only the extra zoom
// modifier, which the configuration stores.

#include "KestruneRules/Tokens/RawToken.hpp"

namespace kestrune {

struct ChordScroll {
    /// The extra modifier that turns the chord into the zoom chord
    /// (overview zoom and Quick Jump).
    enum class ZoomModifier { shift, control, command };
};

template <>
struct RawTokenSpelling<ChordScroll::ZoomModifier> {
    static constexpr std::array<std::string_view, 3> words{"shift", "control", "command"};
};

}  // namespace kestrune
