/*
 * Builds inline TOML text from a JSON value by recursion, taking the spelling of strings, keys and
 * null from the caller's TOMLSpelling. TOMLLiteral::render supplies the template's spelling, whose
 * two functions are private here; booleans and numbers come out alike for every caller. No state
 * is kept between calls.
 */
#include "KestruneControl/TOML/TOMLLiteral.hpp"

#include <charconv>
#include <cmath>

namespace kestrune {

std::string tomlDoubleText(double value) {
    // NaN must leave early: it fails both range comparisons below, so it would take the fixed form
    // and get ".0" appended.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const double magnitude = std::fabs(value);
    // Zero is kept out of the exponent form: 0 gives "0.0" and -0.0 gives "-0.0", while 1e16 gives
    // "1e+16".
    const bool exponent = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    char buffer[64];
    // The error code is not read because 64 bytes suffice: at most 17 significant digits plus
    // sign, point and leading zeros or exponent.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // Exponent text stays as it is, since "1e+16.0" would not be TOML.
    if (!exponent && text.find('.') == std::string::npos) text += ".0";
    return text;
}

// The same spelling goes down to every nested value, so a null inside an array or object is
// spelled like one at the top. An object with a = [1, 2.0] becomes "{ a = [1, 2.0] }".
std::string tomlInlineText(const JSONValue& value, const TOMLSpelling& spelling) {
    switch (value.kind()) {
        case JSONValue::Kind::Bool:
            return *value.boolValue() ? "true" : "false";
        case JSONValue::Kind::Int:
            return std::to_string(*value.intValue());
        case JSONValue::Kind::Double:
            return tomlDoubleText(*value.doubleValue());
        case JSONValue::Kind::String:
            return spelling.string(*value.asString());
        case JSONValue::Kind::Array: {
            std::string out = "[";
            bool first = true;
            for (const JSONValue& element : *value.asArray()) {
                if (!first) out += ", ";
                first = false;
                out += tomlInlineText(element, spelling);
            }
            return out + "]";
        }
        case JSONValue::Kind::Object: {
            std::string out = "{ ";
            bool first = true;
            for (const auto& [key, member] : *value.asObject()) {
                if (!first) out += ", ";
                first = false;
                out += spelling.key(key) + " = " + tomlInlineText(member, spelling);
            }
            return out + " }";
        }
        case JSONValue::Kind::Null:
            break;
    }
    return std::string(spelling.null);
}

namespace {

std::string templateString(std::string_view text) {
    std::string out = "\"";
    // One pass over the input, so a backslash added by an escape is not escaped again. Bytes of
    // multi-byte UTF-8 characters reach the default case unchanged.
    for (char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

std::string bareKey(std::string_view key) { return std::string(key); }

}  // namespace

std::string TOMLLiteral::render(const JSONValue& value) {
    return tomlInlineText(value, {templateString, bareKey, "(unset)"});
}

}  // namespace kestrune
