/*
 * Works out where a lane re-enters the desktop's rows, and which returned lanes to take away again
 * when they are what pins a lane in the middle. Both functions only compute an answer from the
 * given rows and change nothing.
 */
#include "KestruneRules/SmartStrips/SmartStripReturn.hpp"

#include <algorithm>

namespace kestrune {

SmartStripReturn::Plan SmartStripReturn::plan(const LaneID& lane, ReturnPosition edge, const std::vector<LaneID>& rows,
                                              const std::map<LaneID, std::vector<LaneLayout::WindowCross>>& minCross,
                                              double tileCross) {
    // Dropping the lane first keeps it from appearing twice in the candidate when it is already a
    // row.
    std::vector<LaneID> others;
    for (const LaneID& row : rows)
        if (row != lane) others.push_back(row);

    std::vector<LaneID> candidate;
    candidate.reserve(others.size() + 1);
    if (edge == ReturnPosition::top) candidate.push_back(lane);
    candidate.insert(candidate.end(), others.begin(), others.end());
    if (edge == ReturnPosition::bottom) candidate.push_back(lane);

    if (auto conflict = LaneLayout::middleRowConflict(candidate, minCross, tileCross))
        return Blocked{conflict->lane, conflict->windowID};
    if (edge == ReturnPosition::top && !others.empty()) return Insert{others.front()};
    return Insert{};
}

std::set<LaneID> SmartStripReturn::withdrawals(const LaneID& lane, const std::vector<LaneID>& rows,
                                               const std::set<LaneID>& returned) {
    // The lane itself is never withdrawn, so it is still in the remaining rows below.
    std::set<LaneID> others = returned;
    others.erase(lane);
    if (others.empty()) return {};
    if (rows.size() < 2 || std::find(rows.begin(), rows.end(), lane) == rows.end()) return {};
    if (rows.front() == lane || rows.back() == lane) return {};

    std::vector<LaneID> remaining;
    for (const LaneID& row : rows)
        if (!others.contains(row)) remaining.push_back(row);
    if (remaining.empty()) return {};
    // Rows {A, L, B} with A returned leave {L, B}, so L reaches the edge and A is withdrawn. Rows
    // {A, B, L, C} leave {B, L, C}, where L is still in the middle, so nothing is.
    if (remaining.front() == lane || remaining.back() == lane) return others;
    return {};
}

}  // namespace kestrune
