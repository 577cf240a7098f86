#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kestrune {

/// How a strip's scroll offset follows the focused column.
enum class CenteringMode { alwaysCenter, fillToEdges, edgePacked };

inline constexpr std::array<CenteringMode, 3> allCenteringModes{
    CenteringMode::alwaysCenter, CenteringMode::fillToEdges, CenteringMode::edgePacked};

/// The raw text ("alwaysCenter", "fillToEdges", "edgePacked").
std::string_view toString(CenteringMode mode);
/// Exactly one of the three raw texts, case-sensitive; absent otherwise.
std::optional<CenteringMode> parseCenteringMode(std::string_view text);
/// The following mode, wrapping from the last to the first.
CenteringMode next(CenteringMode mode);

}  // namespace kestrune
