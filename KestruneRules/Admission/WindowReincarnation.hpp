#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrune {

/// Tells when a newly appearing window is a vanished one under a new number.
struct WindowReincarnation {
    struct Candidate {
        std::uint32_t windowID = 0;
        std::int32_t pid = 0;
        std::optional<Rect> frame;
        friend bool operator==(const Candidate&, const Candidate&) = default;
    };

    /// The candidate of the same process whose frame and the new frame each
    /// cover at least `minOverlap` of the other, the largest overlap winning
    /// (the earlier candidate on a tie).
    static std::optional<std::size_t> matchIndex(std::int32_t newPID, const Rect& newFrame,
                                                 std::span<const Candidate> candidates,
                                                 double minOverlap);

    static bool deferredShieldActive(double startedAt, double now, double maxDuration);
};

}  // namespace kestrune
