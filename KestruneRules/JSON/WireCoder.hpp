#pragma once

// WireCoder: the one place where the control protocol's JSON text is read and
// written. Stateless; every call stands alone and may run on any thread.
//
// Decoding (text -> JSONValue), per element:
//   null -> Null; true/false -> Bool (numbers never read as Booleans);
//   a number whose exact value is whole and within signed 64 bits -> Int, however
//   it is spelled (2, 2.0, 2e0, 20e-1); any other finite number -> the nearest
//   Double (2.5, 9223372036854775808), which also keeps, for typed integer
//   fields, the exact value of a whole number up to 18446744073709551615 or the
//   fact that the number is no such whole number; a number too large for a finite double
//   (1e400) makes the document fail with "unrepresentable JSON value";
//   strings -> String; arrays and objects element by element (a repeated key:
//   the last member wins).
//   Refused: anything that is not one JSON text (trailing garbage, comments,
//   invalid UTF-8) and nesting deeper than maxDepth arrays/objects.
//
// Encoding (JSONValue -> text): compact (one line, no spaces), object members in
// ascending key order, "/" never escaped, only the quotation mark, the reverse
// solidus and control characters escaped (as \n, \t, ... or \u00XX); invalid
// UTF-8 in a text is written as U+FFFD so the output is always valid JSON.
// A double is written as the shortest text that reads back as the same double,
// and a whole double like an integer (2.0 is written 2, and so reads back as
// Int); a whole number from 2^63 to 2^64 - 1 is written as its exact digits
// (JSONValue::unsignedWholeValue). A NaN or an infinity fails with an
// invalidValue error.
//
// Dates are whole-second UTC instants in the internet form of ISO 8601:
// "2024-05-01T12:30:00Z". Reading also accepts a "+hh:mm"/"-hh:mm" offset
// instead of "Z"; text without a zone, a date alone or a fraction of a second
// is refused.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

namespace kestrune {

struct WireCoder {
    static constexpr int maxDepth = 512;

    static JSONResult<JSONValue> decode(std::string_view text);
    /// The general parser alone, which decode leaves every text to that is not
    /// plain (PlainJSONReader.hpp); the same value or error for any text.
    static JSONResult<JSONValue> parse(std::string_view text);
    static JSONResult<std::string> encode(const JSONValue& value);

    static std::string formatDate(std::chrono::sys_seconds date);
    /// Drops any fraction of a second.
    static std::string formatDate(std::chrono::system_clock::time_point date);
    static std::optional<std::chrono::sys_seconds> parseDate(std::string_view text);
};

}  // namespace kestrune
