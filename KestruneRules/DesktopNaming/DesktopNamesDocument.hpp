#pragma once

// The stored form of every desktop name: one JSON object whose members are
// the Space ids in decimal, each a `DesktopName` record. Reading keeps the
// records it cannot decode as their JSON text, so that writing the document
// again hands them back unchanged beside the decoded ones.

#include "KestruneRules/DesktopNaming/DesktopName.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct DesktopNamesDocument {
    std::map<std::string, DesktopName> names;
    /// The members that did not decode, each as its compact JSON text.
    std::map<std::string, std::string> undecoded;
    /// The bytes were no JSON object at all (or nested deeper than any record).
    bool unreadable = false;

    /// Deeper nesting than any record has is not read.
    static constexpr int deepestNesting = 64;

    static DesktopNamesDocument decode(std::string_view bytes);
    /// The names and the undecoded members, keys in ascending order (a
    /// decoded name wins over an undecoded member of its key); none when the
    /// text cannot be written.
    static std::optional<std::string> encode(const std::map<std::string, DesktopName>& names,
                                             const std::map<std::string, std::string>& undecoded);
};

}  // namespace kestrune
