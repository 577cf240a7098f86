/*
 * Chooses the scratchpad's starting state for an upgrading user, from the last build seen or else
 * from existing tile host names.
 */
#include "Kestrune/Store/Labs.hpp"

#include "Platform/Defaults/UserDefaults.hpp"

namespace kestrune {

std::string Labs::scratchpadHostPrefix() {
    return std::string(UserDefaultsSuites::standardDomain) + ".tile-host.scratchpad.";
}

bool Labs::scratchpadDefaultForUpgrader(std::optional<std::int64_t> lastSeenBuild,
                                        const std::vector<std::string>& tileHostNames) {
    if (lastSeenBuild && *lastSeenBuild >= beta8Build) return true;
    const std::string prefix = scratchpadHostPrefix();
    // Backdrop names also begin with the scratchpad prefix, so a list holding only those must not
    // switch the feature on.
    const std::string backdrop = prefix + "backdrop.";
    for (const auto& name : tileHostNames) {
        if (name.starts_with(prefix) && !name.starts_with(backdrop)) return true;
    }
    return false;
}

}  // namespace kestrune
