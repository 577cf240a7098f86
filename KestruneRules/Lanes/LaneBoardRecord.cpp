/*
 * Answers position lookups in the saved lists, which may be shorter than the window list they run
 * beside, and decides whether a record is worth replaying as lanes.
 */
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"

namespace kestrune {

namespace {

template <class T>
std::optional<T> elementAt(const std::vector<std::optional<T>>& list, int64_t position) {
    // The sign is tested before the cast, since -1 as unsigned would become a huge position.
    if (position < 0 || static_cast<uint64_t>(position) >= list.size()) return std::nullopt;
    return list[static_cast<size_t>(position)];
}

bool namesCenteringMode(const std::optional<std::string>& text) {
    return text && (*text == "alwaysCenter" || *text == "fillToEdges" || *text == "edgePacked");
}

}  // namespace

std::optional<double> LaneBoardRecord::Stack::fraction(int64_t position) const {
    return elementAt(fractions, position);
}

std::optional<std::string> LaneBoardRecord::Lane::bundleID(int64_t position) const {
    return elementAt(bundleIDs, position);
}

bool LaneBoardRecord::isBoard() const {
    if (lanes.empty()) return false;
    // Two lanes count even when plain; a single lane needs a stack, a known centering mode, smart
    // set to true or a name.
    if (lanes.size() >= 2) return true;
    const Lane& lane = lanes.front();
    return (lane.stacks && !lane.stacks->empty()) || namesCenteringMode(lane.centeringMode) ||
           lane.smart.value_or(false) || lane.name.has_value();
}

}  // namespace kestrune
