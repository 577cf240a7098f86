// Drives lane moves and group upkeep in the order a canvas runs them, with
// random windows, lanes and groups, and checks after every step that no window
// is lost, each window stands in exactly one lane, and each group stays
// contiguous in its lane's strip. Set KESTRUNE_SEED to replay a failing seed.
#include "KestruneRules/Groups/GroupBoard.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

namespace kestrune::lane_group_random_tests {

// The state carried from one step to the next. The windows set is filled once at the start and
// never changed by a move, which makes it the reference that the lanes are checked against.
struct Canvas {
    LaneMembership lanes;
    // Holds grouped windows only; a window without an entry belongs to no group.
    WindowGroups::GroupMap groupOf;
    std::set<uint32_t> windows;
    int nextLane = 0;

    // Joins the strips in lane order, not in the order of the members map. A lane without a
    // members entry adds nothing.
    std::vector<uint32_t> order() const {
        std::vector<uint32_t> all;
        for (const LaneID& lane : lanes.order)
            if (auto m = lanes.members.find(lane); m != lanes.members.end())
                all.insert(all.end(), m->second.begin(), m->second.end());
        return all;
    }

    std::map<uint32_t, LaneID> laneOf() const {
        std::map<uint32_t, LaneID> result;
        for (const LaneID& lane : lanes.order)
            if (auto m = lanes.members.find(lane); m != lanes.members.end())
                for (uint32_t w : m->second) result.emplace(w, lane);
        return result;
    }

