#pragma once

// Accessibility values in the World: made from a scenario's JSON or a
// fault's property-list value, and written as one line for the journal.

#include "KestruneRules/JSON/JSONValue.hpp"
#include "Platform/Accessibility/AXValue.hpp"
#include "Platform/Defaults/PlistValue.hpp"

#include <optional>
#include <string>

namespace kestrune::sim {

/// The value a scenario attribute holds; absent for null (no value).
/// {"x", "y"} is a point and {"width", "height"} a size.
std::optional<AXValue> axValueFromJSON(const JSONValue& json);
/// What the scenario's JSON for `value` is, for an attribute written with it.
std::optional<JSONValue> jsonFromAXValue(const AXValue& value);
/// A fault's answer: as the JSON form, and {"x", "y"} a point or
/// {"width", "height"} a size whose coordinates may also be "inf", "-inf" or
/// "nan" (a faulty application's non-finite frame).
std::optional<AXValue> axValueFromPlist(const PlistValue& value);

/// One line: "\"text\"", "true", "12.5", "(x, y)", "{w, h}", "element(pid, id)", "[...]", "error(-25212)".
std::string axValueText(const AXValue& value);
std::string axElementText(const AXElement& element);

}  // namespace kestrune::sim
