#pragma once

#include "KestruneRules/Tokens/RawToken.hpp"

namespace kestrune {

/// What the chord + scroll gesture does over a strip: step focus between
/// windows, or smooth-scroll the strip.
enum class ChordScrollAction { navigate, pan };

template <>
struct RawTokenSpelling<ChordScrollAction> {
    static constexpr std::array<std::string_view, 2> words{"navigate", "pan"};
};

}  // namespace kestrune
