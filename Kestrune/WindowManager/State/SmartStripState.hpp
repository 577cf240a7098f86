#pragma once

// Routing of windows into Smart Strips, and their membership.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/SmartStrips/SmartRoute.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

/// A new window's routing while it waits for its metadata to settle.
struct SmartRoutePending {
    /// The application's candidate rules when the wait began.
    std::vector<SmartRoute::Rule> rules;
    SmartRoute::Observation observation;
    std::optional<SmartRoute::MetadataField> lastMetadataRead;
    friend bool operator==(const SmartRoutePending&, const SmartRoutePending&) = default;
};

struct SmartStripState {
    std::map<WindowNumber, std::string> smartMembers;
    std::set<WindowNumber> smartBlocked;
    std::set<WindowNumber> smartFullscreenReturns;
    std::set<WindowNumber> smartRestoredMembers;
    std::map<SpaceKey, std::set<LaneID>> smartReturnInsertions;
    /// Uptime of the first ask.
    std::map<WindowNumber, double> smartRouteFirstSeen;
    std::set<WindowNumber> smartRouteDecided;
    std::map<WindowNumber, SmartRoutePending> smartRoutePending;
};

}  // namespace kestrune
