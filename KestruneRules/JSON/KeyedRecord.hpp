#pragma once

// Keyed JSON records: plain structs coded as JSON objects, one member per
// field, keyed by the field's name.
//
// Rules (shared by the control protocol and the stored records):
//  - a required field must be present with a value of its type: a missing member
//    fails the whole record (keyNotFound), a wrong type fails it (typeMismatch);
//  - an optional field (std::optional) is written only when present; on reading
//    a missing member and a null member both mean absent;
//  - members the record does not read are ignored;
//  - signed integers accept whole numbers in range (2.0 reads as 2, 2.5 fails),
//    unsigned ones whole numbers from 0 to their maximum, judged by the number's
//    exact value and never by its nearest double (a 64-bit one reads and writes
//    every value up to 18446744073709551615 exactly); a Boolean only true/false;
//    text only JSON strings; a double any number.
//
// Value forms, by C++ type (JSONCoding<T> below):
//   bool, integers, double           JSON literals and numbers
//   std::string                      a string
//   JSONValue                        as it is
//   Bytes (vector<uint8_t>)          a Base64 string (standard alphabet, padded)
//   Rect                             [[x, y], [width, height]]
//   std::chrono::sys_seconds and
//   system_clock::time_point         a WireCoder date ("2024-05-01T12:30:00Z")
//   std::optional<T>                 null when absent (inside lists and maps)
//   std::vector<T>                   an array, in order
//   std::set<T>                      an array; duplicates read back collapse
//   std::map<std::string, T>         an object
//   std::map<integer, T>             a flat array of key, value, key, value, ...
//   any other T                      a record: T::fromJSON and T::toJSON (below)
//
// A record type provides:
//
//   static JSONResult<Window> fromJSON(const JSONValue& json) {
//       KeyedReader in(json);
//       Window w;
//       in.required("id", w.id);
//       in.optional("bundle", w.bundle);   // std::optional<std::string>
//       return in.finish(std::move(w));
//   }
//   JSONValue toJSON() const {
//       KeyedWriter out;
//       out.put("id", id);
//       out.put("bundle", bundle);         // left out when absent
//       return std::move(out).take();
//   }
//
// and is then read from and written to text with decodeRecord<Window>(text) and
// encodeRecord(window). Another type (an enumeration stored as its raw text, say)
// can specialise JSONCoding<T> with decode and encode.

#include <chrono>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

