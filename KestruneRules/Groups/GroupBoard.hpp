#pragma once

#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kestrune {

/// A snapshot of one canvas made for group upkeep: its operations keep every
/// group contiguous in the canvas order and in one lane. The canvas builds a
/// board, runs an operation, and reads `backing`, `laneOf` and
/// `focusedIndex()` back.
struct GroupBoard {
    /// Every window of the canvas in canvas order: tiled, suspended and others.
    std::vector<uint32_t> backing;
    /// The tiled windows.
    std::set<uint32_t> managed;
    /// Windows that keep their place and lane but are not tiled now.
    std::set<uint32_t> suspended;
    std::map<uint32_t, LaneID> laneOf;
    WindowGroups::GroupMap groupOf;
    std::optional<uint32_t> focused;

    GroupBoard(std::vector<uint32_t> backing, std::set<uint32_t> managed, std::set<uint32_t> suspended,
               std::map<uint32_t, LaneID> laneOf, WindowGroups::GroupMap groupOf,
               std::optional<uint32_t> focused = std::nullopt)
        : backing(std::move(backing)), managed(std::move(managed)), suspended(std::move(suspended)),
          laneOf(std::move(laneOf)), groupOf(std::move(groupOf)), focused(focused) {}

    /// The tiled windows in canvas order.
    std::vector<uint32_t> strip() const;
    std::optional<size_t> focusedIndex() const;

    /// The lane of the window's group: that of its first member (in canvas
    /// order) that has one. Absent for a window in no group.
    std::optional<LaneID> lane(uint32_t window) const;
    /// Gives every tiled or suspended window without a lane (and not excluded)
    /// its group's lane, or `lane`. Whether any window was seated.
    bool seatArrivals(const LaneID& lane, const std::set<uint32_t>& excluding);
    /// Proposes the strip order after moving the window at `from` towards
    /// `to` inside its lane; absent when nothing changes.
    std::optional<std::vector<uint32_t>> reordered(int64_t from, int64_t to, bool arrival) const;
    void reorder(const std::vector<uint32_t>& order);
    /// Puts back group members the order lost since `before`, then gathers.
    void settle(const std::vector<uint32_t>& before);
    /// Makes every group contiguous and gives all its members one lane.
    void gather();

    friend bool operator==(const GroupBoard&, const GroupBoard&) = default;

private:
    /// Refills the positions of `members` in `backing` with them ranked by `order`.
    void refill(const std::vector<uint32_t>& order, const std::set<uint32_t>& members);
};

}  // namespace kestrune
