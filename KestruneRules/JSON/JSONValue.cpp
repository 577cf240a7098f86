/*
 * Reads and compares JSON values held in one variant, whose active alternative decides what each
 * accessor returns. A mismatch gives an absent result or null, and the one conversion between
 * cases is from int to double. Whole-number reads also consult the digits mark of a Number, which
 * equality ignores. Comparison recurses through arrays and objects, and falls back to Unicode
 * decomposition when strings or keys differ byte for byte.
 */
#include "KestruneRules/JSON/JSONValue.hpp"

#include <cmath>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace kestrune {

std::optional<bool> JSONValue::boolValue() const {
    if (const auto* b = std::get_if<bool>(&storage_)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> JSONValue::intValue() const {
    if (const auto* i = std::get_if<std::int64_t>(&storage_)) return *i;
    return std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const {
    if (const auto* n = std::get_if<Number>(&storage_)) return n->value;
    // Large ints round here: 9007199254740993 (2^53 + 1) comes back as 9007199254740992.
    if (const auto* i = std::get_if<std::int64_t>(&storage_)) return static_cast<double>(*i);
    return std::nullopt;
}

JSONValue JSONValue::nonInteger(double value) {
    JSONValue result;
    // Set directly because the double constructor would leave the mark at none, and the
    // whole-number accessors would then judge the value by its rounded double.
    result.storage_ = Number{value, Number::Digits::nonInteger};
    return result;
}

namespace {
// Powers of two are exact as doubles, but the largest 64-bit integers are not, so the range checks
// use these as exclusive upper bounds.
constexpr double two63 = 9223372036854775808.0;
constexpr double two64 = 18446744073709551616.0;

// False for NaN, which equals nothing, but true for infinities; the callers' range checks reject
// those.
bool whole(double d) { return std::trunc(d) == d; }
}  // namespace

std::optional<std::int64_t> JSONValue::signedWholeValue() const {
    if (const auto* i = std::get_if<std::int64_t>(&storage_)) return *i;
    const auto* n = std::get_if<Number>(&storage_);
    // Text gives an int for every whole number in the signed range, so a double
    // with digits never holds one.
    if (!n || n->digits != Number::Digits::none) return std::nullopt;
    // Must come before the cast, since converting an out-of-range double to an integer is
    // undefined behaviour. -2^63 passes and 2^63 does not.
    if (!(whole(n->value) && n->value >= -two63 && n->value < two63)) return std::nullopt;
    return static_cast<std::int64_t>(n->value);
}

std::optional<std::uint64_t> JSONValue::unsignedWholeValue() const {
    if (const auto* i = std::get_if<std::int64_t>(&storage_)) {
        if (*i < 0) return std::nullopt;
        return static_cast<std::uint64_t>(*i);
    }
    const auto* n = std::get_if<Number>(&storage_);
    if (!n) return std::nullopt;
    switch (n->digits) {
        // The double may have been rounded, so the stored integer is returned: 2^63 + 1 gives
        // 9223372036854775809, although value holds 2^63.
        case Number::Digits::wholeUnsigned: return n->exact;
        case Number::Digits::nonInteger: return std::nullopt;
        case Number::Digits::none: break;
    }
    // Only doubles marked none get here. Negative zero passes and gives 0.
    if (!(whole(n->value) && n->value >= 0 && n->value < two64)) return std::nullopt;
    return static_cast<std::uint64_t>(n->value);
}

std::optional<std::string> JSONValue::stringValue() const {
    if (const auto* s = asString()) return *s;
    return std::nullopt;
}

std::optional<std::vector<std::string>> JSONValue::stringArrayValue() const {
    const auto* array = asArray();
    if (!array) return std::nullopt;
    std::vector<std::string> result;
    result.reserve(array->size());
    for (const auto& element : *array) {
        const auto* s = element.asString();
        // One element of another case makes the whole result absent; no partial list is returned.
        if (!s) return std::nullopt;
        result.push_back(*s);
    }
    return result;
}

std::optional<std::vector<double>> JSONValue::doubleArrayValue() const {
    const auto* array = asArray();
    if (!array) return std::nullopt;
    std::vector<double> result;
    result.reserve(array->size());
    for (const auto& element : *array) {
        auto d = element.doubleValue();
        if (!d) return std::nullopt;
        result.push_back(*d);
    }
    return result;
}

std::optional<std::array<double, 2>> JSONValue::doublePairValue() const {
    const auto* array = asArray();
    // The size test comes first so that both index reads below are in range.
    if (!array || array->size() != 2) return std::nullopt;
    auto first = (*array)[0].doubleValue();
    auto second = (*array)[1].doubleValue();
    if (!first || !second) return std::nullopt;
    return std::array<double, 2>{*first, *second};
}

// The pointer refers into this value and lasts no longer than it does. Keys match by exact bytes
// here, unlike in operator==, so a precomposed key does not find its decomposed spelling.
const JSONValue* JSONValue::find(std::string_view key) const {
    const auto* object = asObject();
    if (!object) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

namespace {

bool isASCII(std::string_view text) {
    // Read as unsigned, because where char is signed the bytes from 0x80 up would be negative and
    // pass as ASCII.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Gives canonical decomposition (NFD), in which a precomposed "é" becomes "e" plus a combining
// acute. If ICU reports a failure the text is returned undecomposed, so comparison still works but
// tells such spellings apart.
icu::UnicodeString decomposed(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Invalid UTF-8 reads as U+FFFD, so malformed text still compares predictably.
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (U_FAILURE(status)) return source;
    icu::UnicodeString result = nfd->normalize(source, status);
    return U_FAILURE(status) ? source : result;
}

// Objects whose keys match byte for byte are the usual case; only when some key
// has no exact partner do the keys get compared in decomposed form.
bool objectsEqual(const JSONObject& a, const JSONObject& b) {
    // Keys are unique within an object, so with equal sizes, finding each key of a in b proves
    // that the key sets match.
    if (a.size() != b.size()) return false;
    bool exactKeys = true;
    for (const auto& [key, value] : a) {
        auto it = b.find(key);
        if (it == b.end()) {
            exactKeys = false;
            break;
        }
        if (!(value == it->second)) return false;
    }
    if (exactKeys) return true;

    auto byDecomposedKey = [](const JSONObject& object) {
        // The values are borrowed from the two objects being compared, which outlive these maps.
        std::map<icu::UnicodeString, const JSONValue*> result;
        for (const auto& [key, value] : object) result.emplace(decomposed(key), &value);
        return result;
    };
    auto left = byDecomposedKey(a);
    auto right = byDecomposedKey(b);
    // Keys with the same decomposed form share one entry, so the sizes can differ here although
    // they matched above.
    if (left.size() != right.size()) return false;
    for (const auto& [key, value] : left) {
        auto it = right.find(key);
        if (it == right.end() || !(*value == *it->second)) return false;
    }
    return true;
}

}  // namespace

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Decomposition leaves ASCII unchanged, so two different ASCII texts cannot be equivalent.
    // Both must be ASCII for this shortcut: the Kelvin sign U+212A decomposes to a plain "K".
    if (isASCII(a) && isASCII(b)) return false;
    return decomposed(a) == decomposed(b);
}

bool operator==(const JSONValue& a, const JSONValue& b) {
    // Once the indexes match, the std::get calls below cannot throw for either side.
    if (a.storage_.index() != b.storage_.index()) return false;
    switch (a.kind()) {
        case JSONValue::Kind::Bool: return std::get<bool>(a.storage_) == std::get<bool>(b.storage_);
        case JSONValue::Kind::Int: return std::get<std::int64_t>(a.storage_) == std::get<std::int64_t>(b.storage_);
        case JSONValue::Kind::Double:
            // Numbers that differ only in their digits are equal: 2^63 + 1 read as unsigned equals
            // the double 2^63, though unsignedWholeValue tells them apart.
            return std::get<JSONValue::Number>(a.storage_).value == std::get<JSONValue::Number>(b.storage_).value;
        case JSONValue::Kind::String:
            return canonicallyEquivalent(std::get<std::string>(a.storage_), std::get<std::string>(b.storage_));
        // The vector comparison calls this operator for each pair of elements in order, so nested
        // values follow the same rules.
        case JSONValue::Kind::Array: return std::get<JSONArray>(a.storage_) == std::get<JSONArray>(b.storage_);
        case JSONValue::Kind::Object: return objectsEqual(std::get<JSONObject>(a.storage_), std::get<JSONObject>(b.storage_));
        case JSONValue::Kind::Null: return true;
    }
    return false;
}

std::string_view toString(JSONValue::Kind kind) {
    switch (kind) {
        case JSONValue::Kind::Bool: return "bool";
        case JSONValue::Kind::Int: return "int";
        case JSONValue::Kind::Double: return "double";
        case JSONValue::Kind::String: return "string";
        case JSONValue::Kind::Array: return "array";
        case JSONValue::Kind::Object: return "object";
        case JSONValue::Kind::Null: return "null";
    }
    return "null";
}

}  // namespace kestrune
