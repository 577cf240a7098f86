#pragma once

#include "KestruneControl/Config/UnknownKey.hpp"
#include "KestruneControl/SmartStrips/SmartStripMatchRow.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// One routing rule into a Smart Strip ([[smart-strip-routes]]). A window
/// matches the rule when it matches any of its rows.
struct SmartStripRouteEntry {
    std::optional<std::string> strip;                     // "strip": id of the target Smart Strip
    std::optional<bool> enabled;                          // "enabled": true when absent
    std::optional<std::vector<SmartStripMatchRow>> match; // "match": rows in file order
    std::optional<PreservedKeys> unknown;                 // unusable keys; any makes the route inactive

    friend bool operator==(const SmartStripRouteEntry&, const SmartStripRouteEntry&) = default;
};

}  // namespace kestrune
