#pragma once

// Text for the World's one-line records (journal entries, describe() lines,
// error paths): whatever a title or a value holds, it never breaks a line.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune::sim {

/// `text` in double quotes. The quote and the backslash are escaped; so are
/// control characters, DEL and the Unicode line and paragraph separators
/// (U+0085, U+2028, U+2029) as \n, \t or \uXXXX, and bytes that are not UTF-8
/// as \xNN.
std::string quotedText(std::string_view text);

/// The shortest text that reads back as the same double ("2", "0.25", "-1e+300");
/// "inf", "-inf" and "nan" for the non-finite ones.
std::string numberText(double value);

/// A four-character code, most significant byte first.
std::string signatureText(std::uint32_t signature);

/// A frame as "x,y wxh", each number as numberText writes it.
std::string rectText(const Rect& rect);

}  // namespace kestrune::sim
