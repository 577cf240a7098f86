#pragma once

// The minimap models handed to the minimap controller, the requests waiting
// to be published, and what the chips last logged. Main thread only.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Minimap/MinimapState.hpp"
#include "KestruneRules/Minimap/MinimapHiddenApps.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct MinimapPublicationState {
    /// Display UUID → the last model published and the key of its canvas.
    std::map<std::string, std::pair<SpaceKey, MinimapState>> lastMinimapState;

    /// Displays waiting for the deferred flush.
    std::set<std::string> deferredMinimapDisplays;
    /// Uptime of the first request since the set was last emptied.
    std::optional<double> deferredMinimapSince;
    /// From enqueueing a flush until a flush takes the set.
    bool deferredMinimapFlushScheduled = false;
    /// Display UUID → the pending republish after a navigation.
    std::map<std::string, WorkItem> navigationMinimapRepublishes;

    struct FloatLog {
        std::vector<WindowNumber> ids;
        std::optional<WindowNumber> focused;
        friend bool operator==(const FloatLog&, const FloatLog&) = default;
    };
    /// Display UUID → what the float and hidden-application lines last said.
    std::map<std::string, FloatLog> lastFloatLog;
    std::map<std::string, std::vector<MinimapHiddenApps::Row>> lastHiddenLog;
};

}  // namespace kestrune
