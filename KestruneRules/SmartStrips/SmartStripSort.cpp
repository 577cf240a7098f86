/*
 * Plans a sort by replaying it on a copy of the lane membership: each window is matched against
 * the rules, its target lane is created if needed, and the move is applied before the next window
 * is looked at. Later windows therefore see the lanes and positions left by earlier ones. The
 * height check runs once, on the final arrangement, and a conflict discards the whole plan.
 */
#include "KestruneRules/SmartStrips/SmartStripSort.hpp"

#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// The index at which a window enters the lane. With afterFocused, members {10, 20, 30} and 20
// selected, it is 2, just behind 20. Other placements, or a selection that is absent or no longer
// a member, give the end of the lane.
int64_t sortSlot(const LaneMembership& membership, const LaneID& lane, StripPlacement::PlacementMode placement) {
    const auto found = membership.members.find(lane);
    if (found == membership.members.end()) return 0;
    const std::vector<uint32_t>& members = found->second;
    const auto count = static_cast<int64_t>(members.size());
    if (placement != StripPlacement::PlacementMode::afterFocused || members.empty()) return count;
    const auto selected = membership.selected.find(lane);
    if (selected == membership.selected.end()) return count;
    const auto at = std::find(members.begin(), members.end(), selected->second);
    if (at == members.end()) return count;
    return std::min<int64_t>(at - members.begin() + 1, count);
}

}  // namespace

SmartStripSort::Plan SmartStripSort::plan(std::span<const Window> windows, const std::vector<SmartRoute::Rule>& rules,
                                          const LaneMembership& membership,
                                          const std::map<std::string, ReturnPosition>& edges,
                                          const std::set<uint32_t>& suspended,
                                          const std::map<uint32_t, double>& minCross, double tileCross,
                                          StripPlacement::PlacementMode placement, std::string homeDirectory,
                                          std::string hostName, TitlePattern::Overrun onOverrun) {
    Ready ready{membership, {}};
    // A reference into the result, so every update below lands in the plan that is returned, while
    // the caller's membership stays as it was.
    LaneMembership& current = ready.membership;
    // Without edges no window can be routed anywhere: skip building a matcher.
    if (!edges.empty()) {
        const SmartRoute::Matcher matcher(rules, std::move(homeDirectory), std::move(hostName), std::move(onOverrun));
        for (const Window& window : windows) {
            if (window.exclusion) continue;
            const auto from = current.lane(window.id);
            if (!from) continue;
            const SmartRoute::Verdict verdict = matcher.evaluate(window.observation, true);
            const auto* route = std::get_if<SmartRoute::Verdict::Route>(&verdict.value);
            if (!route) continue;
            const auto edge = edges.find(route->strip);
            if (edge == edges.end()) continue;
            // Recorded before the same-lane test, so that a window already in its strip is
            // reported too.
            ready.assignments[window.id] = route->strip;

            const LaneID lane(route->strip);
            if (*from == lane) continue;
            if (std::find(current.order.begin(), current.order.end(), lane) == current.order.end()) {
                // Each new top lane goes ahead of earlier ones: with order {A, B}, creating S and
                // then T at the top gives {T, S, A, B}. New bottom lanes keep their creation
                // order.
                current.order.insert(edge->second == ReturnPosition::top ? current.order.begin() : current.order.end(),
                                     lane);
                current.members[lane] = {};
            }
            // Computed afresh for each window, because earlier moves may have changed the lane's
            // members and selection.
            const int64_t slot = sortSlot(current, lane, placement);
            if (auto move = LaneLayout::move(window.id, LaneLayout::ToLane{lane, slot}, current, lane, std::nullopt))
                current = std::move(move->membership);
        }
    }

    std::map<LaneID, std::vector<LaneLayout::WindowCross>> crosses;
    for (const auto& [lane, members] : current.members) {
        auto& list = crosses[lane];
        list.reserve(members.size());
        for (uint32_t w : members) {
            const auto found = minCross.find(w);
            list.push_back({w, found == minCross.end() ? 0.0 : found->second});
        }
    }
    // Checked only here, since a lane may pass through a conflicting arrangement while windows are
    // still being moved.
    if (auto conflict = LaneLayout::middleRowConflict(LaneLayout::layoutOrder(current, suspended), crosses, tileCross))
        return Blocked{conflict->lane, conflict->windowID};
    return ready;
}

}  // namespace kestrune
