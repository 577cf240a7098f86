/*
 * Holds back cleanup until a window's full-screen state reads as false or has stayed unreadable
 * long enough, remembering the desktops and the first unreadable attempt between calls.
 */
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"

namespace kestrune {

using Probe = NativeFullscreenOwnership::StaleCleanupProbe;

bool Probe::shouldReadAX(const std::set<std::uint64_t>& current) const {
    return current != memberships;
}

bool Probe::allowsCleanup(std::optional<bool> reading,
                          const std::optional<std::set<std::uint64_t>>& current,
                          std::optional<std::uint64_t> fullscreenSpace, std::int64_t attempt,
                          double now) {
    if (fullscreenSpace || !current || current->empty()) {
        *this = Probe{};
        return false;
    }
    if (*current != memberships) {
        memberships = *current;
        firstUnknownAt.reset();
        firstUnknownAttempt = 0;
    }
    axFullscreen = reading;
    if (reading) {
        firstUnknownAt.reset();
        return !*reading;
    }
    if (!firstUnknownAt) {
        firstUnknownAt = now;
        firstUnknownAttempt = attempt;
        return false;
    }
    // First unreadable on attempt 3 at 10 s: attempt 3 again at 20 s is refused, attempt 4 at 15 s
    // passes.
    return attempt != firstUnknownAttempt && now - *firstUnknownAt >= 5;
}

}  // namespace kestrune
