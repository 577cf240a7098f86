#pragma once

#include "KestruneRules/JSON/JSONError.hpp"

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace kestrune {

class JSONValue;

/// Names one stack column. Any text is accepted, the empty text included.
/// Stacks have no order of their own; the comparison operators exist only so
/// that stack identifiers can key ordered containers. The canvas mints new
/// ones from fresh UUIDs; the rules never look inside the text.
struct StackID {
    std::string raw;

    StackID() = default;
    explicit StackID(std::string text) : raw(std::move(text)) {}

    /// Encoded alone as {"raw": text}; saved boards store the bare text instead.
    static JSONResult<StackID> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    friend bool operator==(const StackID&, const StackID&) = default;
    friend std::strong_ordering operator<=>(const StackID&, const StackID&) = default;
};

}  // namespace kestrune

template <>
struct std::hash<kestrune::StackID> {
    std::size_t operator()(const kestrune::StackID& id) const noexcept { return std::hash<std::string>{}(id.raw); }
};
