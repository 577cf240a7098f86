#pragma once

// Switches of experimental features.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct Labs {
    /// The scratchpad switch while "labsScratchpadEnabled" was never set.
    static constexpr bool defaultScratchpad = false;
    /// The Smart Strips switch while "labsSmartStripsEnabled" was never set.
    static constexpr bool defaultSmartStrips = true;
    /// The eighth beta: a user upgrading from it or later gets the scratchpad on.
    static constexpr std::int64_t beta8Build = 23;

    /// The start of a scratchpad tile host's name: the bundle identifier
    /// followed by ".tile-host.scratchpad.".
    static std::string scratchpadHostPrefix();

    /// The scratchpad switch for a user who upgrades: on once the eighth beta
    /// or later was seen, or when the program already owns a scratchpad tile host (its
    /// backdrop host does not count).
    static bool scratchpadDefaultForUpgrader(std::optional<std::int64_t> lastSeenBuild,
                                             const std::vector<std::string>& tileHostNames);
};

}  // namespace kestrune