namespace kestrune {

using Bytes = std::vector<std::uint8_t>;

namespace jsoncoding {
// The non-template halves of the codings below (KeyedRecord.cpp).
JSONError mismatch(std::string_view expected, const JSONValue& found);
JSONResult<std::int64_t> decodeSigned(const JSONValue& json, std::int64_t min, std::int64_t max);
JSONResult<std::uint64_t> decodeUnsigned(const JSONValue& json, std::uint64_t max);
JSONResult<bool> decodeBool(const JSONValue& json);
JSONResult<double> decodeDouble(const JSONValue& json);
JSONResult<std::string> decodeString(const JSONValue& json);
JSONResult<Bytes> decodeBytes(const JSONValue& json);
JSONValue encodeBytes(const Bytes& bytes);
JSONResult<Rect> decodeRect(const JSONValue& json);
JSONValue encodeRect(const Rect& rect);
JSONResult<std::chrono::sys_seconds> decodeDate(const JSONValue& json);
JSONResult<std::chrono::system_clock::time_point> decodeTimePoint(const JSONValue& json);
const JSONArray* arrayOrNull(const JSONValue& json, JSONError& error);
}  // namespace jsoncoding

/// Base64 with the standard alphabet and padding; decoding refuses anything else.
std::string encodeBase64(const Bytes& bytes);
std::optional<Bytes> decodeBase64(std::string_view text);

/// Records: T::fromJSON(const JSONValue&) -> JSONResult<T> and T::toJSON() const -> JSONValue.
template <class T>
struct JSONCoding {
    static JSONResult<T> decode(const JSONValue& json) { return T::fromJSON(json); }
    static JSONValue encode(const T& value) { return value.toJSON(); }
};

template <class T>
JSONResult<T> decodeJSON(const JSONValue& json) {
    return JSONCoding<T>::decode(json);
}

template <class T>
JSONValue encodeJSON(const T& value) {
    return JSONCoding<T>::encode(value);
}

/// Text to a T: WireCoder::decode, then the T's coding.
template <class T>
JSONResult<T> decodeRecord(std::string_view text) {
    auto json = WireCoder::decode(text);
    if (!json) return std::move(json).error();
    return JSONCoding<T>::decode(*json);
}

/// A T to one line of JSON text; fails on a non-finite double.
template <class T>
JSONResult<std::string> encodeRecord(const T& value) {
    return WireCoder::encode(JSONCoding<T>::encode(value));
}

template <>
struct JSONCoding<JSONValue> {
    static JSONResult<JSONValue> decode(const JSONValue& json) { return json; }
    static JSONValue encode(const JSONValue& value) { return value; }
};

template <>
struct JSONCoding<bool> {
    static JSONResult<bool> decode(const JSONValue& json) { return jsoncoding::decodeBool(json); }
    static JSONValue encode(bool value) { return value; }
};

template <std::integral I>
    requires(!std::same_as<I, bool>)
struct JSONCoding<I> {
    static JSONResult<I> decode(const JSONValue& json) {
        if constexpr (std::is_signed_v<I>) {
            auto value = jsoncoding::decodeSigned(json, std::numeric_limits<I>::min(), std::numeric_limits<I>::max());
            if (!value) return std::move(value).error();
            return static_cast<I>(*value);
        } else {
            auto value = jsoncoding::decodeUnsigned(json, std::numeric_limits<I>::max());
            if (!value) return std::move(value).error();
            return static_cast<I>(*value);
        }
    }
    static JSONValue encode(I value) { return value; }
};

template <>
struct JSONCoding<double> {
    static JSONResult<double> decode(const JSONValue& json) { return jsoncoding::decodeDouble(json); }
    static JSONValue encode(double value) { return value; }
};

template <>
struct JSONCoding<std::string> {
    static JSONResult<std::string> decode(const JSONValue& json) { return jsoncoding::decodeString(json); }
    static JSONValue encode(const std::string& value) { return value; }
};

template <>
struct JSONCoding<Bytes> {
    static JSONResult<Bytes> decode(const JSONValue& json) { return jsoncoding::decodeBytes(json); }
    static JSONValue encode(const Bytes& value) { return jsoncoding::encodeBytes(value); }
};

template <>
struct JSONCoding<Rect> {
    static JSONResult<Rect> decode(const JSONValue& json) { return jsoncoding::decodeRect(json); }
    static JSONValue encode(const Rect& value) { return jsoncoding::encodeRect(value); }
};

template <>
struct JSONCoding<std::chrono::sys_seconds> {
    static JSONResult<std::chrono::sys_seconds> decode(const JSONValue& json) { return jsoncoding::decodeDate(json); }
    static JSONValue encode(std::chrono::sys_seconds value) { return WireCoder::formatDate(value); }
};

template <>
struct JSONCoding<std::chrono::system_clock::time_point> {
    static JSONResult<std::chrono::system_clock::time_point> decode(const JSONValue& json) {
        return jsoncoding::decodeTimePoint(json);
    }
    static JSONValue encode(std::chrono::system_clock::time_point value) { return WireCoder::formatDate(value); }
};

template <class T>
struct JSONCoding<std::optional<T>> {
    static JSONResult<std::optional<T>> decode(const JSONValue& json) {
        std::optional<T> result;
        if (!json.isNull()) {
            auto value = JSONCoding<T>::decode(json);
            if (!value) return std::move(value).error();
            result.emplace(std::move(*value));
        }
        return result;
    }
    static JSONValue encode(const std::optional<T>& value) {
        return value ? JSONCoding<T>::encode(*value) : JSONValue();
    }
};

template <class T>
struct JSONCoding<std::vector<T>> {
    static JSONResult<std::vector<T>> decode(const JSONValue& json) {
        JSONError error;
        const JSONArray* array = jsoncoding::arrayOrNull(json, error);
        if (!array) return error;
        std::vector<T> result;
        result.reserve(array->size());
        for (std::size_t i = 0; i < array->size(); ++i) {
            auto element = JSONCoding<T>::decode((*array)[i]);
            if (!element) return std::move(std::move(element).error().atIndex(i));
            result.push_back(std::move(*element));
        }
        return result;
    }
    static JSONValue encode(const std::vector<T>& values) {
        JSONArray array;
        array.reserve(values.size());
        for (const auto& value : values) array.push_back(JSONCoding<T>::encode(value));
        return array;
    }
};

template <class T, class Compare>
struct JSONCoding<std::set<T, Compare>> {
    static JSONResult<std::set<T, Compare>> decode(const JSONValue& json) {
        JSONError error;
        const JSONArray* array = jsoncoding::arrayOrNull(json, error);
        if (!array) return error;
        std::set<T, Compare> result;
        for (std::size_t i = 0; i < array->size(); ++i) {
            auto element = JSONCoding<T>::decode((*array)[i]);
            if (!element) return std::move(std::move(element).error().atIndex(i));
            result.insert(std::move(*element));
        }
        return result;
    }
    static JSONValue encode(const std::set<T, Compare>& values) {
        JSONArray array;
        array.reserve(values.size());
        for (const auto& value : values) array.push_back(JSONCoding<T>::encode(value));
        return array;
    }
};

template <class T, class Compare>
struct JSONCoding<std::map<std::string, T, Compare>> {
    static JSONResult<std::map<std::string, T, Compare>> decode(const JSONValue& json) {
        const JSONObject* object = json.asObject();
        if (!object) return jsoncoding::mismatch("an object", json);
        std::map<std::string, T, Compare> result;
        for (const auto& [key, member] : *object) {
            auto value = JSONCoding<T>::decode(member);
            if (!value) return std::move(std::move(value).error().inMember(key));
            result.emplace(key, std::move(*value));
        }
        return result;
    }
    static JSONValue encode(const std::map<std::string, T, Compare>& values) {
        JSONObject object;
        for (const auto& [key, value] : values) object.emplace(key, JSONCoding<T>::encode(value));
        return object;
    }
};

/// Integer keys: a flat array [key, value, key, value, ...]; a repeated key keeps the last value.
template <std::integral K, class T, class Compare>
struct JSONCoding<std::map<K, T, Compare>> {
    static JSONResult<std::map<K, T, Compare>> decode(const JSONValue& json) {
        JSONError error;
        const JSONArray* array = jsoncoding::arrayOrNull(json, error);
        if (!array) return error;
        if (array->size() % 2 != 0) return JSONError::dataCorrupted("expected key and value pairs, found an odd count");
        std::map<K, T, Compare> result;
        for (std::size_t i = 0; i < array->size(); i += 2) {
            auto key = JSONCoding<K>::decode((*array)[i]);
            if (!key) return std::move(std::move(key).error().atIndex(i));
            auto value = JSONCoding<T>::decode((*array)[i + 1]);
            if (!value) return std::move(std::move(value).error().atIndex(i + 1));
            result.insert_or_assign(*key, std::move(*value));
        }
        return result;
    }
    static JSONValue encode(const std::map<K, T, Compare>& values) {
        JSONArray array;
        array.reserve(values.size() * 2);
        for (const auto& [key, value] : values) {
            array.push_back(JSONCoding<K>::encode(key));
            array.push_back(JSONCoding<T>::encode(value));
        }
        return array;
    }
};

/// Reads the fields of one record from a JSON object. The first failure sticks:
/// later reads do nothing, and finish() returns that error.
class KeyedReader {
public:
    /// Anything but an object fails with a type mismatch.
    explicit KeyedReader(const JSONValue& json);

