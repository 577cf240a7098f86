#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// A consistency check over snapshots of the canvases taken after a refresh.
/// It changes nothing: it lists every broken invariant, each naming one window.
///
/// Where a window is listed in several lanes or several groups, it counts as
/// a member of the one whose id sorts first (such inputs are reported as lane
/// duplicates already).
struct LayoutInvariant {
    struct WindowSnapshot {
        std::uint32_t windowID = 0;
        std::optional<Rect> frame;
        bool parked = false;
        bool focused = false;
        friend bool operator==(const WindowSnapshot&, const WindowSnapshot&) = default;
    };

    using Members = std::map<std::string, std::vector<std::uint32_t>>;

    struct CanvasSnapshot {
        std::string canvasID;
        std::uint32_t displayID = 0;
        /// Only active canvases get the per-canvas checks.
        bool active = false;
        std::vector<WindowSnapshot> windows;
        std::optional<Members> laneMembers;  // lane id -> windows in strip order
        std::optional<Rect> focusedLaneBand;
        std::optional<std::vector<std::string>> laneOrder;
        std::optional<std::vector<std::uint32_t>> managedOrder;
        std::optional<Members> stacks;  // stack id -> members in order
        std::optional<Members> groups;  // group id -> members in order
    };

    struct DisplayBound {
        std::uint32_t displayID = 0;
        Rect bounds;
        friend bool operator==(const DisplayBound&, const DisplayBound&) = default;
    };

    struct Violation {
        enum class Kind {
            bleed,
            focusedParked,
            duplicateWindow,
            laneDuplicate,
            focusedLaneOffscreen,
            laneMissing,
            laneOrderViolation,
            stackOrderViolation,
            stackDepthExceeded,
            groupOrderViolation,
        };
        Kind kind = Kind::bleed;
        std::uint32_t windowID = 0;
        friend bool operator==(const Violation&, const Violation&) = default;
    };

    using Report = std::function<void(const std::vector<Violation>&)>;

    /// For each canvas in turn its window, lane, stack and group checks; then
    /// the duplicate-window check over all canvases.
    static std::vector<Violation> violations(std::span<const CanvasSnapshot> canvases,
                                             std::span<const DisplayBound> displays);

    /// Adds the number of violations to `releaseCounter` (saturating) and hands
    /// a non-empty list to `report`.
    static std::int64_t assertOrCount(std::span<const CanvasSnapshot> canvases,
                                      std::span<const DisplayBound> displays,
                                      std::int64_t releaseCounter, const Report& report);
};

std::string_view toString(LayoutInvariant::Violation::Kind kind);

}  // namespace kestrune
