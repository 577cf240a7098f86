#pragma once

// Keyed JSON coding of the configuration's records with their members in
// coding-key order. JSONValue objects keep their members sorted, so encoding
// writes the text itself, member by member; decoding goes through JSONValue,
// where order does not matter.
//
// A record opts in by specialising KeyedFields with its members in coding-key
// order:
//
//   template <> struct KeyedFields<ZoomSection> {
//       template <class R, class V> static void visit(R& r, V& field) {
//           field("lane-alignment", r.laneAlignment);
//           field("interact", r.interact);
//       }
//   };
//
// Tokens are their word (RawTokenCoding.hpp). Every member is an
// std::optional: absent writes nothing (no key, no null); on reading a missing
// or null member is absent and unknown members are ignored. A wrong type, or a token that is not one of its words, fails the
// whole decoding; a non-finite number fails the encoding. Nothing is
// validated, clamped or defaulted.

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"
#include "KestruneRules/Tokens/RawTokenCoding.hpp"

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

template <class T>
struct KeyedFields;

template <class T>
concept KeyedFieldRecord = requires { sizeof(KeyedFields<T>); };

namespace keyedcoding {

struct Decoder {
    KeyedReader& in;
    template <class T>
    void operator()(std::string_view key, std::optional<T>& field) {
        in.optional(key, field);
    }
};

struct ValueEncoder {
    KeyedWriter& out;
    template <class T>
    void operator()(std::string_view key, const std::optional<T>& field) {
        out.put(key, field);
    }
};

template <class T>
bool writeValue(std::string& out, const T& value, std::optional<JSONError>& error);

struct Encoder {
    std::string& out;
    std::optional<JSONError>& error;
    bool first = true;

    template <class T>
    void operator()(std::string_view key, const std::optional<T>& field) {
        if (error || !field) return;
        if (!first) out += ',';
        first = false;
        out += *WireCoder::encode(JSONValue(key));
        out += ':';
        if (!writeValue(out, *field, error)) error->inMember(key);
    }
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C>
struct IsStringMap<std::map<std::string, T, C>> : std::true_type {};

/// Appends `value` as JSON; on failure records the error and returns false.
template <class T>
bool writeValue(std::string& out, const T& value, std::optional<JSONError>& error) {
    if constexpr (KeyedFieldRecord<T>) {
        out += '{';
        Encoder encoder{out, error};
        KeyedFields<T>::visit(value, encoder);
        out += '}';
        return !error;
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            if (!writeValue(out, value[i], error)) {
                error->atIndex(i);
                return false;
            }
        }
        out += ']';
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value) {
            if (!first) out += ',';
            first = false;
            out += *WireCoder::encode(JSONValue(key));
            out += ':';
            if (!writeValue(out, member, error)) {
                error->inMember(key);
                return false;
            }
        }
        out += '}';
        return true;
    } else {
        auto text = WireCoder::encode(JSONCoding<T>::encode(value));
        if (!text) {
            error = std::move(text).error();
            return false;
        }
        out += *text;
        return true;
    }
}

}  // namespace keyedcoding

/// Records with KeyedFields read through the shared keyed-record rules.
template <KeyedFieldRecord T>
struct JSONCoding<T> {
    static JSONResult<T> decode(const JSONValue& json) {
        KeyedReader in(json);
        T record;
        keyedcoding::Decoder decoder{in};
        KeyedFields<T>::visit(record, decoder);
        return in.finish(std::move(record));
    }
    /// The unordered JSONValue form; encodeKeyed writes the ordered text.
    static JSONValue encode(const T& record) {
        KeyedWriter out;
        keyedcoding::ValueEncoder encoder{out};
        KeyedFields<T>::visit(record, encoder);
        return std::move(out).take();
    }
};

/// The record as one line of JSON, members in coding-key order. Fails on a
/// non-finite number.
template <KeyedFieldRecord T>
JSONResult<std::string> encodeKeyed(const T& record) {
    std::string out;
    std::optional<JSONError> error;
    if (!keyedcoding::writeValue(out, record, error)) return *error;
    return out;
}

/// The record from JSON text; fails as a whole on any bad member.
template <KeyedFieldRecord T>
JSONResult<T> decodeKeyed(std::string_view text) {
    return decodeRecord<T>(text);
}

}  // namespace kestrune
