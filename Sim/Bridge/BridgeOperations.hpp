#pragma once

// What a performed bridged operation does to the World, and the result object
// a query answers. Used by synchronous sends at once and by asynchronous ones
// later, on the World lane. The arguments have been checked against the
// class's init message; a region has been read into its rectangle.

#include "Platform/Bridge/BridgeTypes.hpp"
#include "Sim/Bridge/BridgeClasses.hpp"
#include "Sim/World/World.hpp"

#include <optional>

namespace kestrune::sim {

/// `operation` is that of the op's class; `shape` is the rectangle of the
/// op's region argument, absent when it names no live region.
std::optional<BridgeResult> applyBridged(World& world, BridgedOperation operation, const BridgedOp& op,
                                         const std::optional<Rect>& shape);

}  // namespace kestrune::sim
