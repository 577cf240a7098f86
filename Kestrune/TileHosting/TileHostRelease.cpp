/*
 * Hands a window back from its container space to a target space; for a window still listed in the
 * container, success needs a fresh read of its spaces. releaseTileHost copies the stored host and
 * passes it to release, which sorts the container's members, picks and checks a target, moves the
 * window there and then empties the container. The host being edited is a copy, so changes reach
 * the registry only through writeBack, and the points where that runs decide what a failed attempt
 * leaves behind. Most unreadable answers end the release with false, keeping the host's record.
 */
#include "Kestrune/TileHosting/TileHostRelease.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrune {

namespace {

constexpr std::int32_t releaseUserDesktopType = 0;
constexpr std::int32_t releaseFullScreenType = 4;

bool listed(const std::vector<SpaceId>& spaces, SpaceId space) {
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

}  // namespace

void TileHostRelease::writeBack(const TileHost& host) { manager_.model.tileHosts.store(host); }

std::optional<bool> TileHostRelease::readFullScreen(const AXElement& element) {
    AXClient& ax = manager_.context().axClient();
    // A named local, because the time-out has to last across the read below; an unnamed temporary
    // would end before it.
    AXClient::TimeoutBracket bracket(manager_.context().host().accessibility(), element, fullScreenReadSeconds);
    return ax.readBool(element, "AXFullScreen");
}

bool TileHostRelease::elementNames(const AXElement& element, WindowNumber window) {
    // An unreadable number and a zero both count as not naming the window, so callers must take
    // false as "not confirmed", not as "names another window".
    const auto named = axWindowNumber(manager_.context().host().accessibility(), element);
    return named && *named != 0 && *named == window;
}

bool TileHostRelease::anyFullScreen(const std::vector<SpaceId>& spaces) {
    SkyLight& skyLight = manager_.context().skyLight();
    // An empty list answers false, so false means only that no full-screen space was seen.
    return std::any_of(spaces.begin(), spaces.end(),
                       [&](SpaceId space) { return skyLight.rawSpaceType(space) == releaseFullScreenType; });
}

bool TileHostRelease::handOff(TileHost& host) {
    ProcessContext& context = manager_.context();
    manager_.recordNativeHandoff(host);
    // Stored before the hide is tried: if hiding fails, the registry already holds the hand-off,
    // and the false returned here makes release stop.
    writeBack(host);
    context.hostGlide().forget(host.space);
    const std::array<SpaceId, 1> spaces{host.space};
    return context.spaceMover().hideSpaces(spaces);
}

bool TileHostRelease::releaseTileHost(WindowNumber window, std::optional<Rect> expectedFrame, bool lenientHome,
                                      SpaceId destination, bool resolveHome,
                                      const std::function<void(WindowNumber)>& completion) {
    const auto stored = manager_.model.tileHosts.host(window);
    // With the gate closed nothing may be changed, so the answer is true only for a window that
    // has no host.
    if (!manager_.context().spaceMover().cleanupGate()) return !stored;
    if (!stored) return true;
    TileHost host = *stored;
    // Cleared in the copy only; the registry sees it at the first writeBack inside release.
    host.resizing = false;
    return release(host, expectedFrame, lenientHome, destination, resolveHome, completion);
}

bool TileHostRelease::release(TileHost& host, std::optional<Rect> expectedFrame, bool lenientHome,
                              SpaceId destination, bool resolveHome,
                              const std::function<void(WindowNumber)>& completion) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    SkyLight& skyLight = context.skyLight();
    Logger& logger = context.logger();
    const WindowNumber wid = host.windowID;
    const std::array<SpaceId, 1> container{host.space};

