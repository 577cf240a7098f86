#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

namespace jsoncoding {

namespace {
std::string_view article(JSONValue::Kind kind) {
    switch (kind) {
        case JSONValue::Kind::Bool: return "a Boolean";
        case JSONValue::Kind::Int:
        case JSONValue::Kind::Double: return "a number";
        case JSONValue::Kind::String: return "a string";
        case JSONValue::Kind::Array: return "an array";
        case JSONValue::Kind::Object: return "an object";
        case JSONValue::Kind::Null: return "null";
    }
    return "null";
}
}  // namespace

JSONError mismatch(std::string_view expected, const JSONValue& found) {
    JSONError error = JSONError::typeMismatch(expected);
    error.description += ", found ";
    error.description += article(found.kind());
    return error;
}

JSONResult<std::int64_t> decodeSigned(const JSONValue& json, std::int64_t min, std::int64_t max) {
    if (auto value = json.signedWholeValue()) {
        if (*value < min || *value > max) return JSONError::dataCorrupted("number out of range for this field");
        return *value;
    }
    if (json.unsignedWholeValue()) return JSONError::dataCorrupted("number out of range for this field");
    if (json.kind() == JSONValue::Kind::Double)
        return JSONError::dataCorrupted("number does not fit a whole number of this field");
    return mismatch("a whole number", json);
}

JSONResult<std::uint64_t> decodeUnsigned(const JSONValue& json, std::uint64_t max) {
    if (auto value = json.unsignedWholeValue()) {
        if (*value > max) return JSONError::dataCorrupted("number out of range for this field");
        return *value;
    }
    if (json.signedWholeValue()) return JSONError::dataCorrupted("number out of range for this field");  // negative
    if (json.kind() == JSONValue::Kind::Double)
        return JSONError::dataCorrupted("number does not fit a whole number of this field");
    return mismatch("a whole number", json);
}

JSONResult<bool> decodeBool(const JSONValue& json) {
    if (auto b = json.boolValue()) return *b;
    return mismatch("a Boolean", json);
}

JSONResult<double> decodeDouble(const JSONValue& json) {
    if (auto d = json.doubleValue()) return *d;
    return mismatch("a number", json);
}

JSONResult<std::string> decodeString(const JSONValue& json) {
    if (const auto* s = json.asString()) return *s;
    return mismatch("a string", json);
}

JSONResult<Bytes> decodeBytes(const JSONValue& json) {
    const auto* s = json.asString();
    if (!s) return mismatch("a Base64 string", json);
    auto bytes = decodeBase64(*s);
    if (!bytes) return JSONError::dataCorrupted("not valid Base64");
    return std::move(*bytes);
}

JSONValue encodeBytes(const Bytes& bytes) { return encodeBase64(bytes); }

JSONResult<Rect> decodeRect(const JSONValue& json) {
    const auto* outer = json.asArray();
    if (outer && outer->size() == 2) {
        auto origin = (*outer)[0].doublePairValue();
        auto size = (*outer)[1].doublePairValue();
        if (origin && size) return Rect{(*origin)[0], (*origin)[1], (*size)[0], (*size)[1]};
    }
    if (!outer) return mismatch("a rectangle [[x, y], [width, height]]", json);
    return JSONError::dataCorrupted("expected a rectangle [[x, y], [width, height]]");
}

JSONValue encodeRect(const Rect& rect) {
    return JSONArray{JSONArray{rect.origin.x, rect.origin.y}, JSONArray{rect.size.width, rect.size.height}};
}

JSONResult<std::chrono::sys_seconds> decodeDate(const JSONValue& json) {
    const auto* s = json.asString();
    if (!s) return mismatch("a date string", json);
    auto date = WireCoder::parseDate(*s);
    if (!date) return JSONError::dataCorrupted("date not in the form 2024-05-01T12:30:00Z");
    return *date;
}

JSONResult<std::chrono::system_clock::time_point> decodeTimePoint(const JSONValue& json) {
    using namespace std::chrono;
    auto date = decodeDate(json);
    if (!date) return std::move(date).error();
    // The clock's own ticks may be too fine to reach every four-digit year.
    const auto limit = duration_cast<seconds>(system_clock::duration::max()).count() - 1;
    const auto count = date->time_since_epoch().count();
    if (count > limit || count < -limit) return JSONError::dataCorrupted("date out of range");
    return system_clock::time_point(duration_cast<system_clock::duration>(date->time_since_epoch()));
}

const JSONArray* arrayOrNull(const JSONValue& json, JSONError& error) {
    const auto* array = json.asArray();
    if (!array) error = mismatch("an array", json);
    return array;
}

}  // namespace jsoncoding

namespace {
constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string encodeBase64(const Bytes& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += base64Alphabet[(n >> 18) & 63];
        out += base64Alphabet[(n >> 12) & 63];
        out += base64Alphabet[(n >> 6) & 63];
        out += base64Alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const unsigned n = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += base64Alphabet[(n >> 18) & 63];
        out += base64Alphabet[(n >> 12) & 63];
        out += rest == 2 ? base64Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<Bytes> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int d[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && last && k >= 2) {
                d[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) return std::nullopt;  // data after padding
            d[k] = base64Digit(c);
            if (d[k] < 0) return std::nullopt;
        }
        const unsigned n = (unsigned(d[0]) << 18) | (unsigned(d[1]) << 12) | (unsigned(d[2]) << 6) | unsigned(d[3]);
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

const JSONObject KeyedReader::empty_;

KeyedReader::KeyedReader(const JSONValue& json) {
    if (const auto* object = json.asObject())
        object_ = object;
    else
        error_ = jsoncoding::mismatch("an object", json);
}

const JSONValue* KeyedReader::find(std::string_view key) const {
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &it->second;
}

void KeyedReader::fail(std::string_view key, JSONError error) {
    if (error_) return;
    error.inMember(key);
    error_ = std::move(error);
}

}  // namespace kestrune
