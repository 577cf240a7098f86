/*
 * Looks a window up by scanning the lanes in `order`, so one listed twice resolves to the earlier
 * lane.
 */
#include "KestruneRules/Lanes/LaneMembership.hpp"

#include <algorithm>

namespace kestrune {

std::optional<LaneID> LaneMembership::lane(uint32_t window) const {
    for (const LaneID& id : order) {
        auto found = members.find(id);
        if (found == members.end()) continue;
        if (std::find(found->second.begin(), found->second.end(), window) != found->second.end()) return id;
    }
    return std::nullopt;
}

}  // namespace kestrune
