#pragma once

// Elements that a scenario names by where they sit in a window's tree: the
// path of child indices from the window ({"$child": [1, 0]} is the first child
// of the window's second child; [] is the window itself). An attribute holding
// such a path answers with that element ("AXTitleUIElement"); a children entry
// holding one lists that element again, so a tree can share a node or hold a
// cycle, as another application's tree may.

#include "KestruneRules/JSON/JSONValue.hpp"
#include "Sim/World/WorldState.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace kestrune::sim {

/// The path in `{"$child": [i, ...]}`; absent for any other value.
std::optional<std::vector<std::size_t>> childPath(const JSONValue& json);

/// JSON for a reference to the element at `path`.
JSONValue childReference(std::vector<std::size_t> path);

/// What a path leads to from a window's children: the window itself (a null
/// element) or one of its elements; absent when an index is out of range or
/// the path runs into or through a reference entry.
struct ElementAtPath {
    const ElementState* element = nullptr;
};
std::optional<ElementAtPath> elementAt(const std::vector<ElementState>& children, std::span<const std::size_t> path);

}  // namespace kestrune::sim
