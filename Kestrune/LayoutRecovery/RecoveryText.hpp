#pragma once

// The texts layout recovery writes into its log lines: numbers, rectangles and
// Space lists, the same form everywhere so lines can be compared and grepped.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <span>
#include <string>

namespace kestrune {

/// The shortest text that reads back to the same double, with ".0" when it
/// has neither a point nor an exponent.
std::string recoveryNumberText(double value);
/// "(x, y, width, height)" of the standardized rectangle.
std::string recoveryRectText(const Rect& rect);
/// "x,y,width,height" with no blanks.
std::string recoveryFrameText(const Rect& rect);
/// "[12, 34]"; "[]" when empty.
std::string recoverySpaceListText(std::span<const SpaceId> spaces);

}  // namespace kestrune
