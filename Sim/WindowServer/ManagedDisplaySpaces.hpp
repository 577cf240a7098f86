#pragma once

// The answer of SLSCopyManagedDisplaySpaces built from the World: one entry
// per display ("Display Identifier" its UUID, "Current Space", "Spaces" in
// Mission Control order), or one entry "Main" while displays share their
// Spaces. A Space is {"type", "id64", "ManagedSpaceID", "uuid"}; ids are
// unsigned 64-bit. Linear in the number of Spaces.

#include <cstddef>

#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

/// The list as "ws.managedSpace" (a Space entry left out or repeated) and
/// "ws.managedSpaceKey" (a key taken out, of the wrong kind, or replaced)
/// leave it for `caller`; what they hit is noted on `call`.
PlistArray managedDisplaySpaces(World& world, const Caller& caller, PlatformCall& call);

/// How many displays the list has an entry for: every one, or the first while
/// they share their Spaces.
std::size_t listedDisplays(const WorldState& state);

}  // namespace kestrune::sim
