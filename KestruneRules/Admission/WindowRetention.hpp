#pragma once

#include <cstdint>
#include <optional>

namespace kestrune {

/// What to do, in a reconcile pass, with a managed window that was not seen:
/// keep it, spare it, count a strike against it, or remove it.
struct WindowRetention {
    enum class SpaceMembership { present, absent, unknown };

    struct Evidence {
        bool seenByAX = false;
        bool appTerminated = false;
        bool appUnreadable = false;
        bool appHidden = false;
        bool minimized = false;
        bool minimizedIsLive = false;
        SpaceMembership spaceMembership = SpaceMembership::unknown;
        friend bool operator==(const Evidence&, const Evidence&) = default;
    };

    enum class Verdict { keep, spare, strike, remove };

    static Verdict verdict(const Evidence& evidence, std::int64_t priorStrikes, double missingFor,
                           std::int64_t strikeLimit, double minMissingDuration);

    /// True when more than `gap` seconds passed since the previous pass; the
    /// first pass (no previous one) always needs it.
    static bool needsStrikeAmnesty(double now, std::optional<double> lastReconciledAt, double gap);

    /// True while the close of a window should still be waited on.
    static bool shouldRetryClose(double now, double startedAt, std::optional<double> missingSince,
                                 double minMissingDuration);
};

}  // namespace kestrune
