/*
 * Keeps one optional work item and a time beside tables keyed by process, window and desktop.
 */
#pragma once

// Prewarming of containers.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <map>
#include <optional>

namespace kestrune {

struct PrewarmState {
    std::optional<WorkItem> prewarmWork;
    double prewarmNextAllowed = 0;
    // Indexing a missing Pid inserts 0; use find where absence matters.
    std::map<Pid, std::uint64_t> prewarmCursor;
    std::map<WindowNumber, double> prewarmSkip;
    std::map<SpaceKey, StripPlacement::FirstVisitOrderSource> prewarmOrderSources;
};

}  // namespace kestrune