    template <class T>
    void required(std::string_view key, T& out) {
        if (error_) return;
        auto it = object_->find(key);
        if (it == object_->end()) {
            error_ = JSONError::keyNotFound(key);
            return;
        }
        auto value = JSONCoding<T>::decode(it->second);
        if (!value) return fail(key, std::move(value).error());
        out = std::move(*value);
    }

    /// A missing or null member leaves `out` absent.
    template <class T>
    void optional(std::string_view key, std::optional<T>& out) {
        if (error_) return;
        out.reset();
        auto it = object_->find(key);
        if (it == object_->end() || it->second.isNull()) return;
        auto value = JSONCoding<T>::decode(it->second);
        if (!value) return fail(key, std::move(value).error());
        out = std::move(*value);
    }

    bool ok() const { return !error_; }
    const std::optional<JSONError>& error() const { return error_; }
    /// The member under `key`, or null (for fields with their own rules).
    const JSONValue* find(std::string_view key) const;
    /// Fails the record from the caller's own check of member `key`.
    void fail(std::string_view key, JSONError error);

    template <class T>
    JSONResult<std::remove_cvref_t<T>> finish(T&& record) {
        if (error_) return *error_;
        return std::forward<T>(record);
    }

private:
    static const JSONObject empty_;
    const JSONObject* object_ = &empty_;
    std::optional<JSONError> error_;
};

/// Writes the fields of one record as a JSON object (members come out in
/// ascending key order whatever order they are put in).
class KeyedWriter {
public:
    template <class T>
    void put(std::string_view key, const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::string>)
            object_.insert_or_assign(std::string(key), JSONValue(std::string_view(value)));  // toString(enum), literals
        else
            object_.insert_or_assign(std::string(key), JSONCoding<T>::encode(value));
    }

    /// An absent value writes no member at all.
    template <class T>
    void put(std::string_view key, const std::optional<T>& value) {
        if (value) put(key, *value);
    }

    /// An absent value writes null (for the rare field that must always appear).
    template <class T>
    void putOrNull(std::string_view key, const std::optional<T>& value) {
        object_.insert_or_assign(std::string(key), JSONCoding<std::optional<T>>::encode(value));
    }

    JSONValue take() && { return JSONValue(std::move(object_)); }

private:
    JSONObject object_;
};

}  // namespace kestrune
