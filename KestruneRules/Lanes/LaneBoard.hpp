#pragma once

#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Lanes/LaneStrip.hpp"

#include <vector>

namespace kestrune {

/// The lanes of one desktop, first (top, or leftmost on a vertical display)
/// lane first. `activeLaneID` need not name one of the lanes: then no lane is
/// active. Lane identifiers are expected to be distinct.
struct LaneBoard {
    std::vector<LaneStrip> lanes;
    LaneID activeLaneID;
    /// How far the stack of lanes is scrolled across the strips, in points.
    double verticalOffset = 0;

    friend bool operator==(const LaneBoard&, const LaneBoard&) = default;
};

}  // namespace kestrune
