#pragma once

#include "KestruneRules/Tokens/RawToken.hpp"

namespace kestrune {

/// What stays lit with a spotlight: the window alone, or every window of its
/// application on the same desktop.
enum class LimelightHighlight { window, app };

template <>
struct RawTokenSpelling<LimelightHighlight> {
    static constexpr std::array<std::string_view, 2> words{"window", "app"};
};

}  // namespace kestrune
