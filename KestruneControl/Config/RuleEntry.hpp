#pragma once

#include "KestruneControl/Config/UnknownKey.hpp"

#include <optional>
#include <string>

namespace kestrune {

/// One [[rules]] table of config.toml, as the file holds it.
///
/// A known key whose value the reader cannot use for matching or enabling
/// ("display-name", "bundle-id", "title-regex" that is not a string, "enabled"
/// that is not a boolean) is kept in `unknown` under its own name with its
/// literal, so it survives a rewrite. A rule holding "bundle-id" or
/// "title-regex" there matches no window (`AppRule::matchesNoWindow`), and one
/// holding "enabled" there is never given a written `enabled`.
struct RuleEntry {
    std::optional<std::string> displayName;  // "display-name"
    std::optional<std::string> bundleID;     // "bundle-id"
    std::optional<std::string> titleRegex;   // "title-regex"
    std::optional<double> widthFraction;     // "width-fraction", (0, 1]
    std::optional<bool> float_;              // "float"
    std::optional<bool> ignore;              // "ignore"
    std::optional<bool> enabled;             // "enabled"; absent means enabled
    std::optional<PreservedKeys> unknown;    // "unknown": preserved keys, key -> TOML literal

    /// Whether `unknown` holds a value kept under the known key `key`.
    bool preserves(const std::string& key) const { return unknown && unknown->contains(key); }

    friend bool operator==(const RuleEntry&, const RuleEntry&) = default;
};

}  // namespace kestrune
