#pragma once

// config.toml as text: the reader (decode), the writer (emit) and the literal
// forms they share. The reader accepts any TOML document and never fails: it
// returns the record, the keys it did not recognise (kept so that a rewrite
// puts them back) and diagnostics. The writer regenerates the whole file in
// one canonical layout from the record and those kept keys. Both are pure and
// may run on any thread.

#include "KestruneControl/Config/KestruneConfig.hpp"
#include "KestruneControl/Config/UnknownKey.hpp"
#include "KestruneControl/Replies/ConfigDiagnostic.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct ConfigDecodeResult {
    KestruneConfig config;
    /// In the order the walk found them (the parser's order within a table).
    std::vector<UnknownKey> unknownKeys;
    /// Schema version; scalar settings in registry order; key-binding overrides;
    /// custom bindings; rules; Smart Strips; displays; the Smart Strips check;
    /// unrecognised keys.
    std::vector<ConfigDiagnostic> diagnostics;
    /// The text is not a parseable TOML document (then nothing of it is used).
    bool parseFailed = false;

    friend bool operator==(const ConfigDecodeResult&, const ConfigDecodeResult&) = default;
};

struct ConfigDocument {
    /// The six banner lines at the top of every written file and of the
    /// template, without their "# " prefix.
    static const std::vector<std::string>& banner();

    static ConfigDecodeResult decode(std::string_view text);

    /// The value typed for one setting ("config set"): TOML value syntax, else
    /// the trimmed text as a string. Never fails.
    static JSONValue parseValueLiteral(std::string_view text);

    /// The complete file: UTF-8, "\n" line ends, one after the last line.
    static std::string emit(const KestruneConfig& config, const std::vector<UnknownKey>& unknownKeys);

    /// The one TOML text of a value in config.toml (always a valid literal).
    static std::string literal(const JSONValue& value);
    /// A TOML basic string; bytes that are not UTF-8 become U+FFFD.
    static std::string quotedString(std::string_view text);
    /// A key, bare when it is made of ASCII letters, digits, "-" and "_" only.
    static std::string keyText(std::string_view key);
    static std::string keyPathText(const std::vector<std::string>& components);
};

}  // namespace kestrune
