/*
 * Stateless rules for restoring the view offset, strip membership and focus after an unhide.
 * Unknown readings arrive as empty optionals, and each rule settles for itself what such a gap
 * means.
 */
#include "KestruneRules/Admission/AppHideViewRestore.hpp"

namespace kestrune {

double AppHideViewRestore::offset(double base, const std::map<std::uint32_t, double>& positions,
                                  std::span<const Position> current,
                                  std::optional<std::uint32_t> preferred,
                                  std::optional<ClosedRange> bounds) {
    const Position* anchor = nullptr;
    if (preferred && positions.contains(*preferred)) {
        for (const Position& p : current) {
            if (p.id == *preferred) {
                anchor = &p;
                break;
            }
        }
    }
    // Also reached when the preferred window is remembered but not among the current ones; then
    // the first current window with a remembered position serves.
    if (!anchor) {
        for (const Position& p : current) {
            if (positions.contains(p.id)) {
                anchor = &p;
                break;
            }
        }
    }
    // Base 100, remembered 40 and current 70 give 130. at() finds its key because both searches
    // accept only ids that positions holds.
    double result = anchor ? base + anchor->position - positions.at(anchor->id) : base;
    if (bounds) {
        if (result < bounds->lower) result = bounds->lower;
        if (result > bounds->upper) result = bounds->upper;
    }
    return result;
}

bool AppHideViewRestore::isEligiblePID(std::int32_t pid,
                                       const std::optional<std::set<std::int32_t>>& refreshing,
                                       const std::set<std::int32_t>& unreadable) {
    // An absent set restricts nothing, while an empty one rules out every process.
    if (refreshing && !refreshing->contains(pid)) return false;
    return !unreadable.contains(pid);
}

bool AppHideViewRestore::retainsStripMembership(bool floating, bool minimized,
                                                bool fullscreenSuspended) {
    // Full-screen suspension outweighs the other two flags.
    return fullscreenSuspended || (!floating && !minimized);
}

bool AppHideViewRestore::fallbackFocusChanged(bool sameApp, std::optional<bool> sameWindow) {
    // An unknown sameWindow does not equal false, so it is no change.
    return !sameApp || sameWindow == false;
}

bool AppHideViewRestore::allowsFocusRestore(std::optional<std::int32_t> front,
                                            std::optional<std::int32_t> target,
                                            const std::set<std::int32_t>& unhidden,
                                            bool interacted, bool showing,
                                            std::optional<bool> sameWindow, bool focusReadFailed) {
    if (!showing || interacted) return false;
    // With no front process, focus is withheld only when there is no target and the window is
    // known to differ.
    if (!front) return target || sameWindow != false;
    const bool frontUnhidden = unhidden.contains(*front);
    // Must precede the target comparison, which would otherwise allow the restore when front and
    // target are equal and sameWindow is unknown.
    if (focusReadFailed && frontUnhidden) return false;
    if (!target) return !frontUnhidden;
    if (*front == *target) return sameWindow != false;
    return !frontUnhidden;
}

}  // namespace kestrune
