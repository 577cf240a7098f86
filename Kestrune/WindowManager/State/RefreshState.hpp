/*
 * Plain data whose only functions are defaulted comparisons. Single pieces of work sit in
 * optionals, some beside an optional deadline, while per-window, per-process and per-desktop state
 * sits in separate maps. Nothing here ties those maps together, so erasing a key from one leaves
 * its entries in the others.
 */
#pragma once

// Refresh scheduling and the reconcile loop's tables between passes.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/WindowManager/WindowManagerRecords.hpp"
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

struct RefreshState {
    // Equality covers the start time too, so the same element with another startedAt is a
    // different close.
    struct PendingClose {
        AXElement element;
        double startedAt = 0;
        friend bool operator==(const PendingClose&, const PendingClose&) = default;
    };
    struct SkipUntil {
        Pid pid = 0;
        double until = 0;
        friend bool operator==(const SkipUntil&, const SkipUntil&) = default;
    };
    struct IdleScanRun {
        double since = 0;
        double last = 0;
        friend bool operator==(const IdleScanRun&, const IdleScanRun&) = default;
    };
    // The order of ids counts: {3, 5} and {5, 3} differ even with the same focused window.
    struct FloatLog {
        std::vector<WindowNumber> ids;
        std::optional<WindowNumber> focused;
        friend bool operator==(const FloatLog&, const FloatLog&) = default;
    };
    struct HideRestore {
        AppHideView view;
        std::set<Pid> pids;
        friend bool operator==(const HideRestore&, const HideRestore&) = default;
    };

    std::optional<WorkItem> refreshWork;
    std::optional<double> refreshDeadline;
    /// Both accumulate until the refresh runs.
    bool refreshTilesNew = false;
    bool refreshSyncsFocus = false;
    std::int64_t refreshMotionDeferrals = 0;
    /// Set while the navigation heal refresh's own work item runs the refresh.
    bool runningNavHeal = false;
    std::optional<WorkItem> closeReconcileWork;
    std::optional<double> closeReconcileDeadline;
    std::map<WindowNumber, PendingClose> pendingCloses;
    std::optional<WorkItem> rulesChangeWork;
    /// Uptime before which background window-list work waits; interactive paths push it.
    double pollQuietUntil = 0;
    std::optional<WorkItem> settleReconcileWork;
    // An absent scope and an empty set are distinct states, so test the optional before reading
    // the names.
    std::optional<std::set<std::string>> settleReconcileScope;
    std::uint64_t settleReconcileGeneration = 0;
    std::set<WindowNumber> deferredAdmissionIDs;
    std::set<WindowNumber> settleDeferredAdmissionSeen;
    std::map<WindowNumber, AXElement> unvendedElements;
    std::map<Pid, std::uint64_t> unvendedCursor;
    std::map<WindowNumber, SkipUntil> unvendedSkip;
    std::optional<HiddenScanQuiet> hiddenScanQuiet;
    std::map<SpaceKey, IdleScanRun> idleScanRuns;
    /// Keyed by display UUID.
    std::map<std::string, FloatLog> lastFloatLog;
    // Erasing a desktop drops the views of all its applications; erasing its last Pid leaves an
    // empty inner map behind.
    std::map<SpaceKey, std::map<Pid, AppHideView>> appHideViews;
    std::map<SpaceKey, HideRestore> appHideRestores;
    // The vector keeps order and accepts duplicates; the set in pendingArrivals does neither.
    std::map<SpaceKey, std::vector<WindowNumber>> pendingArrangement;
    std::map<SpaceKey, std::set<WindowNumber>> pendingArrivals;
    // Indexing a missing desktop inserts time 0, which would read as a very early start; look up
    // with find.
    std::map<SpaceKey, double> pendingArrangeSince;
    std::map<SpaceKey, LaneBoardRecord> pendingLaneBoards;
    std::map<SpaceKey, double> pendingNativeStackRestoreSince;
};

}  // namespace kestrune
