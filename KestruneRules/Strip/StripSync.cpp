/*
 * Matches lanes between two displays by index in their orders, and picks which of a list of window
 * ids to focus. Both functions keep no state and return nullopt when there is nothing to switch to
 * or focus.
 */
#include "KestruneRules/Strip/StripSync.hpp"

#include <algorithm>

namespace kestrune {

std::optional<LaneID> StripSync::followerLane(std::span<const LaneID> sourceOrder, const LaneID& previous,
                                              const LaneID& active, std::span<const LaneID> followerOrder,
                                              const LaneID& followerActive) {
    if (previous == active) return std::nullopt;
    const auto found = std::find(sourceOrder.begin(), sourceOrder.end(), active);
    if (found == sourceOrder.end()) return std::nullopt;
    const auto position = static_cast<std::size_t>(found - sourceOrder.begin());
    // The orders may differ in length: index 3 has no counterpart among three follower lanes, so
    // the follower stays put.
    if (position >= followerOrder.size()) return std::nullopt;
    const LaneID& lane = followerOrder[position];
    if (lane == followerActive) return std::nullopt;
    return lane;
}

std::optional<std::uint32_t> StripSync::member(std::optional<std::uint32_t> remembered,
                                               std::span<const std::uint32_t> members) {
    // An id no longer among the members falls through to the first one.
    if (remembered && std::find(members.begin(), members.end(), *remembered) != members.end()) return remembered;
    if (members.empty()) return std::nullopt;
    return members.front();
}

}  // namespace kestrune
