#pragma once

// With strips synced across displays: which lane a follower display switches to when
// the source display activates another lane, and which window of it to focus.

#include "KestruneRules/Lanes/LaneID.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace kestrune {

struct StripSync {
    /// The follower's lane at the new active lane's position, unless nothing changed,
    /// there is no such lane, or it is active already.
    static std::optional<LaneID> followerLane(std::span<const LaneID> sourceOrder, const LaneID& previous,
                                              const LaneID& active, std::span<const LaneID> followerOrder,
                                              const LaneID& followerActive);
    /// The remembered window when it is a member, else the first member.
    static std::optional<std::uint32_t> member(std::optional<std::uint32_t> remembered,
                                               std::span<const std::uint32_t> members);
};

}  // namespace kestrune
