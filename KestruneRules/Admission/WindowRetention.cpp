/*
 * Decides whether an unseen window stays managed, from the evidence of one pass and the strikes
 * the caller has counted so far. Nothing is stored here: strikes and times come in as arguments,
 * and the caller acts on the verdict.
 */
#include "KestruneRules/Admission/WindowRetention.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune {

namespace {

// Removal needs both enough strikes and enough missing time. The current pass counts as a strike:
// with a limit of 3, priorStrikes 2 reaches it. A NaN missingFor never removes.
WindowRetention::Verdict strikeRule(std::int64_t priorStrikes, double missingFor,
                                    std::int64_t strikeLimit, double minMissingDuration) {
    // priorStrikes + 1 without overflowing at the top of the range.
    const bool limitReached = priorStrikes == std::numeric_limits<std::int64_t>::max() ||
                              priorStrikes + 1 >= strikeLimit;
    if (missingFor >= minMissingDuration && limitReached) return WindowRetention::Verdict::remove;
    return WindowRetention::Verdict::strike;
}

}  // namespace

WindowRetention::Verdict WindowRetention::verdict(const Evidence& e, std::int64_t priorStrikes,
                                                  double missingFor, std::int64_t strikeLimit,
                                                  double minMissingDuration) {
    // Order matters: being seen outranks even a terminated application, and termination outranks a
    // live minimized state.
    if (e.seenByAX) return Verdict::keep;
    if (e.appTerminated) return Verdict::remove;
    if (e.minimized && e.minimizedIsLive) return Verdict::keep;
    switch (e.spaceMembership) {
    case SpaceMembership::present:
        return Verdict::keep;
    case SpaceMembership::absent:
        if (e.appHidden) return Verdict::spare;
        // A window absent from its spaces is normally removed at once; an unreadable application
        // makes that evidence weaker, so strikes are required first.
        if (e.appUnreadable) return strikeRule(priorStrikes, missingFor, strikeLimit, minMissingDuration);
        return Verdict::remove;
    case SpaceMembership::unknown:
        break;
    }
    if (e.appHidden || e.appUnreadable) return Verdict::spare;
    return strikeRule(priorStrikes, missingFor, strikeLimit, minMissingDuration);
}

bool WindowRetention::needsStrikeAmnesty(double now, std::optional<double> lastReconciledAt,
                                         double gap) {
    // Minus infinity makes the elapsed time infinite, which exceeds any finite gap.
    const double last = lastReconciledAt.value_or(-std::numeric_limits<double>::infinity());
    return gap < now - last;
}

bool WindowRetention::shouldRetryClose(double now, double startedAt,
                                       std::optional<double> missingSince,
                                       double minMissingDuration) {
    const double start = missingSince.value_or(startedAt);
    double deadline = minMissingDuration + start + 0.5;
    // Must come before the clamps, since std::max and std::min would pass a NaN first argument
    // through and the wait would end at once.
    if (std::isnan(deadline)) deadline = startedAt + 2;
    deadline = std::max(deadline, startedAt + 2);
    // The deadline stays 2 to 4 seconds after startedAt: started at 10, missing since 11 and a
    // minimum of 2 give 13.5, while a minimum of 5 gives 16.5, cut to 14.
    deadline = std::min(deadline, startedAt + 4);
    return now < deadline;
}

}  // namespace kestrune
