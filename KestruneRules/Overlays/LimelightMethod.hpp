#pragma once

#include "KestruneRules/Tokens/RawToken.hpp"

namespace kestrune {

/// How the limelight darkens what is not in focus: the window server's
/// brightness of every other window, or panels placed behind the lit window.
enum class LimelightMethod { windows, backdrop };

template <>
struct RawTokenSpelling<LimelightMethod> {
    static constexpr std::array<std::string_view, 2> words{"windows", "backdrop"};
};

}  // namespace kestrune
