#pragma once

// Layout recovery: readiness, the moves and visits it counts, and what the
// user did meanwhile.

#include "Kestrune/LayoutRecovery/CheckedWindowNumbers.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/WindowManagerRecords.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"
#include "KestruneRules/Recovery/SavedDesktopMatches.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class Canvas;

struct RecoveryState {
    struct UserMove {
        LayoutRecovery::Desktop desktop;
        double at = 0;
    };
    struct ArrivalFocusNote {
        std::optional<FocusWindowIdentity> focus;
        double at = 0;
        friend bool operator==(const ArrivalFocusNote&, const ArrivalFocusNote&) = default;
    };

    /// The first and the last observation that listed a Desktop key.
    struct Sighting {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
    };

    LayoutRecovery::Readiness recoveryReadiness;
    /// The last reading of every display's Desktops; absent until layout recovery observes.
    std::optional<SpacesService::RecoveryObservation> recoveryObservation;
    std::map<WindowNumber, std::int64_t> recoveryMoves;
    std::map<WindowNumber, std::int64_t> recoveryPlacements;
    std::map<std::string, std::int64_t> recoveryVisits;
    std::map<std::string, std::int64_t> recoveryCurrentSwitches;
    std::set<std::string> recoveryRestored;
    std::set<std::string> recoveryDisturbed;
    std::set<std::string> recoveryReportedFailures;
    /// Edits are not recorded while a recovery is applied.
    bool applyingRecovery = false;
    /// A canvas whose checkpoint update is left to the layout pass that
    /// follows in the same command (which captures the canvas again), and
    /// the canvas one was left for since: an arrange's reconcile defers its own.
    const Canvas* checkpointUpdateDeferred = nullptr;
    const Canvas* checkpointUpdateOwed = nullptr;
    bool recoverySleeping = false;
    std::map<WindowNumber, UserMove> recoveryUserMoves;
    /// Keyed by display UUID.
    std::map<std::string, SpaceId> recoveryRequestedDesktop;
    std::map<std::string, SpaceId> recoverySystemSwitches;
    std::optional<Point> recoveryMCPress;
    std::map<WindowNumber, std::set<SpaceId>> recoveryMCBefore;
    bool recoveryMCDragConfirmed = false;
    std::map<std::string, double> recoveryUserNavigation;
    std::map<std::string, SpaceId> recoveryNavigationOrigin;
    std::vector<LayoutRecovery::Canvas> recoveryPointerBefore;
    std::map<SpaceKey, ArrivalFocusNote> recoveryArrivalFocus;
    /// Every Desktop key this process observed, so that a removed Desktop is
    /// never taken for a survivor that shared an observation with it.
    std::map<std::string, Sighting> recoverySightings;
    std::uint64_t recoveryObservations = 0;
    /// What the captures with references found of the windows' numbers.
    CheckedWindowNumbers checkedWindowNumbers;
    /// The checkpoint's saved Desktops a live one could stand for, and their pairing.
    SavedDesktopMatches savedDesktopMatches;
};

}  // namespace kestrune
