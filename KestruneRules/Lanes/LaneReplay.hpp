#pragma once

#include "KestruneRules/Lanes/LaneBoardRecord.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// Turns a saved lane board back into lanes of the windows that still exist.
struct LaneReplay {
    struct Result {
        std::vector<LaneBoardRecord::Lane> lanes;
        /// Every replayed window, lane after lane, each lane in strip order.
        std::vector<uint32_t> order;
        friend bool operator==(const Result&, const Result&) = default;
    };

    /// Window number to the bundle identifier of its application (absent when it has none).
    using LiveWindows = std::map<uint32_t, std::optional<std::string>>;

    /// A saved window is kept only when a live window has its number and its
    /// application. Absent when what survives is not worth replaying as lanes.
    static std::optional<Result> restore(const std::vector<LaneBoardRecord::Lane>& saved, const LiveWindows& live);

    /// Whether to keep waiting for windows returning from native full screen.
    /// `since` is the caller's start time: set by the first incomplete call,
    /// cleared by a complete one.
    static bool deferNativeRestore(bool complete, std::optional<double>& since, double now, double limit);
};

}  // namespace kestrune
