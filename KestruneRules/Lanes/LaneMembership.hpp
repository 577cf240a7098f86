#pragma once

#include "KestruneRules/Lanes/LaneID.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kestrune {

/// Which windows belong to which lane of a desktop. A window is expected in one
/// lane at most; a lane may stand in `order` without a `members` entry (an
/// empty lane), and `members` entries of lanes missing from `order` are ignored.
struct LaneMembership {
    std::vector<LaneID> order;
    std::map<LaneID, std::vector<uint32_t>> members;
    /// Each lane's remembered window: the one that last held focus in it.
    std::map<LaneID, uint32_t> selected;

    /// The first lane of `order` whose member list holds the window.
    std::optional<LaneID> lane(uint32_t window) const;

    friend bool operator==(const LaneMembership&, const LaneMembership&) = default;
};

}  // namespace kestrune
