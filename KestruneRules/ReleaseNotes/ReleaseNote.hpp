#pragma once

// The release history that ships with the program ("release-notes.json"): one
// record per release, each with groups of one-line changes.

#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct ReleaseSection {
    /// "added", "fixed", "changed", "removed", "deprecated", "security" (any
    /// letter case) or another kind, shown neutrally.
    std::string kind;
    /// One line each, inline Markdown allowed.
    std::vector<std::string> items;
    friend bool operator==(const ReleaseSection&, const ReleaseSection&) = default;
};

struct ReleaseNote {
    std::string version;
    std::int64_t build = 0;
    std::optional<std::string> date;
    std::optional<std::string> headline;
    std::vector<ReleaseSection> sections;
    friend bool operator==(const ReleaseNote&, const ReleaseNote&) = default;
};

struct ReleaseNotes {
    /// The whole file, strictly: an array of releases, each with a string
    /// "version", an integer "build" (no fraction or exponent), optional string
    /// "date" and "headline" (null: none) and "sections" of string "kind" and
    /// string "items". One failure refuses the file; other members are ignored.
    static JSONResult<std::vector<ReleaseNote>> decode(std::string_view text);
    static JSONResult<std::vector<ReleaseNote>> decodeValue(const JSONValue& json);
    /// The records as the file's text, members in the file's order, "date" and
    /// "headline" left out when empty; fails only on text JSON cannot hold.
    static JSONResult<std::string> encode(const std::vector<ReleaseNote>& notes);
};

}  // namespace kestrune
