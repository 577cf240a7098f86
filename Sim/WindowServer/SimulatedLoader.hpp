#pragma once

// What the simulated loader answers: whether a library path opens and whether
// a name resolves through a handle, from the World's symbol map. By default
// every path opens and every name resolves through every handle.

#include "Sim/World/WorldState.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kestrune::sim {

/// The same name under the other prefix ("SLSFoo" <-> "CGSFoo"); absent for other names.
std::optional<std::string> counterpartName(std::string_view name);

bool libraryOpens(const SymbolMap& symbols, std::string_view path);

/// Whether `name` resolves through the handle of the library at `path`, or
/// through the process handle when `path` is absent.
bool symbolResolves(const SymbolMap& symbols, std::optional<std::string_view> path, std::string_view name);

}  // namespace kestrune::sim
