#pragma once

// A per-application window rule: for windows of one application (or of every
// application), optionally narrowed by a title expression, it sets a column
// width, floating, or leaving the window unmanaged.

#include "KestruneRules/Identity/UUID.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct AppRule {
    /// Identity within one run; made fresh whenever a rule is created or the
    /// list is rebuilt from the configuration, never stored in the file.
    UUID id;
    bool isEnabled = true;
    std::optional<std::string> displayName;  // shown, never matched
    std::optional<std::string> bundleID;     // absent: every application
    std::optional<std::string> titleRegex;   // absent: every title
    std::optional<double> widthFraction;     // of the usable strip width, (0, 1]
    std::optional<bool> isFloating;          // false counts as set: explicitly tiled
    std::optional<bool> isIgnored;           // false counts as set: explicitly managed
    /// Keys of the rule's [[rules]] table kept for the file: key -> TOML literal.
    std::optional<std::map<std::string, std::string>> unknownConfigFields;

    /// A "bundle-id" or "title-regex" that could not be read is kept among the
    /// unknown fields. Until the field is set again such a rule applies to no
    /// window: reading it as absent would widen it to every application.
    bool matchesNoWindow() const;

    /// The rules a configuration without rule entries starts with: System
    /// Settings and Calculator float. Fresh identifiers on every call.
    static std::vector<AppRule> seededDefaults();

    /// Structured form: one member per field, named as the fields ("id",
    /// "isEnabled", "displayName", ...); "id" (UUID text) and "isEnabled" are
    /// required, the rest written only when present. Not the file's form.
    static JSONResult<AppRule> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    friend bool operator==(const AppRule&, const AppRule&) = default;
};

}  // namespace kestrune

template <>
struct std::hash<kestrune::AppRule> {
    std::size_t operator()(const kestrune::AppRule& rule) const noexcept;
};
