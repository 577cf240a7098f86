#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>

namespace kestrune {

/// How the view and focus come back when a hidden application is unhidden.
struct AppHideViewRestore {
    struct Position {
        std::uint32_t id = 0;
        double position = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };
    struct ClosedRange {
        double lower = 0;
        double upper = 0;
        friend bool operator==(const ClosedRange&, const ClosedRange&) = default;
    };

    /// `positions` are remembered positions, `current` the positions now. The
    /// base moves by the anchor window's shift, then is clamped to `bounds`.
    static double offset(double base, const std::map<std::uint32_t, double>& positions,
                         std::span<const Position> current, std::optional<std::uint32_t> preferred,
                         std::optional<ClosedRange> bounds);

    static bool isEligiblePID(std::int32_t pid, const std::optional<std::set<std::int32_t>>& refreshing,
                              const std::set<std::int32_t>& unreadable);

    static bool retainsStripMembership(bool floating, bool minimized, bool fullscreenSuspended);

    static bool fallbackFocusChanged(bool sameApp, std::optional<bool> sameWindow);

    static bool allowsFocusRestore(std::optional<std::int32_t> front, std::optional<std::int32_t> target,
                                   const std::set<std::int32_t>& unhidden, bool interacted, bool showing,
                                   std::optional<bool> sameWindow, bool focusReadFailed);
};

}  // namespace kestrune
