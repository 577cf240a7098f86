/*
 * Turns a domain's values into JSON text and back, and keeps domains either in files or in memory.
 * For files, save encodes the whole map and hands the text to AtomicFile, while load reads the
 * text and decodes it. Each value becomes an object with one member, whose name is the kind and
 * whose payload is the content, so kinds that plain JSON would merge come back as they were. The
 * encoder and decoder must agree on every tag and payload form, so a change to one needs the
 * matching change in the other.
 */
#include "Platform/Defaults/DefaultsBackend.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"
#include "Platform/Defaults/AtomicFile.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace kestrune {

namespace {

using nlohmann::json;

constexpr const char* hexDigits = "0123456789abcdef";

json encodeValue(const PlistValue& value);

// Visits the stored alternative and recurses into arrays and dictionaries. A signed 5 becomes
// {"integer": 5} and an unsigned 5 becomes {"unsigned": 5}, which keeps them apart on reading.
json encodeValue(const PlistValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return json{{"bool", v}};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return json{{"integer", v}};
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                return json{{"unsigned", v}};
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no infinities or NaN: keep them as text.
                if (std::isfinite(v)) return json{{"real", v}};
                return json{{"real", std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf")}};
            } else if constexpr (std::is_same_v<T, std::string>) {
                return json{{"string", v}};
            } else if constexpr (std::is_same_v<T, PlistData>) {
                std::string hex;
                hex.reserve(v.size() * 2);
                // Two lowercase digits per byte, high half first: 175 is written as "af".
                for (auto byte : v) {
                    hex.push_back(hexDigits[byte >> 4]);
                    hex.push_back(hexDigits[byte & 0xf]);
                }
                return json{{"data", hex}};
            } else if constexpr (std::is_same_v<T, PlistDate>) {
                return json{{"date", WireCoder::formatDate(v.time)}};
            } else if constexpr (std::is_same_v<T, PlistArray>) {
                // Starts as an explicit array because a default json is null, and decodeValue
                // would refuse null for an empty array. The dictionary below starts as an object
                // for the same reason.
                json items = json::array();
                for (const auto& item : v) items.push_back(encodeValue(item));
                return json{{"array", items}};
            } else {
                // A kind added to the storage without a branch of its own stops the build here
                // instead of being treated as a dictionary.
                static_assert(std::is_same_v<T, PlistDictionary>);
                json members = json::object();
                for (const auto& [key, item] : v) members[key] = encodeValue(item);
                return json{{"dictionary", members}};
            }
        },
        value.storage());
}

