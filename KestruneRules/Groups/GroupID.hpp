#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace kestrune {

/// Names one window group. Any text is accepted, the empty text included.
/// Groups have no order of their own; the comparison operators exist only so
/// that group identifiers can key ordered containers.
struct GroupID {
    std::string raw;

    GroupID() = default;
    explicit GroupID(std::string text) : raw(std::move(text)) {}

    friend bool operator==(const GroupID&, const GroupID&) = default;
    friend std::strong_ordering operator<=>(const GroupID&, const GroupID&) = default;
};

}  // namespace kestrune

template <>
struct std::hash<kestrune::GroupID> {
    std::size_t operator()(const kestrune::GroupID& id) const noexcept { return std::hash<std::string>{}(id.raw); }
};
