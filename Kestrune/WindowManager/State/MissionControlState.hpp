/*
 * Holds data and no logic: optional tasks, empty when none is kept, beside generations that start
 * at zero and completions stored as callables.
 */
#pragma once

// The hand-off of tile hosts to Mission Control and App Exposé and back.

#include "Platform/Queue/Task.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kestrune {

struct MissionControlState {
    // Two owners are equal only when both generations match: {2, 5} and {3, 5} differ although the
    // second number is the same.
    struct OverviewOwner {
        std::uint64_t tapGeneration = 0;
        std::int64_t overviewGeneration = 0;
        friend bool operator==(const OverviewOwner&, const OverviewOwner&) = default;
    };

    std::optional<Task<>> tileRecoveryTask;
    std::int64_t tileRecoveryGeneration = 0;
    bool tileRecoveryForceEntryHome = false;
    // A std::function needs a copyable target, so a completion cannot capture a move-only object
    // directly.
    std::vector<std::function<void()>> tileRecoveryCompletions;
    std::optional<OverviewOwner> physicalOverviewOwner;
    std::optional<std::int64_t> reactiveOverviewGeneration;
    std::optional<Task<>> reactiveOverviewEntryTask;
    std::int64_t overviewPlateSwipeGeneration = 0;
    std::optional<Task<>> overviewPlateIdleTask;
    std::optional<Task<>> physicalOverviewPreparationTask;
    std::optional<Task<>> physicalSelectionRollbackTask;
    std::int64_t tileOverviewGeneration = 0;
    bool overviewSwipeActive = false;
    std::int64_t overviewSwipeGeneration = 0;
};

}  // namespace kestrune