    // Preparation.
    manager_.invalidateTransitionMembership(wid);
    manager_.restoreOcclusionNotifications(host, "release");
    if (context.tileReleaseFailureInjected()) return false;
    const bool unpinned =
        mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(host.space, registry, false); });
    // A failed unpin is tolerated only if the container is gone. When its name still resolves to a
    // nonzero space the release stops; otherwise the transforms kept for that space are dropped
    // and the release goes on.
    if (!unpinned) {
        if (const auto named = mover.spaceIDNamed(host.name); named && *named != 0) return false;
        mover.forgetTileTransforms(host.space);
    }
    // The cue is shared state, so it is hidden only when it belongs to this host's container.
    if (manager_.dragCue().moverSpace == host.space) {
        manager_.dragCue().hide();
        manager_.hideResizeTint();
    }
    if (manager_.collaborators.border) manager_.collaborators.border->dropCarried(wid);

    auto members = skyLight.windowsOnSpace(host.space, true);
    // An unreadable list stops the release, while an empty one is a valid answer and leads on with
    // `member` false.
    if (!members) return false;
    // A stale listing: the element no longer names the window and the window is known to be off
    // screen (an unknown answer does not count). It is dropped from the local list too, so
    // `member` comes out false and the element check further down cannot refuse the release.
    if (listed(std::vector<SpaceId>(members->begin(), members->end()), wid) &&
        !elementNames(host.element, wid) && manager_.windowIsOnscreen(wid) == std::optional(false)) {
        mover.removeWindowsFromSpaces(wid, host.space);
        std::erase(*members, wid);
    }
    const bool member = std::find(members->begin(), members->end(), wid) != members->end();
    std::vector<WindowNumber> expected{wid};
    if (host.dim) expected.push_back(*host.dim);
    const auto isExpected = [&](WindowNumber w) { return std::find(expected.begin(), expected.end(), w) != expected.end(); };

    // With the probe enabled, only listed fixture windows may be released. An admitted host must
    // still be in its container, and every other member must belong to the host's process; an
    // unknown owner refuses as well.
    if (JQX246MissionControlCurtain::probeEnabled(context.host().processInfo().environment())) {
        const auto& fixtures = context.jqx246FixtureIDs();
        bool allowed = fixtures.count(wid) && (!host.admitted || member);
        for (WindowNumber other : *members)
            if (!isExpected(other) && manager_.windowOwnerPID(other) != std::optional(host.pid)) allowed = false;
        if (!allowed) {
            std::vector<WindowNumber> sorted = *members;
            std::sort(sorted.begin(), sorted.end());
            std::string list = "[";
            for (std::size_t i = 0; i < sorted.size(); ++i) list += (i ? ", " : "") + std::to_string(sorted[i]);
            logger.log(LogLevel::warn, "JQX246-MC probe: refused unvalidated host release wid=" + std::to_string(wid) +
                                           " members=" + list + "]");
            return false;
        }
    }
    if (resolveHome && !manager_.holdHiddenAppHost(wid, host, *members)) return false;

    // Native full screen, first look.
    auto spaces = mover.bridgedSpacesForWindow(wid);
    // Either source is enough to hand off, and an unreadable one does not count as full screen. A
    // successful hand-off does not end the release: the stages below still run.
    if ((spaces && anyFullScreen(*spaces)) || readFullScreen(host.element) == std::optional(true)) {
        if (!handOff(host)) return false;
    }

    // Other members.
    std::vector<WindowNumber> companions;
    const Pid own = context.host().processInfo().ownPid();
    for (WindowNumber other : *members) {
        if (isExpected(other)) continue;
        const auto owner = manager_.windowOwnerPID(other);
        if (!owner) {
            // A member without a known owner is removed only when it is known to be off screen; on
            // screen or unknown, it stops the release.
            if (manager_.windowIsOnscreen(other) != std::optional(false)) return false;
            mover.removeWindowsFromSpaces(other, host.space);
        } else if (*owner == own) {
            mover.removeWindowsFromSpaces(other, host.space);
        } else if (*owner == host.pid) {
            // Other windows of the host's application are kept aside and follow to the target once
            // the main window has been confirmed there.
            companions.push_back(other);
        } else {
            logger.log(LogLevel::warn, "tileHost: release found foreign member wid=" + std::to_string(wid) +
                                           " member=" + std::to_string(other));
            return false;
        }
    }

    // Home, and whether the window waits out a native full screen: one walk
    // of every managed window, since a teardown releases every host in turn.
    SpaceKey home = host.key;
    bool homeFound = false;
    bool suspended = false;
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& w : canvas->windows) {
            if (w->windowID != wid) continue;
            suspended = suspended || w->nativeFullscreenSuspended;
            if (!homeFound && key.spaceID != 0) {
                home = key;
                homeFound = true;
            }
        }
    SpaceId target = resolveHome ? home.spaceID : destination;
    std::optional<TileHome> resolved;
    if (member) {
        if (!elementNames(host.element, wid)) return false;
        spaces = mover.bridgedSpacesForWindow(wid);
        if (!spaces) return false;

        // A copy on the native desktop is withdrawn first.
        if ((host.desktopCopy || host.desktopCopyPending) && listed(*spaces, host.key.spaceID) &&
            std::any_of(spaces->begin(), spaces->end(), [&](SpaceId s) {
                return s != host.key.spaceID && s != host.space && skyLight.rawSpaceType(s) == releaseUserDesktopType;
            })) {
            if (manager_.windowOwnerPID(wid) != std::optional(host.pid)) return false;
            const std::vector<SpaceId> before = *spaces;
            mover.removeWindowsFromSpaces(wid, host.key.spaceID);
            spaces = mover.bridgedSpacesForWindow(wid);
            if (!spaces || listed(*spaces, host.key.spaceID)) return false;
            for (SpaceId s : before)
                if (s != host.key.spaceID && !listed(*spaces, s)) return false;
        }

        if (!anyFullScreen(*spaces)) {
            // A host already handed off must show that it is back: on a user desktop, with full
            // screen read as plainly false. An unreadable value fails here, whereas the check
            // further down refuses only a plain true.
            if (host.nativeHandoff &&
                (!std::any_of(spaces->begin(), spaces->end(),
                              [&](SpaceId s) { return skyLight.rawSpaceType(s) == releaseUserDesktopType; }) ||
                 readFullScreen(host.element) != std::optional(false)))
                return false;
            std::vector<NativeFullscreenOwnership::SpaceMembership> memberships;
            for (SpaceId s : *spaces) {
                const auto type = skyLight.rawSpaceType(s);
                memberships.push_back({s, type == 0 || type == 2 || type == 4});
            }
            if (suspended ||
                !NativeFullscreenOwnership::membershipKnown(
                    std::span<const NativeFullscreenOwnership::SpaceMembership>(memberships), host.space) ||
                readFullScreen(host.element) == std::optional(true))
                return false;
            resolved = manager_.windowQueries().resolveReleaseHome(wid, *spaces, home.displayUUID, home.spaceID);
            if (!resolved) return false;
            bool readFrame = true;
            // When the caller names the destination and the home display is currently showing a
            // full-screen space, the frame is neither read, compared nor restored.
            if (!resolveHome)
                if (const auto current = skyLight.managedDisplayCurrentSpace(resolved->first);
                    current && skyLight.rawSpaceType(*current) == releaseFullScreenType)
                    readFrame = false;
            if (readFrame) {
                const auto frame = context.axClient().readFrame(host.element);
                if (!frame) return false;
                // Without an expected frame the recorded one is restored on the home display. With
                // one, the frame is only compared, and the host must also belong to the overview
                // now held: an expected left edge of 100 accepts 101 but not 101.5.
                if (!expectedFrame) {
                    const auto display = displayInfoForUUID(context.displayModel(), resolved->first);
                    if (!display) return false;
                    if (!manager_.restoreRecordedFrame(host.element, host.pid, wid, host.space, std::nullopt, *frame,
                                                       display->visibleFrame,
                                                       lenientHome ? lenientHomeFraction : 1.0))
                        return false;
                } else {
                    const bool matches = std::abs(frame->minX() - expectedFrame->minX()) <= frameTolerance &&
                                         std::abs(frame->minY() - expectedFrame->minY()) <= frameTolerance &&
                                         std::abs(frame->width() - expectedFrame->width()) <= frameTolerance &&
                                         std::abs(frame->height() - expectedFrame->height()) <= frameTolerance;
                    const bool episode = manager_.tileHosting.tileOverviewHeld &&
                                         host.overviewGeneration == manager_.missionControl.tileOverviewGeneration;
                    if (!matches || !episode) return false;
                }
            }
            target = resolveHome ? resolved->second : destination;
            // The target is confirmed before the container lets the window go, so a failed move
            // returns with that removal not yet tried.
            if (!listed(*spaces, target)) {
                const bool moved = mover.moveWindowsToSpace(wid, target);
                spaces = moved ? mover.bridgedSpacesForWindow(wid) : std::nullopt;
                if (!spaces || !listed(*spaces, target)) {
                    logger.log(LogLevel::warn, "tileHost: native restoration failed wid=" + std::to_string(wid));
                    return false;
                }
            }
            // Runs before the container removal, so a caller can be called back and still receive
            // false.
            if (completion) completion(wid);
        } else {
            if (!handOff(host)) return false;
            for (SpaceId s : *spaces)
                if (skyLight.rawSpaceType(s) == releaseFullScreenType) {
                    // The window stays with the full-screen space it is on, so a destination named
                    // by the caller passes the check below only if it is that space.
                    target = s;
                    break;
                }
        }
        if (!resolveHome && target != destination) return false;
    } else if (!resolveHome && home.spaceID != destination) {
        // A window that is not in the container is not moved, so a named destination is accepted
        // only when it already is the home.
        return false;
    }

    // Taking the window out, and its dim panel with it.
    if (host.dim) {
        auto& panels = manager_.tileHosting.dimPanels;
        // The panel object may be absent while its window number is still recorded, so the removal
        // by number below does not depend on finding it.
        if (const auto panel = panels.find(wid); panel != panels.end()) {
            panel->second->orderOut();
            panels.erase(panel);
        }
        mover.removeWindowsFromSpaces(*host.dim, host.space);
        host.dim.reset();
    }
    host.admitted = false;
    host.hidden = false;
    // Stored before the removal: if confirmation then fails, the registry holds the host as not
    // admitted, and a later placement does not take the shortcuts meant for admitted hosts.
    writeBack(host);
    mover.hideSpaces(container);
    if (member) {
        mover.removeWindowsFromSpaces(wid, host.space);
        const auto after = mover.bridgedSpacesForWindow(wid);
        // Both halves must hold. With container 40 and target 9, {9} passes, while {9, 40}, {40}
        // and an unreadable list fail.
        if (!after || listed(*after, host.space) || !listed(*after, target)) {
            logger.log(LogLevel::warn, "tileHost: release unconfirmed wid=" + std::to_string(wid));
            return false;
        }
    }
    for (WindowNumber companion : companions) {
        if (manager_.confirmSpaceMembership(companion, host.space, target, host.nativeHandoff, completion)) continue;
        logger.log(LogLevel::warn, "tileHost: companion release unconfirmed wid=" + std::to_string(wid) +
                                       " child=" + std::to_string(companion));
        const auto entry = manager_.model.tileHosts.host(wid);
        // The entry is read afresh because `host` is a copy, and the identity tests come first so
        // that hiding and clean-up run only for the same host. If all succeed, the record is
        // erased and the release counts as done despite the unconfirmed companion.
        if (host.nativeHandoff && entry && entry->space == host.space && entry->pid == host.pid &&
            entry->element == host.element && elementNames(host.element, wid) && mover.hideSpaces(container) &&
            manager_.cleanUpNativeContainers(host.space, host.name) == std::optional(true)) {
            manager_.model.tileHosts.erase(wid);
            manager_.tileHosting.tileCleanupAttempts = 0;
            manager_.adoptOrphanTileHosts(false);
            return true;
        }
        return false;
    }

    // Success.
    host.admitted = false;
    // The copy marks are cleared only here, so a release that failed earlier keeps them and the
    // next attempt can still withdraw the copy.
    host.desktopCopy = false;
    host.desktopCopyPending = false;
    host.retainedForSpaceSwitch = false;
    writeBack(host);
    if (host.exclusive)
        logger.log(LogLevel::info, "tileHost: native release verified wid=" + std::to_string(wid) + " home=(" +
                                       (resolved ? resolved->first : home.displayUUID) + ", " +
                                       std::to_string(target) + ")");
    return true;
}

}  // namespace kestrune
