#pragma once

// Routing of windows into Smart Strips.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"

#include <map>
#include <set>
#include <string>

namespace kestrune {

struct SmartStripState {
    std::map<WindowNumber, std::string> smartMembers;
    std::set<WindowNumber> smartBlocked;
    std::set<WindowNumber> smartFullscreenReturns;
    std::set<WindowNumber> smartRestoredMembers;
    std::map<SpaceKey, std::set<LaneID>> smartReturnInsertions;
    std::map<WindowNumber, double> smartRouteFirstSeen;
    std::set<WindowNumber> smartRouteDecided;
};

}  // namespace kestrune
