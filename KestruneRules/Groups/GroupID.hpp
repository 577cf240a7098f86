#pragma once

#include "KestruneRules/JSON/JSONError.hpp"

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace kestrune {

class JSONValue;

/// Names one window group. Any text is accepted, the empty text included.
/// Groups have no order of their own; the comparison operators exist only so
/// that group identifiers can key ordered containers.
struct GroupID {
    std::string raw;

    GroupID() = default;
    explicit GroupID(std::string text) : raw(std::move(text)) {}

    /// Encoded alone as {"raw": text}; saved boards store the bare text instead.
    static JSONResult<GroupID> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    friend bool operator==(const GroupID&, const GroupID&) = default;
    friend std::strong_ordering operator<=>(const GroupID&, const GroupID&) = default;
};

}  // namespace kestrune

template <>
struct std::hash<kestrune::GroupID> {
    std::size_t operator()(const kestrune::GroupID& id) const noexcept { return std::hash<std::string>{}(id.raw); }
};
