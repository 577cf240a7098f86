/*
 * Converts between the JSON a scenario holds and property-list values, in both directions. Reading
 * dispatches on the JSON kind and recurses through arrays and objects, extending the path at each
 * step so that an error names the exact place; the first error ends the whole conversion. Writing
 * visits the stored alternative and gives one line of text. The two sides share the tags $data,
 * $date and $real, so a tag added to one needs its counterpart in the other.
 */
#include "Sim/Scenario/PlistJSON.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"
#include "Sim/World/LineText.hpp"

#include <cmath>

namespace kestrune::sim {

namespace {

Result<PlistValue, PathError> fail(std::string_view path, std::string message) {
    return PathError{std::string(path), std::move(message)};
}

// Callers pass a JSON number only, since doubleValue is dereferenced without a test. Signed 64-bit
// is tried first, then a fraction becomes a real, then unsigned: 7 is signed, 2.5 is a real, and
// 9223372036854775808, one past the signed maximum, is unsigned.
Result<PlistValue, PathError> number(const JSONValue& json, std::string_view path) {
    if (auto i = json.intValue()) return PlistValue(*i);
    const double d = *json.doubleValue();
    if (std::trunc(d) != d) return PlistValue(d);
    // Whole but beyond the signed range: an unsigned 64-bit integer, read exactly.
    auto u = decodeJSON<std::uint64_t>(json);
    if (!u)
        return fail(path, "not a 64-bit integer, and too large or too fine for a plain real (tag reals as {\"$real\": n})");
    return PlistValue(*u);
}

Result<PlistValue, PathError> tagged(const std::string& tag, const JSONValue& payload, std::string_view path) {
    const std::string at = memberPath(path, tag);
    if (tag == "$data") {
        const std::string* text = payload.asString();
        // A payload that is no string and text that does not decode end in the same error, since
        // both leave bytes empty.
        auto bytes = text ? decodeBase64(*text) : std::nullopt;
        if (!bytes) return fail(at, "expected Base64 text");
        return PlistValue(std::move(*bytes));
    }
    if (tag == "$date") {
        const std::string* text = payload.asString();
        auto time = text ? WireCoder::parseDate(*text) : std::nullopt;
        if (!time) return fail(at, "expected a date such as \"2024-05-01T12:30:00Z\"");
        return PlistValue(PlistDate{*time});
    }
    if (tag == "$real") {
        auto d = payload.doubleValue();
        if (!d) return fail(at, "expected a number");
        return PlistValue(*d);
    }
    return fail(at, "unknown tag " + quotedText(tag) + " (expected \"$data\", \"$date\" or \"$real\")");
}

}  // namespace

Result<PlistValue, PathError> plistFromJSON(const JSONValue& json, std::string_view path) {
    switch (json.kind()) {
        case JSONValue::Kind::Null: return fail(path, "null is not a property-list value");
        case JSONValue::Kind::Bool: return PlistValue(*json.boolValue());
        case JSONValue::Kind::Int:
        case JSONValue::Kind::Double: return number(json, path);
        case JSONValue::Kind::String: return PlistValue(*json.asString());
        case JSONValue::Kind::Array: {
            PlistArray items;
            const JSONArray& array = *json.asArray();
            items.reserve(array.size());
            for (std::size_t i = 0; i < array.size(); ++i) {
                auto item = plistFromJSON(array[i], indexPath(path, i));
                // The error goes up untouched, as the nested call has already put the full path in
                // it.
                if (!item) return item;
                items.push_back(std::move(*item));
            }
            return PlistValue(std::move(items));
        }
        case JSONValue::Kind::Object: {
            const JSONObject& object = *json.asObject();
            // Tags are looked for before any member is converted, so an object with a "$" key is
            // never read as a dictionary: {"$real": 2, "x": 1} fails at the tag, whatever the
            // order of its members.
            for (const auto& [key, member] : object) {
                if (key.empty() || key.front() != '$') continue;
                if (object.size() != 1) return fail(memberPath(path, key), "a tag must be the object's only member");
                return tagged(key, member, path);
            }
            PlistDictionary members;
            for (const auto& [key, member] : object) {
                auto item = plistFromJSON(member, memberPath(path, key));
                if (!item) return item;
                members.emplace(key, std::move(*item));
            }
            return PlistValue(std::move(members));
        }
    }
    return fail(path, "not a property-list value");
}

std::string plistText(const PlistValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                // A real with a fraction can stand as a plain number. A whole one needs the tag,
                // since 2 alone would be read back as an integer; infinities and NaN have no JSON
                // number form, so their text is quoted inside the tag.
                if (std::isfinite(v) && std::trunc(v) != v) return numberText(v);
                const std::string text = numberText(v);
                return std::string(R"({"$real":)") + (std::isfinite(v) ? text : quotedText(text)) + "}";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return quotedText(v);
            } else if constexpr (std::is_same_v<T, PlistData>) {
                return R"({"$data":)" + quotedText(encodeBase64(v)) + "}";
            } else if constexpr (std::is_same_v<T, PlistDate>) {
                return R"({"$date":)" + quotedText(WireCoder::formatDate(v.time)) + "}";
            } else if constexpr (std::is_same_v<T, PlistArray>) {
                std::string out = "[";
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i) out += ',';
                    out += plistText(v[i]);
                }
                return out + "]";
            } else {
                // Stops the build if the storage gains an alternative that no branch above
                // handles, instead of treating it as a dictionary.
                static_assert(std::is_same_v<T, PlistDictionary>);
                std::string out = "{";
                bool first = true;
                for (const auto& [key, item] : v) {
                    if (!first) out += ',';
                    out += quotedText(key);
                    out += ':';
                    out += plistText(item);
                    first = false;
                }
                return out + "}";
            }
        },
        value.storage());
}

}  // namespace kestrune::sim
