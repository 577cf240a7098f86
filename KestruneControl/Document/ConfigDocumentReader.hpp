#pragma once

// The pieces of ConfigDocument::decode, on the parsed document. Kept out of
// ConfigDocument.hpp so that only the reader's own files see toml++.

#include "KestruneControl/Config/KestruneConfig.hpp"
#include "KestruneControl/Config/UnknownKey.hpp"
#include "KestruneControl/Replies/ConfigDiagnostic.hpp"
#include "KestruneControl/TOML/TOML.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct ConfigDocumentReader {
    using Diagnostics = std::vector<ConfigDiagnostic>;

    /// A dotted path looked up in a table (empty pieces dropped); null when a
    /// step is missing or is not a table.
    static const toml::node* value(std::string_view path, const toml::table& table);
    /// The JSON form: tables become objects, dates and times their text. Never null.
    static JSONValue jsonValue(const toml::node& node);
    /// The elements of a non-empty array whose every element is a table.
    static std::optional<std::vector<const toml::table*>> tableArray(const toml::node* node);

    static void readKeybindings(const toml::table& root, std::string_view name, KestruneConfig& config,
                                Diagnostics& diagnostics);
    static void readRules(const toml::table& root, KestruneConfig& config, Diagnostics& diagnostics);
    static void readSmartStrips(const toml::table& root, KestruneConfig& config, Diagnostics& diagnostics);
    static void readDisplays(const toml::table& root, KestruneConfig& config, Diagnostics& diagnostics);

    static void collectUnknownKeys(const toml::table& table, const std::vector<std::string>& prefix,
                                   std::vector<UnknownKey>& into);
    static void collectUnknownDisplayKeys(const toml::table& displays, std::vector<UnknownKey>& into);
};

}  // namespace kestrune
