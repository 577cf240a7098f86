#pragma once

#include "KestruneControl/Config/UnknownKey.hpp"
#include "KestruneRules/SmartStrips/ReturnPosition.hpp"

#include <optional>
#include <string>

namespace kestrune {

/// One Smart Strip definition ([[smart-strips]]).
struct SmartStripEntry {
    std::optional<std::string> id;                    // "id": lower-case UUID text
    std::optional<std::string> name;                  // "name": shown as the lane name
    std::optional<std::string> icon;                  // "icon": symbol name
    std::optional<bool> pinned;                       // "pinned": false when absent
    std::optional<ReturnPosition> returnPosition;     // "return-position": bottom when absent
    std::optional<PreservedKeys> unknown;             // unusable keys; any makes the strip inactive

    friend bool operator==(const SmartStripEntry&, const SmartStripEntry&) = default;
};

}  // namespace kestrune
