#pragma once

// The reading rule of the Settings panes: a control shows the value stored
// under its key only when the configuration sets the key itself with a
// value of the control's kind; otherwise (not set, another kind, a key the
// registry does not know) the control's own default. The registry's default
// is never shown; nothing is reported; nothing is clamped. One function per
// kind: a number takes an integer as a double (and a stored NaN as it is),
// an integer takes only an integer, a token only its exact text.

#include "KestruneControl/Config/KestruneConfig.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"
#include "Kestrune/Store/SettingsEnums.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct SettingReading {
    /// What the configuration itself holds under `key`; none when the key
    /// is not set or cannot be read.
    static std::optional<JSONValue> stored(const KestruneConfig& config, std::string_view key);

    static bool readBool(const KestruneConfig& config, std::string_view key, bool fallback);
    static double readNumber(const KestruneConfig& config, std::string_view key, double fallback);
    static std::int64_t readInteger(const KestruneConfig& config, std::string_view key, std::int64_t fallback);
    /// The token whose text is the stored string, by `parse`.
    template <class T, class Parse>
    static T readToken(const KestruneConfig& config, std::string_view key, T fallback, Parse parse) {
        const auto value = stored(config, key);
        const std::string* text = value ? value->asString() : nullptr;
        if (!text) return fallback;
        const std::optional<T> token = parse(std::string_view(*text));
        return token ? *token : fallback;
    }
    /// The token of a configuration word set (ConfigTokens.hpp).
    template <RawToken T>
    static T readToken(const KestruneConfig& config, std::string_view key, T fallback) {
        return readToken(config, key, fallback, [](std::string_view text) { return fromRawValue<T>(text); });
    }
    /// "previews.size": "small", "medium", "large" or "xl".
    static WindowPreviewSize readPreviewSize(const KestruneConfig& config, WindowPreviewSize fallback);
};

}  // namespace kestrune
