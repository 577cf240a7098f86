#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <variant>

namespace kestrune {

/// Whether the strip owns a window that its application may have put into
/// native full screen, and when ownership left behind may be cleaned up.
struct NativeFullscreenOwnership {
    /// In native full screen: suspend ownership (on that desktop when known).
    struct Suspend {
        std::optional<std::uint64_t> spaceID;
        friend bool operator==(const Suspend&, const Suspend&) = default;
    };
    struct Resume {
        friend bool operator==(const Resume&, const Resume&) = default;
    };
    /// Keep the suspension; the window's state is not settled.
    struct Retain {
        friend bool operator==(const Retain&, const Retain&) = default;
    };
    using Decision = std::variant<Suspend, Resume, Retain>;

    /// One desktop a window is on, and whether its type could be read.
    struct SpaceMembership {
        std::uint64_t spaceID = 0;
        bool typeKnown = false;
        friend bool operator==(const SpaceMembership&, const SpaceMembership&) = default;
    };

    /// Kept by the caller per window across cleanup attempts.
    struct StaleCleanupProbe {
        std::set<std::uint64_t> memberships;
        std::optional<double> firstUnknownAt;
        std::int64_t firstUnknownAttempt = 0;
        std::optional<bool> axFullscreen;

        /// The state is re-read only when the memberships changed.
        bool shouldReadAX(const std::set<std::uint64_t>& memberships) const;
        /// An unreadable state blocks cleanup until it has stayed unreadable,
        /// with unchanged memberships, for 5 s across at least two attempts.
        bool allowsCleanup(std::optional<bool> axFullscreen,
                           const std::optional<std::set<std::uint64_t>>& memberships,
                           std::optional<std::uint64_t> fullscreenSpace, std::int64_t attempt,
                           double now);

        friend bool operator==(const StaleCleanupProbe&, const StaleCleanupProbe&) = default;
    };

    static Decision decide(std::optional<std::uint64_t> fullscreenSpace, bool hasUserSpace,
                           bool membershipKnown, std::optional<bool> axFullscreen, bool suspended);

    static bool membershipKnown(std::optional<std::span<const SpaceMembership>> memberships,
                                std::optional<std::uint64_t> ownedSpace);

    static bool canLearnOffSpaceGeometry(std::optional<std::span<const std::uint64_t>> memberships,
                                         const std::set<std::uint64_t>& currentUserSpaces);

    static bool confirmsResumedMembership(bool resumed, bool identityConfirmed,
                                          std::optional<std::span<const std::uint64_t>> memberships,
                                          std::optional<std::uint64_t> userSpace);

    /// `members` are the companion windows to clean up; `visibility` says for
    /// each whether it is visible.
    static bool canDetachCompanionCleanup(std::uint32_t primary, std::uint64_t container,
                                          std::optional<std::uint64_t> destination,
                                          std::optional<std::span<const std::uint64_t>> memberships,
                                          std::optional<std::span<const std::uint32_t>> members,
                                          const std::map<std::uint32_t, bool>& visibility,
                                          bool allowHostedPrimary);

    static bool shouldSetAppFrontmost(bool retainedNative, std::optional<bool> inventoryHasNative);

    /// Seconds before the next attempt, or nothing to stop retrying. A negative
    /// attempt waits 0, never a negative time.
    static std::optional<double> staleCleanupRetryDelay(std::int64_t attempt,
                                                        std::span<const std::optional<bool>> hiddenNative);
};

}  // namespace kestrune
