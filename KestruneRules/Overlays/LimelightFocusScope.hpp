#pragma once

#include "KestruneRules/Tokens/RawToken.hpp"

namespace kestrune {

/// One spotlight for every display (the focused window), or one kept per
/// display: the window last focused on the desktop it shows.
enum class LimelightFocusScope { global, perMonitor };

template <>
struct RawTokenSpelling<LimelightFocusScope> {
    static constexpr std::array<std::string_view, 2> words{"global", "per-monitor"};
};

}  // namespace kestrune
