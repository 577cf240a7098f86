#pragma once

#include "KestruneRules/Tokens/RawToken.hpp"

namespace kestrune {

/// The edge of a desktop's stack of strips at which a returning Smart Strip's
/// lane is inserted.
enum class ReturnPosition { bottom, top };

template <>
struct RawTokenSpelling<ReturnPosition> {
    static constexpr std::array<std::string_view, 2> words{"bottom", "top"};
};

}  // namespace kestrune
