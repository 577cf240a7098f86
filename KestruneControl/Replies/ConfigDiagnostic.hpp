#pragma once

// One configuration problem, wherever the program holds or shows one: the
// document reader and the store make them, the preferences window lists them,
// and control replies carry them.

#include "KestruneControl/Replies/DiagnosticSeverity.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

struct ConfigDiagnostic {
    /// The severity's word ("error" or "warning"); kept as text so that a
    /// diagnostic with another word still decodes.
    std::string severity;
    /// The dotted key concerned ("rules[2].width-fraction"); absent for the file as a whole.
    std::optional<std::string> key;
    std::optional<std::int64_t> line;    // of a parse error, from 1
    std::optional<std::int64_t> column;  // of a parse error, from 1
    std::string message;

    ConfigDiagnostic() = default;
    ConfigDiagnostic(DiagnosticSeverity severity, std::optional<std::string> key, std::optional<std::int64_t> line,
                     std::optional<std::int64_t> column, std::string message)
        : severity(rawValue(severity)),
          key(std::move(key)),
          line(line),
          column(column),
          message(std::move(message)) {}

    /// A warning about one key, without a position (the common case).
    static ConfigDiagnostic warning(std::string key, std::string message) {
        return {DiagnosticSeverity::warning, std::move(key), std::nullopt, std::nullopt, std::move(message)};
    }

    static JSONResult<ConfigDiagnostic> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    friend bool operator==(const ConfigDiagnostic&, const ConfigDiagnostic&) = default;
};

}  // namespace kestrune
