#pragma once

// JSONValue: an untyped JSON value (a configuration setting, a control-protocol
// payload) with seven cases. It is a plain value: copies are independent and
// nothing changes a value in place; build a new one instead.
//
// Equality is by case and payload: an int never equals a double (int 1 != double
// 1.0); doubles compare as IEEE numbers (NaN != NaN, 0 == -0); strings and object
// keys compare by Unicode canonical equivalence ("é" precomposed equals "e" +
// combining acute); objects ignore member order.
//
// Text form: WireCoder::decode / WireCoder::encode (WireCoder.hpp).

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune {

class JSONValue;

using JSONArray = std::vector<JSONValue>;
/// Members by key, kept in ascending byte order of the UTF-8 keys (the order
/// the encoder writes them in).
using JSONObject = std::map<std::string, JSONValue, std::less<>>;

class JSONValue {
public:
    enum class Kind { Bool, Int, Double, String, Array, Object, Null };

    JSONValue() = default;  // null
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : storage_(value) {}
    /// Any integer type. An unsigned value above the signed 64-bit range becomes
    /// the nearest double, as it would when read from text, and keeps its exact
    /// value for unsignedWholeValue and the encoder.
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    JSONValue(I value) : storage_(std::in_place_index<1>, static_cast<std::int64_t>(value)) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                storage_ = Number{static_cast<double>(value), Number::Digits::wholeUnsigned, value};
        }
    }
    JSONValue(double value) : storage_(Number{value}) {}
    /// A double read from text whose exact value is no 64-bit integer, signed or
    /// unsigned (2^53 + 0.5, -2^63 - 1, 2^64): no integer field takes it, even
    /// where the nearest double is whole. In every other respect a plain double.
    static JSONValue nonInteger(double value);
    JSONValue(std::string value) : storage_(std::move(value)) {}
    JSONValue(std::string_view value) : storage_(std::string(value)) {}
    JSONValue(const char* value) : storage_(std::string(value)) {}
    JSONValue(JSONArray value) : storage_(std::move(value)) {}
    JSONValue(JSONObject value) : storage_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Typed accessors: present only for the cases named, absent otherwise.
    // None of them reads numbers out of text.

    std::optional<bool> boolValue() const;
    /// Only the int case; a double is absent even when it is whole.
    std::optional<std::int64_t> intValue() const;
    /// A double, or an int converted to the nearest double.
    std::optional<double> doubleValue() const;
    std::optional<std::string> stringValue() const;
    /// An array of strings only (empty array: empty list).
    std::optional<std::vector<std::string>> stringArrayValue() const;
    /// An array of numbers only, each as a double (empty array: empty list).
    std::optional<std::vector<double>> doubleArrayValue() const;
    /// An array of exactly two numbers, as doubles.
    std::optional<std::array<double, 2>> doublePairValue() const;

    // For typed integer fields, which must never take a rounded value: the exact
    // whole number this value holds within the type's range. An int; or a double
    // read from text by its digits (18446744073709551615 is exact, 2^53 + 0.5 is
    // absent though its nearest double is whole); or a double built in code by
    // its value.
    std::optional<std::int64_t> signedWholeValue() const;
    std::optional<std::uint64_t> unsignedWholeValue() const;

    // Borrowing access, without copies: null when the value is of another case.
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const JSONArray* asArray() const { return std::get_if<JSONArray>(&storage_); }
    const JSONObject* asObject() const { return std::get_if<JSONObject>(&storage_); }
    /// The member under exactly this key, or null when there is none or this is
    /// not an object.
    const JSONValue* find(std::string_view key) const;

    friend bool operator==(const JSONValue& a, const JSONValue& b);

private:
    // The double case. A double alone cannot tell 2^63 + 1 from 2^63, nor 2^53 + 0.5
    // from 2^53, so a number that came with digits keeps what they said. Only
    // `value` takes part in equality.
    struct Number {
        enum class Digits : std::uint8_t {
            none,           // built from a double: judged by its value
            wholeUnsigned,  // a whole number above the signed range: `exact`
            nonInteger,     // not a whole number within 64 bits
        };
        double value = 0;
        Digits digits = Digits::none;
        std::uint64_t exact = 0;
    };

    // Index order matches Kind.
    std::variant<bool, std::int64_t, Number, std::string, JSONArray, JSONObject, std::monostate> storage_{
        std::monostate{}};
};

std::string_view toString(JSONValue::Kind kind);

/// Canonical equivalence of two UTF-8 texts (the equality of JSON strings).
bool canonicallyEquivalent(std::string_view a, std::string_view b);

}  // namespace kestrune
