#pragma once

// Desktops and desktop switching: each display's current and earlier desktop,
// the activation and visit histories, queued switches and arrivals.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/SpacesService/DesktopDirectory.hpp"
#include "Kestrune/WindowManager/WindowManagerRecords.hpp"
#include "KestruneRules/Membership/SpaceVisitHistory.hpp"
#include "KestruneRules/Switcher/AppActivationHistory.hpp"
#include "Platform/Queue/Task.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

struct DesktopState {
    static constexpr std::int64_t historyCapacity = 8;

    /// Keyed by display UUID.
    std::map<std::string, SpaceId> knownCurrentSpace;
    std::map<std::string, SpaceId> spaceBeforeLastChange;
    std::map<std::string, double> spaceChangedAt;
    /// Uptime of the latest desktop change on any display.
    double lastSpaceChangeUptime = -std::numeric_limits<double>::infinity();
    std::map<Pid, double> activatedAt;
    AppActivationHistory appHistory{historyCapacity};
    SpaceVisitHistory spaceVisits{historyCapacity};
    std::map<std::string, SpaceId> lastVisitedSpace;
    std::map<std::string, SpaceId> lastArrivalSpace;
    std::map<SpaceKey, WindowNumber> departedFocus;
    std::int64_t visitRecordGeneration = 0;
    std::optional<ArrivalFocus> pendingArrivalFocus;
    std::map<std::string, DepartureGuard> departureGuards;
    /// When a switch was first queued behind one in flight; kept when the target changes.
    std::map<std::string, double> desktopSwitchQueuedAt;
    std::set<std::string> desktopSwitchQueuedCarry;
    std::map<std::string, SpaceId> desktopSwitchQueued;
    std::optional<Pid> pendingActivationFollow;
    std::optional<Task<>> activationFollowTask;
    /// The managed-space number the switch overlay last showed per display.
    std::map<std::string, std::int64_t> lastOverlayDesktop;
    bool isSendingWindow = false;
    /// The sends' look-up of a Desktop's display and number.
    DesktopDirectory directory;
    bool creatingDesktop = false;
};

}  // namespace kestrune
