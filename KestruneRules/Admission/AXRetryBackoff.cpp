/*
 * Keeps one entry per process that timed out; note updates it and isWaiting reads it against the
 * caller's clock.
 */
#include "KestruneRules/Admission/AXRetryBackoff.hpp"

#include <algorithm>

namespace kestrune {

bool AXRetryBackoff::isWaiting(std::int32_t pid, double now) const {
    const auto it = entries_.find(pid);
    return it != entries_.end() && now < it->second.until;
}

void AXRetryBackoff::note(std::int32_t pid, bool timedOut, double now) {
    if (!timedOut) {
        entries_.erase(pid);
        return;
    }
    const auto it = entries_.find(pid);
    // Timeouts in a row give 0.5, 1, 2, 4 and 4 s, even when the earlier wait has run out.
    const double delay =
        it == entries_.end() ? initialDelay : std::min(it->second.delay * 2, maxDelay);
    entries_[pid] = Entry{now + delay, delay};
}

void AXRetryBackoff::forget(std::int32_t pid) { entries_.erase(pid); }

}  // namespace kestrune
