#pragma once

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>
#include <vector>

namespace kestrune {

/// The display whose full frame overlaps `rect` most, the first one on ties;
/// none when no display overlaps it.
std::optional<DisplayInfo> displayWithLargestOverlap(const std::vector<DisplayInfo>& displays, const Rect& rect);

}  // namespace kestrune
