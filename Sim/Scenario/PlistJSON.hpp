#pragma once

// Property-list values written as JSON, as scenarios and fault values hold
// them. true/false, strings, arrays and objects are themselves; a whole number
// is a signed integer when it fits, else an unsigned 64-bit one (read exactly),
// and anything beyond is refused; a number with a fraction is a real. Tags give
// the other kinds: {"$data": "<Base64>"}, {"$date": "2024-05-01T12:30:00Z"} and
// {"$real": 2} (a real that is whole). null has no property-list kind.

#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/Support/Result.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Sim/Scenario/JSONPath.hpp"

#include <string>
#include <string_view>

namespace kestrune::sim {

/// `path` names `json` in its document, for the error.
Result<PlistValue, PathError> plistFromJSON(const JSONValue& json, std::string_view path);

/// One line in the same form (unsigned integers and reals exact; a real that
/// is whole or not finite is tagged). Strings are escaped as `quotedText` does.
std::string plistText(const PlistValue& value);

}  // namespace kestrune::sim
