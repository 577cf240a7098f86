#pragma once

// Dotted key-path access to one setting of a configuration, and the two whole
// views (explicit keys, effective configuration). Stateless; any thread.
//
// Key forms, tried in order (exact, case-sensitive):
//   1. "config-version"                    the schema number (read-only; unset allowed)
//   2. "rules"                             the rule list (read-only; unset drops it)
//   3. "keybindings.overrides.<command id>" chord texts replacing the preset's
//   4. "keybindings.custom.<command id>"    chord texts of the saved custom preset
//   5. "displays.<uuid>.<sub-key>"         one field of a display's section
//   6. anything else                       a registry key ("layout.inner-gap")
// Command ids are any non-empty text; UUIDs are not checked for form. The Smart
// Strips lists have no key form. On every error the configuration is unchanged.

#include "KestruneControl/Config/KestruneConfig.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/Support/Result.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

/// A successful read.
struct ConfigKeyValue {
    JSONValue value;         // the configuration's own value, else the default
    bool explicit_ = false;  // whether the configuration sets the key itself
    JSONValue defaultValue;  // what applies when the key is not set

    friend bool operator==(const ConfigKeyValue&, const ConfigKeyValue&) = default;
};

/// Why a key-path operation failed. `key` is the key exactly as passed.
struct ConfigKeyError {
    enum class Kind {
        unknownKey,    // no key form matches, or it names no key
        invalidValue,  // `set` was given a value its key refuses (`message` says why)
        readOnlyKey,   // `set` of "config-version" or "rules"
        ioError,       // `unset` of a schema newer than this program's (`message`)
    };

    Kind kind = Kind::unknownKey;
    std::string key;
    std::string message;

    static ConfigKeyError unknownKey(std::string key) { return {Kind::unknownKey, std::move(key), {}}; }
    static ConfigKeyError invalidValue(std::string key, std::string message) {
        return {Kind::invalidValue, std::move(key), std::move(message)};
    }
    static ConfigKeyError readOnlyKey(std::string key) { return {Kind::readOnlyKey, std::move(key), {}}; }
    static ConfigKeyError ioError(std::string message) { return {Kind::ioError, {}, std::move(message)}; }

    friend bool operator==(const ConfigKeyError&, const ConfigKeyError&) = default;
};

struct ConfigKeyPath {
    /// The value in force for `key`. Fails only with unknownKey.
    static Result<ConfigKeyValue, ConfigKeyError> get(const KestruneConfig& config, std::string_view key);
    /// The configuration's own value for `key`: what `get` reads when it is
    /// explicit, without the default beside it. Nothing when the key is not
    /// set or names no key.
    static std::optional<JSONValue> explicitValue(const KestruneConfig& config, std::string_view key);

    /// Validates `value` for `key` and stores the normalised form, creating the
    /// sections it needs (never removing one). Fails with unknownKey,
    /// readOnlyKey or invalidValue.
    static Result<void, ConfigKeyError> set(KestruneConfig& config, std::string_view key, const JSONValue& value);

    /// Removes the key's own setting so its default applies. Sections, display
    /// entries and key-binding maps stay even when left empty. Fails with
    /// unknownKey, or ioError for a schema newer than this program's.
    static Result<void, ConfigKeyError> unset(KestruneConfig& config, std::string_view key);

    /// The keys the configuration sets: "config-version", registry keys in
    /// registry order, overrides then custom chords by command id, "rules",
    /// then per-display keys by UUID and sub-key order.
    static std::vector<std::string> explicitKeys(const KestruneConfig& config);

    /// Every setting in force as one object tree nested by dotted path, plus
    /// "config-version", non-empty key-binding maps, "rules" and non-empty
    /// "displays". Explicit values are not marked; pair with explicitKeys.
    static JSONValue effective(const KestruneConfig& config);

    /// Stores `value` at the nested path `components` inside `object`: objects on
    /// the way are extended, a non-object in the way is replaced by an object.
    static void setNested(JSONObject& object, std::span<const std::string_view> components, JSONValue value);

    /// A rule entry as JSON: one member per field set ("display-name",
    /// "bundle-id", "title-regex", "width-fraction", "float", "ignore",
    /// "enabled"); preserved keys are never shown.
    static JSONValue ruleEntryObject(const RuleEntry& entry);

    /// Splits a "displays." key: the text after that prefix, at its first dot,
    /// into UUID and sub-key (which may hold further dots). Nothing when the
    /// prefix is missing or either part is empty.
    static std::optional<std::pair<std::string_view, std::string_view>> splitDisplayKey(std::string_view key);
};

}  // namespace kestrune
