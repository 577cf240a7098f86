#pragma once

// Switches of experimental features.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct Labs {
    /// The start of a scratchpad tile host's name: the bundle identifier
    /// followed by ".tile-host.scratchpad.".
    static std::string scratchpadHostPrefix();

    /// The scratchpad switch for a user who upgrades: on after a build above 22
    /// was seen, or when the program already owns a scratchpad tile host (its
    /// backdrop host does not count).
    static bool scratchpadDefaultForUpgrader(std::optional<std::int64_t> lastSeenBuild,
                                             const std::vector<std::string>& tileHostNames);
};

}  // namespace kestrune
