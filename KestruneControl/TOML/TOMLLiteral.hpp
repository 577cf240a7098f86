#pragma once

// TOML text of a value for the commented starter template. Unlike the values
// of config.toml itself (ConfigDocument::literal): a string escapes only tab,
// line feed, carriage return, double quote and backslash; object keys are
// never quoted; null is the marker "(unset)", which only ever stands in a
// commented-out line.

#include "KestruneRules/JSON/JSONValue.hpp"

#include <string>
#include <string_view>

namespace kestrune {

struct TOMLLiteral {
    static std::string render(const JSONValue& value);
};

/// How strings, keys and null are spelled; the rest of a value's TOML text is
/// the same everywhere.
struct TOMLSpelling {
    std::string (*string)(std::string_view text);
    std::string (*key)(std::string_view key);
    std::string_view null;
};

/// A value as inline TOML: arrays as "[a, b]", objects as "{ k = v }".
std::string tomlInlineText(const JSONValue& value, const TOMLSpelling& spelling);

/// The shortest decimal text that reads back as the same double, always with a
/// fraction or an exponent: 12 -> "12.0", 0.0001 -> "0.0001", 0.00001 ->
/// "1e-05"; exponent form below 1e-4 and from 1e16; "inf", "-inf", "nan".
std::string tomlDoubleText(double value);

}  // namespace kestrune
