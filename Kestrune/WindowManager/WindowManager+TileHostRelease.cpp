/*
 * Takes windows out of their container Spaces, puts recorded frames back and asks for host Spaces
 * to be destroyed. Both release overloads end in a TileHostRelease built around this manager for
 * the one call, so lasting state sits in tileHosting, the model and the ledger. The steps below do
 * not take a write on trust: Space membership and window frame are read again afterwards, and an
 * unreadable answer counts as failure. None of them retries, so a false result leaves the next
 * attempt to the caller.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/TileHostRelease.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"

#include <algorithm>
#include <array>

// The release of a tile host: an entry point into TileHostRelease; and the
// steps of motion, recovery and the host lifecycle it relies on.

namespace kestrune {

namespace {

constexpr std::int32_t restoreUserDesktop = 0;
constexpr std::int32_t restoreFullScreen = 4;

// A type that could not be read is an empty optional, which equals none of the three values and so
// counts as unknown.
bool spaceTypeKnown(std::optional<std::int32_t> type) { return type == 0 || type == 2 || type == 4; }

}  // namespace

bool WindowManager::releaseTileHost(WindowNumber window, std::optional<Rect> expectedFrame, bool lenientHome,
                                    SpaceId destination, bool resolveHome,
                                    const std::function<void(WindowNumber)>& completion) {
    return TileHostRelease(*this).releaseTileHost(window, expectedFrame, lenientHome, destination, resolveHome,
                                                  completion);
}

bool WindowManager::releaseTileHost(ManagedWindow& window, std::optional<Rect> expectedFrame, bool resolveHome) {
    return releaseTileHost(window.windowID, expectedFrame, false, 0, resolveHome, {});
}

void WindowManager::invalidateTransitionMembership(WindowNumber window) {
    desktopTransition().membership.forget(window);
}

void WindowManager::endTransitionOnDisplay(const std::string& displayUUID) {
    desktopTransition().endTransition(displayUUID);
}

// The flag stays set even when the ledger does not confirm the record; that failure is only
// logged. The host is not stored in the model here, so a caller holding a copy has to store it.
void WindowManager::recordNativeHandoff(TileHost& host) {
    host.nativeHandoff = true;
    tileHosting.nativeCleanupProbes.erase(host.space);
    if (!ownedTileHostLedger().recordNativeHandoff(host.name, host.space))
        context_.logger().log(LogLevel::warn, "tileHost: native handoff record unconfirmed name=" + host.name);
}

// Removes the window from container, but only once another Space is known to hold it. With Spaces
// {90, 3}, container 90 and 3 a user desktop, nothing is moved: 90 is removed and the reread {3}
// gives true. With {90} alone the window is first moved to destination, or the call fails if
// noMove is set.
bool WindowManager::confirmSpaceMembership(WindowNumber window, SpaceId container, SpaceId destination, bool noMove,
                                           const std::function<void(WindowNumber)>& completion) {
    SpaceMover& mover = context_.spaceMover();
    SkyLight& skyLight = context_.skyLight();
    auto spaces = mover.bridgedSpacesForWindow(window);
    if (!spaces) return false;
    // Already outside the container counts as success without a write, even if the list is empty.
    if (std::find(spaces->begin(), spaces->end(), container) == spaces->end()) return true;
    std::optional<SpaceId> fullScreen;
    for (SpaceId s : *spaces)
        if (skyLight.rawSpaceType(s) == restoreFullScreen) {
            fullScreen = s;
            break;
        }
    // A window that also sits in a full-screen Space skips the move, since that Space keeps
    // holding it.
    if (!fullScreen) {
        std::vector<NativeFullscreenOwnership::SpaceMembership> memberships;
        bool hasUser = false;
        for (SpaceId s : *spaces) {
            const auto type = skyLight.rawSpaceType(s);
            memberships.push_back({s, spaceTypeKnown(type)});
            if (type == restoreUserDesktop) hasUser = true;
        }
        if (!NativeFullscreenOwnership::membershipKnown(
                std::span<const NativeFullscreenOwnership::SpaceMembership>(memberships), container))
            return false;
        if (!hasUser) {
            if (noMove || !mover.moveWindowsToSpace(window, destination)) return false;
            spaces = mover.bridgedSpacesForWindow(window);
            if (!spaces || std::find(spaces->begin(), spaces->end(), destination) == spaces->end()) return false;
            // Runs between the confirmed move and the removal, so it may have run although the
            // method then returns false.
            if (completion) completion(window);
        }
    }
    mover.removeWindowsFromSpaces(window, container);
    spaces = mover.bridgedSpacesForWindow(window);
    if (!spaces || std::find(spaces->begin(), spaces->end(), container) != spaces->end()) return false;
    // The Space that justified the removal must still hold the window: the same full-screen Space,
    // or else some user desktop.
    if (fullScreen) return std::find(spaces->begin(), spaces->end(), *fullScreen) != spaces->end();
    return std::any_of(spaces->begin(), spaces->end(),
                       [&](SpaceId s) { return skyLight.rawSpaceType(s) == restoreUserDesktop; });
}

// True means the destruction was submitted, now or earlier, not that the Space is gone. The
// pending entry, keyed by name, keeps a second call from submitting again.
bool WindowManager::destroyTileHostSpace(const std::string& name, SpaceId space) {
    if (tileHosting.tilePendingDestruction.count(name)) return true;
    if (!context_.spaceMover().destroySpace(space)) {
        context_.logger().log(LogLevel::warn, "tileHost: destroy not submitted space=" + std::to_string(space) +
                                                  " name=" + oneLineTitle(name));
        return false;
    }
    tileHosting.tilePendingDestruction[name] = space;
    context_.logger().log(LogLevel::info, "tileHost: destroy submitted space=" + std::to_string(space) +
                                              " name=" + oneLineTitle(name) + "; awaiting absence");
    return true;
}

// Brings a window to an acceptable frame within visible. It refuses before any write while the
// window is suspended for full screen, in a full-screen Space, or in Spaces whose membership
// cannot be established.
bool WindowManager::restoreRecordedFrame(const AXElement& element, Pid pid, WindowNumber window,
                                         std::optional<SpaceId> owned, std::optional<Size> restoringSize,
                                         const Rect& frame, const Rect& visible, double minHomeFraction) {
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& w : canvas->windows)
            if (w->windowID == window && w->nativeFullscreenSuspended) return false;
    SkyLight& skyLight = context_.skyLight();
    const auto spaces = context_.spaceMover().bridgedSpacesForWindow(window);
    if (!spaces) return false;
    std::vector<NativeFullscreenOwnership::SpaceMembership> memberships;
    for (SpaceId s : *spaces) memberships.push_back({s, spaceTypeKnown(skyLight.rawSpaceType(s))});
    if (!NativeFullscreenOwnership::membershipKnown(
            std::span<const NativeFullscreenOwnership::SpaceMembership>(memberships), owned))
        return false;
    for (SpaceId s : *spaces)
        if (skyLight.rawSpaceType(s) == restoreFullScreen) return false;
    AXClient& ax = context_.axClient();
    {
        AXClient::TimeoutBracket bracket(context_.host().accessibility(), element, 0.25);
        // Only a definite yes stops the restore; an attribute that cannot be read compares unequal
        // and lets it go on.
        if (ax.readBool(element, "AXFullScreen") == std::optional(true)) return false;
    }
    Rect confirmed = frame;
    if (!TilePresentation::restorationAccepted(frame, visible, minHomeFraction, restoringSize)) {
        const Rect target =
            TilePresentation::restorationFrame(Rect(frame.origin, restoringSize.value_or(frame.size)), visible);
        // With the size unchanged, only the position is written.
        if (target.size == frame.size)
            ax.setPosition(element, target.origin);
        else
            ax.setFrame(pid, element, target.origin, target.origin, target.size, true);
        const double until = context_.host().processInfo().uptime() + HostedNativeWrite::echoSeconds;
        for (const auto& [key, canvas] : model.canvases)
            for (const auto& w : canvas->windows)
                if (w->windowID == window && w->element == element) w->echoSuppressUntil = until;
        const auto read = ax.readFrame(element);
        // The window no longer stands where the layout last put it: a placement
        // comparing with that old frame would skip its write and leave it here.
        for (const auto& [key, canvas] : model.canvases)
            for (const auto& w : canvas->windows)
                if (w->windowID == window && w->element == element) {
                    // Stored before the check for a failed read, so a failure also replaces the
                    // old frame.
                    w->lastManagedRect = read;
                    w->stackResizeInset.reset();
                }
        if (!read) return false;
        // The result is judged with a fixed 0.6 rather than minHomeFraction, and against the size
        // actually requested, which may differ from restoringSize.
        if (!TilePresentation::restorationAccepted(*read, visible, 0.6,
                                                   restoringSize ? std::optional(target.size) : std::nullopt))
            return false;
        confirmed = *read;
    }
    WindowFrameRecovery& recovery = context_.windowFrameRecovery();
    // The recovery record is considered for dropping only when the confirmed frame lies wholly
    // inside visible.
    if (recovery.hasRecord(window) && visible.contains(confirmed))
        recovery.forgetIfAtHome(window, confirmed, visible, false);
    return true;
}

}  // namespace kestrune
