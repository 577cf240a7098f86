#pragma once

#include "KestruneControl/Config/UnknownKey.hpp"

#include <optional>
#include <string>

namespace kestrune {

/// One condition row of a Smart Strip route ([[smart-strip-routes.match]]).
/// A window matches the row when it meets every condition present.
struct SmartStripMatchRow {
    std::optional<std::string> bundleID;        // "bundle-id": exact bundle identifier
    std::optional<std::string> titleContains;   // "title-contains": case-insensitive substring
    std::optional<std::string> titleRegex;      // "title-regex": accepted, but makes the row inactive
    std::optional<std::string> documentFolder;  // "document-folder": path, "~" path or file URL
    std::optional<PreservedKeys> unknown;       // unusable keys; any makes the row inactive

    friend bool operator==(const SmartStripMatchRow&, const SmartStripMatchRow&) = default;
};

}  // namespace kestrune
