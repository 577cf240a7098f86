#include "Kestrune/Onboarding/SystemSymbolicHotKeys.hpp"

#include "KestruneRules/JSON/JSONValue.hpp"
#include "Platform/Defaults/Defaults.hpp"

namespace kestrune {

namespace {

/// Deeper than any real entry; a hostile nesting below it reads as nothing.
constexpr int symbolicHotKeysDepth = 32;

// Value by value, so that the rule's own checks decide what counts; data and
// dates, which the rule never reads, become nothing.
JSONValue symbolicHotKeyJSON(const PlistValue& value, int depth) {
    if (depth > symbolicHotKeysDepth) return JSONValue();
    if (const auto* dictionary = value.asDictionary()) {
        JSONObject object;
        for (const auto& [key, member] : *dictionary) object.emplace(key, symbolicHotKeyJSON(member, depth + 1));
        return JSONValue(std::move(object));
    }
    if (const auto* array = value.asArray()) {
        JSONArray items;
        items.reserve(array->size());
        for (const PlistValue& item : *array) items.push_back(symbolicHotKeyJSON(item, depth + 1));
        return JSONValue(std::move(items));
    }
    if (const auto* integer = value.asInteger()) return JSONValue(*integer);
    if (const auto* whole = value.asUnsigned()) return JSONValue(*whole);
    if (const auto* real = value.asReal()) return JSONValue(*real);
    if (const auto* flag = value.asBool()) return JSONValue(*flag);
    if (const auto* text = value.asString()) return JSONValue(*text);
    return JSONValue();
}

}  // namespace

std::vector<ReservedChord> systemSymbolicHotKeys(Defaults& defaults) {
    const std::optional<PlistValue> value = defaults.value("com.apple.symbolichotkeys", "AppleSymbolicHotKeys");
    if (!value || !value->asDictionary()) return {};
    return ReservedChords::systemShortcuts(symbolicHotKeyJSON(*value, 0));
}

}  // namespace kestrune
