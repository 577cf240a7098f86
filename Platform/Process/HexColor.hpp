#pragma once

// Colour text of the configuration ("#RRGGBB", "#RRGGBBAA", "#RGB") and back.

#include "Platform/Process/AccentColor.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct HexColor {
    /// Trims white space, drops one leading "#", doubles three digits; then six
    /// (alpha 1) or eight (alpha last) hexadecimal digits; else nothing.
    static std::optional<SRGBColor> parse(std::string_view text);
    /// "#RRGGBB" in upper case, or "#RRGGBBAA" when alpha rounds below 255;
    /// "#000000" for a colour with a component that is not a number.
    static std::string text(const SRGBColor& color);
};

}  // namespace kestrune
