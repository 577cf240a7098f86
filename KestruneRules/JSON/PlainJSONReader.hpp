#pragma once

// A quick reader for the plain JSON most control requests and stored records
// are: objects, arrays, ASCII strings without escapes, integers of at most 18
// digits, true, false and null, nested a few levels. It declines (nullopt) at
// the first thing outside that, or anything wrong, and the general parser then
// reads the whole text; so whatever it accepts it reads exactly as that parser
// would, and it never decides an error.

#include <optional>
#include <string_view>

#include "KestruneRules/JSON/JSONValue.hpp"

namespace kestrune {

std::optional<JSONValue> readPlainJSON(std::string_view text);

}  // namespace kestrune