    /// Takes back what a group board decided: canvas order and lanes.
    void adopt(const GroupBoard& board) {
        // Splits the one canvas-wide order back into strips, keeping relative order. If the
        // backing is 3, 1, 2 and window 1 alone is in L1, then L0 becomes 3, 2 and L1 becomes 1.
        std::map<LaneID, std::vector<uint32_t>> members;
        for (uint32_t w : board.backing) members[board.laneOf.at(w)].push_back(w);
        std::vector<LaneID> order;
        // Lanes keep their earlier order, and those left without windows disappear. A lane the
        // board named but the canvas does not list would get members without a place in the order,
        // and holds would then report its windows as being in 0 lanes.
        for (const LaneID& lane : lanes.order)
            if (members.contains(lane)) order.push_back(lane);
        // Must run before members is moved from below, since the test for a vanished lane reads
        // it.
        std::erase_if(lanes.selected, [&](const auto& entry) { return !members.contains(entry.first); });
        lanes.order = std::move(order);
        lanes.members = std::move(members);
    }
};

::testing::AssertionResult holds(const Canvas& canvas) {
    std::map<uint32_t, int> seen;
    for (const LaneID& lane : canvas.lanes.order)
        for (uint32_t w : canvas.lanes.members.at(lane)) ++seen[w];
    for (uint32_t w : canvas.windows)
        if (seen[w] != 1) return ::testing::AssertionFailure() << "window " << w << " is in " << seen[w] << " lanes";
    // The loop above has found each expected window once, so a different size can only mean an
    // additional window number.
    if (seen.size() != canvas.windows.size()) return ::testing::AssertionFailure() << "a window appeared from nowhere";
    std::set<LaneID> distinct(canvas.lanes.order.begin(), canvas.lanes.order.end());
    if (distinct.size() != canvas.lanes.order.size()) return ::testing::AssertionFailure() << "a lane is listed twice";
    for (const LaneID& lane : canvas.lanes.order) {
        const auto& strip = canvas.lanes.members.at(lane);
        // Groups whose run has already ended in this lane. For windows in G1, G1, no group, G1,
        // the third window closes G1 and the fourth finds it closed, which is a split.
        std::set<GroupID> closed;
        std::optional<GroupID> current;
        for (uint32_t w : strip) {
            auto g = canvas.groupOf.find(w);
            std::optional<GroupID> group = g == canvas.groupOf.end() ? std::nullopt : std::optional(g->second);
            if (group != current) {
                if (current) closed.insert(*current);
                if (group && closed.contains(*group))
                    return ::testing::AssertionFailure() << "group " << group->raw << " is split in lane " << lane.raw;
                current = group;
            }
        }
    }
    // The run check starts afresh in each lane, so a group with one piece in each of two lanes
    // would pass it. Comparing lanes pair by pair catches that.
    for (const auto& [window, group] : canvas.groupOf) {
        auto lane = canvas.lanes.lane(window);
        for (const auto& [other, otherGroup] : canvas.groupOf)
            if (otherGroup == group && canvas.lanes.lane(other) != lane)
                return ::testing::AssertionFailure() << "group " << group.raw << " spans two lanes";
    }
    return ::testing::AssertionSuccess();
}

void run(uint32_t seed) {
    std::mt19937 random(seed);
    // Both ends are included. Every draw comes from the one generator, so adding or removing a
    // draw changes all that follow for a given seed.
    auto pick = [&](auto low, auto high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };

    Canvas canvas;
    const auto windowCount = static_cast<uint32_t>(pick(2, 24));
    const auto laneCount = pick(1, 4);
    for (int64_t i = 0; i < laneCount; ++i) canvas.lanes.order.push_back(LaneID("L" + std::to_string(canvas.nextLane++)));
    for (uint32_t w = 1; w <= windowCount; ++w) {
        canvas.windows.insert(w);
        canvas.lanes.members[canvas.lanes.order[static_cast<size_t>(pick(0, laneCount - 1))]].push_back(w);
    }
    // Lanes that drew no window must leave the order, because holds looks up each listed lane with
    // at(), which throws when there is no entry.
    std::erase_if(canvas.lanes.order, [&](const LaneID& l) { return !canvas.lanes.members.contains(l); });
    // About a third of the windows join one of four groups regardless of lane, so a group may
    // start out scattered. That is why gather must run before the first check.
    for (uint32_t w = 1; w <= windowCount; ++w)
        if (pick(0, 2) == 0) canvas.groupOf[w] = GroupID("G" + std::to_string(pick(0, 3)));
    canvas.groupOf = WindowGroups::removing({}, canvas.groupOf);  // no group of one

    // Settle the starting canvas the way the canvas does before anything else.
    GroupBoard start(canvas.order(), canvas.windows, {}, canvas.laneOf(), canvas.groupOf);
    start.gather();
    canvas.adopt(start);
    ASSERT_TRUE(holds(canvas)) << "seed " << seed << " at the start";

    for (int step = 0; step < 150; ++step) {
        const auto all = canvas.order();
        const uint32_t window = all[static_cast<size_t>(pick(0, static_cast<int64_t>(all.size()) - 1))];
        const LaneID source = *canvas.lanes.lane(window);
        // Taken from the strip before the move, while the window still stands among its group.
        const auto block = WindowGroups::run(window, canvas.lanes.members.at(source), canvas.groupOf);
        // A new name is used up on each step, even when no lane is created, so it can never equal
        // an existing lane's.
        const LaneID fresh("L" + std::to_string(canvas.nextLane++));
        std::optional<LaneLayout::Move> move;
        switch (pick(0, 3)) {
        case 0: {
            // The index runs from -2 to 30 while a strip has at most 24 windows, so positions
            // beyond both ends are tried.
            const LaneID target = canvas.lanes.order[static_cast<size_t>(pick(0, static_cast<int64_t>(canvas.lanes.order.size()) - 1))];
            move = LaneLayout::move(window, LaneLayout::ToLane{target, pick(-2, 30)}, canvas.lanes, fresh, block);
            break;
        }
        case 1:
            move = LaneLayout::move(window, LaneLayout::NewLane{canvas.lanes.order.front()}, canvas.lanes, fresh, block);
            break;
        case 2:
            move = LaneLayout::move(window, LaneLayout::NewLaneBelow{}, canvas.lanes, fresh, block);
            break;
        default:
            move = LaneLayout::move(window, pick(0, 1) ? LaneDirection::up : LaneDirection::down, canvas.lanes, fresh,
                                    pick(0, 1) ? StripPlacement::PlacementMode::end
                                               : StripPlacement::PlacementMode::afterFocused);
            break;
        }
        // No result means the move was declined; the canvas stays as it was and the group upkeep
        // still runs.
        if (move) canvas.lanes = move->membership;

        GroupBoard board(canvas.order(), canvas.windows, {}, canvas.laneOf(), canvas.groupOf);
        const auto strip = board.strip();
        const int64_t from = pick(0, static_cast<int64_t>(strip.size()) - 1);
        const int64_t to = pick(-3, static_cast<int64_t>(strip.size()) + 3);
        if (auto proposed = board.reordered(from, to, pick(0, 1) == 1)) board.reorder(*proposed);
        // A copy taken after any reorder, so settle receives the order the board already has, and
        // its own changes cannot alter what it was given.
        const auto before = board.backing;
        board.settle(before);
        board.gather();
        canvas.adopt(board);
        ASSERT_TRUE(holds(canvas)) << "seed " << seed << ", step " << step << ", window " << window;
    }
}

TEST(LaneGroupRandom, MovesReorderSettleAndGatherKeepEveryWindowAndGroup) {
    uint32_t seed;
    if (const char* given = std::getenv("KESTRUNE_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(given, nullptr, 10));
    else
        seed = std::random_device{}();
    std::cout << "LaneGroupRandom seed " << seed << " (replay with KESTRUNE_SEED=" << seed << ")\n";
    for (uint32_t round = 0; round < 40; ++round) {
        // The failure message names the seed given to run, so replaying with that number repeats
        // the failing round as round 0.
        run(seed + round);
        // A failed ASSERT inside run returns only from run, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
}

}  // namespace kestrune::lane_group_random_tests