// Gives the digit's value from 0 to 15, or -1 for any other character. Uppercase is accepted too,
// although encodeValue writes only lowercase.
int hexNibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one tagged value, or nothing when the tag is unknown, the payload has the wrong type or
// the object does not have exactly one member. A bad item inside an array or dictionary fails the
// whole container, up to the top-level value. Top-level values have depth 0 and each container
// adds one; anything deeper than 64 is refused, which bounds the recursion on hostile or damaged
// text.
std::optional<PlistValue> decodeValue(const json& node, int depth) {
    if (depth > 64 || !node.is_object() || node.size() != 1) return std::nullopt;
    const std::string& tag = node.begin().key();
    const json& payload = node.begin().value();
    if (tag == "bool" && payload.is_boolean()) return PlistValue(payload.get<bool>());
    if (tag == "integer" && payload.is_number_integer()) {
        // The parser holds non-negative integers as unsigned, so one above INT64_MAX would turn
        // negative in the conversion below.
        if (payload.is_number_unsigned() && payload.get<std::uint64_t>() > INT64_MAX) return std::nullopt;
        return PlistValue(payload.get<std::int64_t>());
    }
    // A negative number is not held as unsigned by the parser, so it is refused under this tag.
    if (tag == "unsigned" && payload.is_number_unsigned()) return PlistValue(payload.get<std::uint64_t>());
    if (tag == "date" && payload.is_string()) {
        if (auto time = WireCoder::parseDate(payload.get<std::string>())) return PlistValue(PlistDate{*time});
        return std::nullopt;
    }
    if (tag == "real") {
        if (payload.is_number()) return PlistValue(payload.get<double>());
        // Only the three spellings that encodeValue writes for non-finite numbers are accepted.
        if (payload.is_string()) {
            auto text = payload.get<std::string>();
            if (text == "nan") return PlistValue(std::nan(""));
            if (text == "inf") return PlistValue(HUGE_VAL);
            if (text == "-inf") return PlistValue(-HUGE_VAL);
        }
        return std::nullopt;
    }
    if (tag == "string" && payload.is_string()) return PlistValue(payload.get<std::string>());
    if (tag == "data" && payload.is_string()) {
        auto hex = payload.get<std::string>();
        // Digits are read in pairs, so an odd count cannot be whole bytes; the check also keeps
        // hex[i + 1] within the text. "af" gives 10 * 16 + 15 = 175.
        if (hex.size() % 2 != 0) return std::nullopt;
        PlistData bytes;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            int high = hexNibble(hex[i]), low = hexNibble(hex[i + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        return PlistValue(std::move(bytes));
    }
    if (tag == "array" && payload.is_array()) {
        PlistArray items;
        for (const auto& item : payload) {
            auto decoded = decodeValue(item, depth + 1);
            if (!decoded) return std::nullopt;
            items.push_back(std::move(*decoded));
        }
        return PlistValue(std::move(items));
    }
    if (tag == "dictionary" && payload.is_object()) {
        PlistDictionary members;
        for (const auto& [key, item] : payload.items()) {
            auto decoded = decodeValue(item, depth + 1);
            if (!decoded) return std::nullopt;
            members.emplace(key, std::move(*decoded));
        }
        return PlistValue(std::move(members));
    }
    return std::nullopt;
}

}  // namespace

std::string FileDefaultsBackend::encode(const DefaultsDomainValues& values) {
    json root = json::object();
    for (const auto& [key, value] : values) root[key] = encodeValue(value);
    return root.dump(2) + "\n";
}

// Parsing runs with exceptions off, so malformed text gives a discarded value. Nothing is returned
// for that or for a root that is not an object, whereas {} gives an empty domain.
std::optional<DefaultsDomainValues> FileDefaultsBackend::decode(std::string_view text) {
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    DefaultsDomainValues values;
    for (const auto& [key, node] : root.items()) {
        // One damaged value costs that value only.
        if (auto decoded = decodeValue(node, 0)) values.emplace(key, std::move(*decoded));
    }
    return values;
}

std::string FileDefaultsBackend::pathFor(const std::string& domain) const {
    return directory_ + "/" + domain + ".json";
}

// A file that cannot be opened and a text that cannot be decoded both give an empty domain, so
// callers cannot tell them apart.
DefaultsDomainValues FileDefaultsBackend::load(const std::string& domain) {
    std::ifstream in(pathFor(domain), std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(text).value_or(DefaultsDomainValues{});
}

// The search starts at 1 to pass over a leading slash. For "/a/b" the prefixes are "/a" and then,
// when no slash is left, the whole "/a/b". A folder that already exists is no failure; new ones
// are open to the owner only.
bool FileDefaultsBackend::save(const std::string& domain, const DefaultsDomainValues& values) {
    // Make the folder and its missing parents.
    for (std::size_t slash = directory_.find('/', 1); ; slash = directory_.find('/', slash + 1)) {
        auto prefix = directory_.substr(0, slash);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // An error code converts to true when it holds an error, so the negation reports success.
    return !AtomicFile::write(pathFor(domain), encode(values));
}

DefaultsDomainValues MemoryDefaultsBackend::load(const std::string& domain) {
    if (auto it = domains.find(domain); it != domains.end()) return it->second;
    return {};
}

// Counts attempts, including those that fail; a failed save leaves the stored domain unchanged.
bool MemoryDefaultsBackend::save(const std::string& domain, const DefaultsDomainValues& values) {
    ++saveCount;
    if (failSaves) return false;
    domains[domain] = values;
    return true;
}

}  // namespace kestrune
