/*
 * Answers whether ownership of a window is suspended, resumed or kept as it is, and when what is
 * left behind may be detached or retried. Every function is a pure calculation over its arguments,
 * so the caller carries the suspension state and the attempt number between calls. Inputs that
 * could not be read arrive as empty optionals and mostly lead to the cautious answer.
 */
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"

#include <algorithm>

namespace kestrune {

namespace {

template <class T>
bool contains(std::span<const T> list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A window with no visibility entry counts as not hidden, so one unknown member blocks the
// cleanup. An empty member list passes.
bool allHiddenAndKnown(std::span<const std::uint32_t> members,
                       const std::map<std::uint32_t, bool>& visibility) {
    return std::all_of(members.begin(), members.end(), [&](std::uint32_t id) {
        const auto it = visibility.find(id);
        return it != visibility.end() && !it->second;
    });
}

}  // namespace

NativeFullscreenOwnership::Decision NativeFullscreenOwnership::decide(
    std::optional<std::uint64_t> fullscreenSpace, bool hasUserSpace, bool membershipKnown,
    std::optional<bool> axFullscreen, bool suspended) {
    if (fullscreenSpace) return Suspend{fullscreenSpace};
    if (axFullscreen == true) return Suspend{std::nullopt};
    // A window that is not suspended resumes even when its state is unreadable; the stricter
    // evidence below is needed only to end a suspension.
    if (!suspended) return Resume{};
    if (axFullscreen == false && hasUserSpace && membershipKnown) return Resume{};
    return Retain{};
}

bool NativeFullscreenOwnership::membershipKnown(
    std::optional<std::span<const SpaceMembership>> memberships,
    std::optional<std::uint64_t> ownedSpace) {
    if (!memberships) return false;
    // A desktop of unreadable type is accepted when it is the owned one; without an owned desktop
    // every type must be known.
    return std::all_of(memberships->begin(), memberships->end(), [&](const SpaceMembership& m) {
        return m.typeKnown || ownedSpace == m.spaceID;
    });
}

bool NativeFullscreenOwnership::canLearnOffSpaceGeometry(
    std::optional<std::span<const std::uint64_t>> memberships,
    const std::set<std::uint64_t>& currentUserSpaces) {
    if (!memberships) return false;
    return std::any_of(memberships->begin(), memberships->end(),
                       [&](std::uint64_t s) { return currentUserSpaces.contains(s); });
}

bool NativeFullscreenOwnership::confirmsResumedMembership(
    bool resumed, bool identityConfirmed, std::optional<std::span<const std::uint64_t>> memberships,
    std::optional<std::uint64_t> userSpace) {
    return resumed && identityConfirmed && userSpace && *userSpace != 0 && memberships &&
           contains(*memberships, *userSpace);
}

bool NativeFullscreenOwnership::canDetachCompanionCleanup(
    std::uint32_t primary, std::uint64_t container, std::optional<std::uint64_t> destination,
    std::optional<std::span<const std::uint64_t>> memberships,
    std::optional<std::span<const std::uint32_t>> members,
    const std::map<std::uint32_t, bool>& visibility, bool allowHostedPrimary) {
    // With a hosted primary, the primary is itself among the members and must be hidden too. If
    // this test fails, the rules below run, and they refuse a window still on the container.
    if (allowHostedPrimary && memberships && contains(*memberships, container) && members &&
        contains(*members, primary))
        return allHiddenAndKnown(*members, visibility);
    if (!destination || !memberships || memberships->empty()) return false;
    if (contains(*memberships, container) || !contains(*memberships, *destination)) return false;
    if (!members || contains(*members, primary)) return false;
    return allHiddenAndKnown(*members, visibility);
}

bool NativeFullscreenOwnership::shouldSetAppFrontmost(bool retainedNative,
                                                      std::optional<bool> inventoryHasNative) {
    return !retainedNative && inventoryHasNative == false;
}

std::optional<double> NativeFullscreenOwnership::staleCleanupRetryDelay(
    std::int64_t attempt, std::span<const std::optional<bool>> hiddenNative) {
    // Attempts 0 to 4 wait 0, 5, 10, 15 and 20 s. After that, a single window known to be shown
    // ends the retries, while unknown ones keep the 30 s pace.
    if (attempt <= 4) return static_cast<double>(std::max<std::int64_t>(attempt, 0) * 5);
    if (hiddenNative.empty()) return std::nullopt;
    const bool anyShown = std::any_of(hiddenNative.begin(), hiddenNative.end(),
                                      [](std::optional<bool> h) { return h == false; });
    if (anyShown) return std::nullopt;
    return 30.0;
}

}  // namespace kestrune
