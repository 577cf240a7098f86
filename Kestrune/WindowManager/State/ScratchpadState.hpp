#pragma once

// The hand-back of scratchpad windows.

#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <set>
#include <string>

namespace kestrune {

struct ScratchpadState {
    bool scratchpadHandBackPending = false;
    std::set<WindowNumber> scratchpadRecoveryWindows;
    /// Keyed by container desktop name.
    std::map<std::string, std::set<WindowNumber>> scratchpadUnverifiedMembers;
    std::map<std::string, SpaceId> scratchpadRecoverySpaces;
    bool scratchpadHandBackExhaustionLogged = false;
};

}  // namespace kestrune
