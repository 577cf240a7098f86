#pragma once

// When the resize cursor is set again while the pointer moves over a resize
// target: the system resets it on moves, so it is re-asserted after a delay,
// and once more that delay after the last move.

#include <optional>
#include <variant>

namespace kestrune {

struct ResizeCursorReassert {
    /// Not due yet: wait again until `at`.
    struct RescheduleAt {
        double at = 0;
        friend bool operator==(const RescheduleAt&, const RescheduleAt&) = default;
    };
    /// Set the cursor now; with `trailingAt`, once more at that time.
    struct Fire {
        std::optional<double> trailingAt;
        friend bool operator==(const Fire&, const Fire&) = default;
    };
    /// Nothing is scheduled.
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    using Decision = std::variant<RescheduleAt, Fire, Idle>;

    static Decision decide(std::optional<double> scheduledAt, std::optional<double> firesAt, double latestMoveAt,
                           double now);
};

}  // namespace kestrune
