#pragma once

#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/Support/SameBytes.hpp"

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace kestrune {

class JSONValue;

/// Names one lane of a desktop. Any text is accepted, the empty text included.
/// Lanes have no order of their own; the comparison operators exist only so
/// that lane identifiers can key ordered containers.
struct LaneID {
    std::string raw;

    LaneID() = default;
    explicit LaneID(std::string text) : raw(std::move(text)) {}

    /// The single lane a desktop has while lanes are not in use.
    static LaneID defaultLane() { return LaneID("default"); }

    /// Encoded alone as {"raw": text}; saved boards store the bare text instead.
    static JSONResult<LaneID> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    /// Made in place: a pass compares lane names many times, mostly equal and short.
    friend bool operator==(const LaneID& a, const LaneID& b) { return sameBytes(a.raw, b.raw); }
    friend std::strong_ordering operator<=>(const LaneID&, const LaneID&) = default;
};

}  // namespace kestrune

template <>
struct std::hash<kestrune::LaneID> {
    std::size_t operator()(const kestrune::LaneID& id) const noexcept { return std::hash<std::string>{}(id.raw); }
};
