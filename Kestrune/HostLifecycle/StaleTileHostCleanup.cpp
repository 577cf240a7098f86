/*
 * Empties a stale host's Space and then requests its destruction. cleanUpStaleTileHost hides the
 * Space, has handBackStaleHostMembers move the windows out, and destroys it only if that succeeds;
 * handBackStaleScratchpadHost wraps this with the bookkeeping scratchpad hosts need. Changes of
 * membership are mostly confirmed by reading the window's Spaces again. Scratchpad windows without
 * that confirmation stay in scratchpadUnverifiedMembers for the next attempt. Frames that cannot
 * be restored go to staleFramesDeferred, which retryDeferredStaleFrames works through separately,
 * so a frame problem does not hold the container back.
 */
#include "Kestrune/HostLifecycle/StaleTileHostCleanup.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Store/Labs.hpp"
#include "Kestrune/Store/ScratchpadLifecycle.hpp"
#include "Kestrune/TileHosting/OwnedTileHostLedger.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace kestrune {

namespace {

constexpr std::int32_t staleUserType = 0;
constexpr std::int32_t staleFullScreenType = 4;

// An unreadable type matches nothing and is therefore unknown, which makes the membership checks
// refuse to act on it.
bool staleTypeKnown(std::optional<std::int32_t> type) { return type == 0 || type == 2 || type == 4; }

bool staleLists(const std::vector<SpaceId>& spaces, SpaceId space) {
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

std::string staleMemberList(const std::vector<WindowNumber>& windows) {
    std::string out = "[";
    for (std::size_t i = 0; i < windows.size(); ++i) out += (i ? ", " : "") + std::to_string(windows[i]);
    return out + "]";
}

}  // namespace

bool StaleTileHostCleanup::isScratchpadName(const std::string& name) {
    return name.rfind(Labs::scratchpadHostPrefix(), 0) == 0;
}

// Backdrop hosts share the scratchpad prefix but take no part in the member bookkeeping, so they
// are excluded by their longer prefix.
bool StaleTileHostCleanup::isScratchpadMemberHost(const std::string& name) {
    return isScratchpadName(name) && name.rfind(Labs::scratchpadHostPrefix() + "backdrop.", 0) != 0;
}

// Only the exact value "1" turns a switch on; an unset variable or any other text leaves it off.
bool StaleTileHostCleanup::switchOn(const char* name) {
    return manager_.context().host().processInfo().environment().variable(name) == "1";
}

std::optional<SpaceId> StaleTileHostCleanup::firstOfType(const std::vector<SpaceId>& spaces, std::int32_t type) {
    SkyLight& skyLight = manager_.context().skyLight();
    for (SpaceId s : spaces)
        if (skyLight.rawSpaceType(s) == type) return s;
    return std::nullopt;
}

std::vector<SpaceId> StaleTileHostCleanup::userDesktops(const std::vector<SpaceId>& spaces) {
    SkyLight& skyLight = manager_.context().skyLight();
    std::vector<SpaceId> out;
    for (SpaceId s : spaces)
        if (skyLight.rawSpaceType(s) == staleUserType) out.push_back(s);
    return out;
}

// Takes the first Space that is either a user Desktop or full screen, in list order, without
// preferring one kind. The hand-back confirmations use it to find where a window has landed.
std::optional<SpaceId> StaleTileHostCleanup::handBackTarget(const std::vector<SpaceId>& spaces) {
    SkyLight& skyLight = manager_.context().skyLight();
    for (SpaceId s : spaces) {
        const auto type = skyLight.rawSpaceType(s);
        if (type == staleUserType || type == staleFullScreenType) return s;
    }
    return std::nullopt;
}

bool StaleTileHostCleanup::membershipKnown(const std::vector<SpaceId>& spaces, std::optional<SpaceId> owned) {
    SkyLight& skyLight = manager_.context().skyLight();
    std::vector<NativeFullscreenOwnership::SpaceMembership> memberships;
    for (SpaceId s : spaces) memberships.push_back({s, staleTypeKnown(skyLight.rawSpaceType(s))});
    return NativeFullscreenOwnership::membershipKnown(
        std::span<const NativeFullscreenOwnership::SpaceMembership>(memberships), owned);
}

// The bounds are tested first because the home Space is derived from them; a window without
// readable bounds has no display to go by.
std::optional<SpaceId> StaleTileHostCleanup::currentDesktopOfWindowDisplay(WindowNumber window) {
    WindowServerWindowQueries queries = manager_.windowQueries();
    if (!queries.windowServerBounds(window)) return std::nullopt;
    return queries.homeSpaceByBounds(window);
}

bool StaleTileHostCleanup::logStaleCleanupFailure(const std::string& reason, std::optional<WindowNumber> window,
                                                  SpaceId space) {
    manager_.context().logger().log(LogLevel::warn, "tileHost: stale cleanup space=" + std::to_string(space) +
                                                        " wid=" + (window ? std::to_string(*window) : "unknown") +
                                                        " reason=" + reason);
    return false;
}

// Replaces the stored set for this name. An empty set, or a name that is not a scratchpad member
// host, removes the entry, so a stored entry means that windows are still waiting.
void StaleTileHostCleanup::recordScratchpadUnverifiedMembers(const std::set<WindowNumber>& windows,
                                                             const std::string& name) {
    auto& unverified = manager_.scratchpadHandBack.scratchpadUnverifiedMembers;
    if (!windows.empty() && isScratchpadMemberHost(name))
        unverified[name] = windows;
    else
        unverified.erase(name);
}

// Without a name it acts unconditionally, while a name outside the scratchpad makes it do nothing.
// The checkpoint's generation is compared across the discard so that the layout is persisted only
// if the discard changed something.
void StaleTileHostCleanup::forgetScratchpadMemberRecovery(WindowNumber window,
                                                          const std::optional<std::string>& name) {
    if (name && !isScratchpadName(*name)) return;
    manager_.recovery.recoveryUserMoves.erase(window);
    SessionLayoutMemory& layout = manager_.sessionLayout();
    const std::uint64_t generation = layout.checkpoint.generation;
    layout.checkpoint.discardWindow(window);
    if (layout.checkpoint.generation != generation) layout.persist();
}

// Adds the window to the Desktop before taking it out of the container, so a failed move leaves it
// where it was. The removal's own result is not used; a new read of the window's Spaces decides
// the answer.
bool StaleTileHostCleanup::returnScratchpadWindowToDesktop(WindowNumber window, SpaceId source, SpaceId target) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    if (context.skyLight().rawSpaceType(target) != staleUserType) return false;
    const auto spaces = mover.bridgedSpacesForWindow(window);
    // Unreadable or unknown memberships stop the move, and so does a full-screen Space, since a
    // window there must not be pulled onto a Desktop.
    if (!spaces || !membershipKnown(*spaces, source) || firstOfType(*spaces, staleFullScreenType)) return false;
    if (!staleLists(*spaces, target) && !mover.moveWindowsToSpace(window, target)) return false;
    mover.removeWindowsFromSpaces(window, source);
    return ScratchpadLifecycle::confirmsDesktopHandBack(mover.bridgedSpacesForWindow(window), target, source);
}

// Tries to switch the window's occlusion notifications back on. A window that is gone needs none
// and counts as done. Any other failure is logged, yet it stops the caller only under the narrow
// condition below.
bool StaleTileHostCleanup::restoreStaleMemberOcclusion(WindowNumber window, std::optional<WindowNumber> primary,
                                                       const std::string& name) {
    ProcessContext& context = manager_.context();
    SkyLight& skyLight = context.skyLight();
    const bool available = skyLight.functions().has(SkyLightFunction::slsPackagesEnableWindowOcclusionNotifications);
    if (available) {
        std::uint8_t out = 0;
        if (context.host().windowServer().packagesEnableWindowOcclusionNotifications(skyLight.connection(), window, 1,
                                                                                    out) == 0)
            return true;
    }
    if (skyLight.isWindowGone(window)) return true;
    context.logger().log(LogLevel::warn,
                         "tileHost: stale member occlusion notifications NOT restored wid=" + std::to_string(window));
    // All four parts must hold: major version 27 or later, the function present, the window being
    // the primary, and a scratchpad member host. A companion on version 27, or a primary on
    // version 26, yields a warning and the hand-back continues.
    const bool blocking = context.host().processInfo().osVersion().major >= 27 && available &&
                          primary == std::optional(window) && isScratchpadMemberHost(name);
    return !blocking;
}

std::optional<AXElement> StaleTileHostCleanup::memberElement(WindowNumber window, Pid pid) {
    ProcessContext& context = manager_.context();
    Accessibility& accessibility = context.host().accessibility();
    // A window in a hidden container or on a Desktop not shown is not in its
    // application's list; its remote token still reaches it.
    if (const auto listed = context.axClient().windowElement(pid, window);
        listed && axWindowNumber(accessibility, *listed) == std::optional(window))
        return listed;
    ProcessInfo& info = context.host().processInfo();
    const double now = info.uptime();
    // Set by the first token search and kept, so all later searches of this object share one total
    // allowance. The deadline is the earlier of two limits: this application's share counted from
    // now, and the overall share counted from that first search.
    if (!tokenReadStart_) tokenReadStart_ = now;
    const double deadline = std::min(now + OwnedTileHostLedger::titleSecondsPerApp,
                                     *tokenReadStart_ + OwnedTileHostLedger::titleSecondsInAll);
    const auto probe = context.axPrivate().windowElementsByRemoteToken(pid, {window}, 0,
                                                                       OwnedTileHostLedger::lastElementIndex, deadline);
    const auto found = probe.windows.find(window);
    // The found element is checked by window number once more, so a token that resolves to a
    // different window counts as not found.
    if (found == probe.windows.end() || axWindowNumber(accessibility, found->second) != std::optional(window))
        return std::nullopt;
    return found->second;
}

// False has one meaning here: the window is in native full screen. True covers both a restored
// frame and one put off for later, so a caller must not read it as proof that the frame is right.
bool StaleTileHostCleanup::recoverStaleMemberFrame(WindowNumber window, Pid pid, SpaceId space, SpaceId target,
                                                   const std::string& displayUUID, const Rect& visible) {
    ProcessContext& context = manager_.context();
    AXClient& ax = context.axClient();
    auto& deferred = manager_.tileHosting.staleFramesDeferred;
    // Records what a later attempt needs, including the display and target Desktop, and returns
    // true so that the hand-back goes on. A second deferral for the same window overwrites the
    // first.
    const auto defer = [&](const char* reason) {
        deferred[window] = TileHostingState::DeferredStaleFrame{window, pid, displayUUID, target, space};
        context.logger().log(LogLevel::warn, "tileHost: stale member wid=" + std::to_string(window) +
                                                 " pid=" + std::to_string(pid) +
                                                 "; frame recovery deferred reason=" + reason);
        return true;
    };
    const auto element = memberElement(window, pid);
    if (!element) return defer("AX window unavailable");
    std::optional<bool> fullScreen;
    {
        // The inner block ends the shortened messaging time-out as soon as the attribute is read,
        // before the frame is read and restored.
        AXClient::TimeoutBracket bracket(context.host().accessibility(), *element, axReadSeconds);
        fullScreen = ax.readBool(*element, "AXFullScreen");
    }
    if (!fullScreen) return defer("AX fullscreen unreadable");
    if (*fullScreen) return false;
    const auto frame = ax.readFrame(*element);
    if (!frame) return defer("AX frame unreadable");
    if (!manager_.restoreRecordedFrame(*element, pid, window, space, std::nullopt, *frame, visible, 1.0))
        return defer("frame restoration unconfirmed");
    // An earlier attempt may have left an entry; removing it prevents a second restoration of a
    // frame that is already back.
    deferred.erase(window);
    return true;
}

// Goes through the deferred frames once. An entry leaves the map when its frame is restored, its
// window is gone or the window is in full screen; anything unreadable leaves it in place for
// another call.
void StaleTileHostCleanup::retryDeferredStaleFrames() {
    ProcessContext& context = manager_.context();
    AXClient& ax = context.axClient();
    auto& deferred = manager_.tileHosting.staleFramesDeferred;
    // Ordered by window, as the map is; each once.
    const auto entries = deferred;
    // Runs over a copy, because the loop body erases entries from the live map.
    for (const auto& [window, entry] : entries) {
        const auto resolved = [&, window = window, pid = entry.pid] {
            deferred.erase(window);
            context.logger().log(LogLevel::info, "tileHost: stale member wid=" + std::to_string(window) +
                                                     " pid=" + std::to_string(pid) + "; deferred frame recovered");
        };
        const auto element = memberElement(window, entry.pid);
        if (!element) {
            // A window that no longer exists has no frame to lose.
            if (context.skyLight().isWindowGone(window)) deferred.erase(window);
            continue;
        }
        std::optional<bool> fullScreen;
        {
            AXClient::TimeoutBracket bracket(context.host().accessibility(), *element, axReadSeconds);
            fullScreen = ax.readBool(*element, "AXFullScreen");
        }
        if (!fullScreen) continue;
        // Native full screen places the window itself; it is never moved.
        if (*fullScreen) {
            resolved();
            continue;
        }
        const auto frame = ax.readFrame(*element);
        if (!frame) continue;
        const auto spaces = context.spaceMover().bridgedSpacesForWindow(window);
        if (!spaces) continue;
        // The display is resolved again from the window's present Spaces, with the recorded
        // display and Desktop as further inputs, because the arrangement may have changed since
        // the deferral.
        const auto home = manager_.windowQueries().resolveTileHome(*spaces, entry.displayUUID, entry.desktop);
        const auto display = home ? displayInfoForUUID(context.displayModel(), home->first) : std::nullopt;
        if (!display) continue;
        if (manager_.restoreRecordedFrame(*element, entry.pid, window, entry.container, std::nullopt, *frame,
                                          display->visibleFrame, 1.0))
            resolved();
    }
}

// Settles the primary window of a scratchpad host before the members are handled. None means that
// its state is unclear and the hand-back must stop. Otherwise the result lists the windows still
// to move, says whether each needs confirmation at the end, and names the primary and, if it was
// already returned here, its new home.
std::optional<ScratchpadRecovery> StaleTileHostCleanup::scratchpadRecovery(std::optional<WindowNumber> primary,
                                                                           std::optional<Pid> pid, SpaceId space,
                                                                           const std::optional<std::string>& name,
                                                                           const std::vector<WindowNumber>& listed) {
    // Other hosts, and native ones for which the caller passes no name, get their list back
    // unchanged and without the confirmation duty.
    if (!name || !isScratchpadMemberHost(*name)) return ScratchpadRecovery{listed, false, std::nullopt, std::nullopt};
    if (!primary) return ScratchpadRecovery{listed, true, std::nullopt, std::nullopt};
    if (!pid) return std::nullopt;

    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    AXClient& ax = context.axClient();
    const WindowNumber w = *primary;
    const bool wListed = std::find(listed.begin(), listed.end(), w) != listed.end();
    const auto owner = manager_.windowOwnerPID(w);
    // The window number now belongs to another process. If the container does not list it, the
    // recorded primary can be ignored; if it does, the record and the container contradict each
    // other and nothing is moved.
    if (owner && *owner != *pid) {
        if (!wListed) return ScratchpadRecovery{listed, true, std::nullopt, std::nullopt};
        return std::nullopt;
    }
    const auto element = ax.windowElement(*pid, w);
    if (!owner && !element) {
        const auto spaces = mover.bridgedSpacesForWindow(w);
        // With neither owner nor element, the primary is given up only on three agreeing signs: it
        // is not listed, it is reported gone, and its Space list is readable and empty.
        if (!wListed && context.skyLight().isWindowGone(w) && spaces && spaces->empty())
            return ScratchpadRecovery{listed, true, std::nullopt, std::nullopt};
        return std::nullopt;
    }
    const auto spaces = mover.bridgedSpacesForWindow(w);
    if (!spaces) return std::nullopt;
    std::optional<bool> minimized;
    if (element) {
        AXClient::TimeoutBracket bracket(context.host().accessibility(), *element, axReadSeconds);
        minimized = ax.readBool(*element, "AXMinimized");
    }
    // An unreadable attribute or a missing element is not taken as minimized, so the special
    // treatment below needs a definite true.
    const bool knownMinimized = minimized == std::optional(true);
    // The usual case: a listed window with Spaces that is not known to be minimized is left to the
    // ordinary loop. Past the next line, the window is either known to be minimized or is on some
    // Space without being listed in the container.
    if (!spaces->empty() && wListed && !knownMinimized) return ScratchpadRecovery{listed, true, w, std::nullopt};
    if (spaces->empty() && !knownMinimized) return std::nullopt;

    if (!restoreStaleMemberOcclusion(w, w, *name)) return std::nullopt;
    if (!membershipKnown(*spaces, space)) return std::nullopt;
    const auto fullScreen = firstOfType(*spaces, staleFullScreenType);
    // The target is chosen in order: a full-screen Space the window is on, its first user Desktop,
    // and last the current Desktop of its display.
    std::optional<SpaceId> target = fullScreen;
    if (!target) {
        const auto users = userDesktops(*spaces);
        if (!users.empty()) target = users.front();
    }
    if (!target) {
        // A window that is on other Spaces but neither on a Desktop nor in this container belongs
        // somewhere this cleanup does not understand, so no Desktop is picked for it.
        if (!spaces->empty() && !staleLists(*spaces, space)) return std::nullopt;
        target = currentDesktopOfWindowDisplay(w);
        if (!target) return std::nullopt;
    }
    // Full screen has its own confirmation path, because returnScratchpadWindowToDesktop refuses
    // any target that is not a user Desktop.
    const bool returned = fullScreen && *target == *fullScreen
                              ? manager_.confirmSpaceMembership(w, space, *target, false, {})
                              : returnScratchpadWindowToDesktop(w, space, *target);
    if (!returned) return std::nullopt;
    if (!ScratchpadLifecycle::confirmsDesktopHandBack(mover.bridgedSpacesForWindow(w), *target, space))
        return std::nullopt;
    forgetScratchpadMemberRecovery(w, name);
    std::vector<WindowNumber> members;
    // The primary is already back, so it is dropped from the list. With 11, 12 and 13 listed and
    // 12 as primary, the loop gets 11 and 13, while 12 is still named for the final check.
    for (WindowNumber m : listed)
        if (m != w) members.push_back(m);
    return ScratchpadRecovery{members, true, w, target};
}

// True means that the host is gone or its destruction is already pending or has just been
// requested; false leaves it recorded for a later pass. A lookup supplied by the caller replaces
// the ledger's own, even if it holds none.
bool StaleTileHostCleanup::cleanUpStaleTileHost(const std::string& name, std::optional<HostSpaceLookup> given) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    Logger& logger = context.logger();
    const std::string shown = oneLineTitle(name);
    const HostSpaceLookup lookup = given ? *given : manager_.ownedTileHostLedger().lookUp(name);
    auto& pending = manager_.tileHosting.tilePendingDestruction;

    // The name resolves to no Space, which alone does not prove that the windows arrived. Any
    // unverified members are confirmed first, and the ledger entry is kept until none is waiting.
    if (lookup && *lookup == 0) {
        auto& unverified = manager_.scratchpadHandBack.scratchpadUnverifiedMembers;
        if (const auto found = unverified.find(name); found != unverified.end()) {
            std::set<WindowNumber> waiting = found->second;
            // No container is passed because it no longer exists. Each waiting window needs only a
            // place it landed on, or to be gone, for the rule to judge it.
            ScratchpadLifecycle::confirmStaleHandBack(
                waiting, std::nullopt,
                [&](WindowNumber window) -> ScratchpadLifecycle::Membership {
                    const auto spaces = mover.bridgedSpacesForWindow(window);
                    return {spaces, spaces ? handBackTarget(*spaces) : std::nullopt};
                },
                [&](WindowNumber window) { return context.skyLight().isWindowGone(window); },
                [&](WindowNumber window) { forgetScratchpadMemberRecovery(window, name); });
            // Stores the reduced set, so windows confirmed now are not checked again next time
            // even if others still wait.
            recordScratchpadUnverifiedMembers(waiting, name);
            if (!waiting.empty()) return false;
        }
        if (const auto found = pending.find(name); found != pending.end()) {
            logger.log(LogLevel::info, "tileHost: destroy confirmed absent space=" + std::to_string(found->second) +
                                           " name=" + shown);
            pending.erase(found);
        }
        manager_.ownedTileHostLedger().forgetOwnedTileHost(name);
        // Gone: the scratchpad no longer keeps it recorded.
        manager_.scratchpad().leftForCleanup.erase(name);
        return true;
    }
    if (!lookup) {
        logger.log(LogLevel::warn, "tileHost: stale cleanup name=" + shown + " reason=Space lookup failed");
        return false;
    }

    const SpaceId space = *lookup;
    // Destruction was already requested for this very id, so the members are not handled twice. An
    // entry with a different id does not count.
    if (const auto found = pending.find(name); found != pending.end() && found->second == space) return true;
    // A scratchpad host's id may have been reused by another Space since.
    if (isScratchpadName(name) && context.skyLight().spaceName(space) != std::optional(name)) return false;
    const std::array<SpaceId, 1> spaces{space};
    // Hidden before any window is moved. If hiding fails nothing has been touched yet, and the
    // whole step can be repeated later.
    if (!mover.hideSpaces(spaces)) {
        logger.log(LogLevel::warn, "tileHost: stale cleanup space=" + std::to_string(space) + " reason=hide failed");
        return false;
    }
    // The order matters: destruction is requested only after the hand-back has succeeded, since a
    // window still inside would lose its container.
    if (!handBackStaleHostMembers(space, name)) return false;
    manager_.destroyTileHostSpace(name, space);
    return true;
}

// Finds the best known Space id, notes its windows, runs the cleanup, and on failure saves what a
// later pass needs. The Space seen in the current scan takes precedence over one remembered from
// an earlier pass.
bool StaleTileHostCleanup::handBackStaleScratchpadHost(const std::string& name,
                                                       const std::map<std::string, SpaceId>& seen,
                                                       const PlistDictionary& homes) {
    ProcessContext& context = manager_.context();
    ScratchpadState& state = manager_.scratchpadHandBack;
    std::optional<SpaceId> known;
    if (const auto found = seen.find(name); found != seen.end())
        known = found->second;
    else if (const auto recorded = state.scratchpadRecoverySpaces.find(name);
             recorded != state.scratchpadRecoverySpaces.end())
        known = recorded->second;
    std::optional<WindowNumber> homeWindow;
    if (const auto found = homes.find(name); found != homes.end() && found->second.asDictionary())
        homeWindow = OwnedTileHostLedger::readHome(found->second).window;

    const HostSpaceLookup named = manager_.ownedTileHostLedger().lookUp(name);
    std::optional<SpaceId> used;
    HostSpaceLookup result = named;
    // A successful lookup is used directly. Otherwise a known id contradicts the answer "no such
    // Space", so the result is turned into a failed lookup; this keeps the cleanup from forgetting
    // a host whose Space may still exist.
    if (named && *named != 0) {
        used = named;
    } else if (known) {
        used = known;
        result = std::nullopt;
    }

    std::vector<WindowNumber> listed;
    if (used)
        if (const auto windows = context.skyLight().windowsOnSpace(*used, true)) {
            listed = *windows;
            // Members are noted as unverified before the cleanup touches them. An early failure,
            // such as the failed lookup above, then still leaves them on record.
            if (isScratchpadMemberHost(name))
                state.scratchpadUnverifiedMembers[name].insert(windows->begin(), windows->end());
        }

    // The result is handed over as a supplied lookup even when it holds none, so the cleanup does
    // not query the name a second time.
    if (cleanUpStaleTileHost(name, result)) {
        state.scratchpadRecoverySpaces.erase(name);
        return true;
    }
    if (used)
        state.scratchpadRecoverySpaces[name] = *used;
    else
        state.scratchpadRecoverySpaces.erase(name);
    // Recovery windows are the union of the recorded primary, the windows just listed and those
    // still unverified, since any of these sources may be incomplete. If they give 11, then 11 and
    // 12, then 13, the set gains 11, 12 and 13.
    if (homeWindow) state.scratchpadRecoveryWindows.insert(*homeWindow);
    state.scratchpadRecoveryWindows.insert(listed.begin(), listed.end());
    if (const auto found = state.scratchpadUnverifiedMembers.find(name);
        found != state.scratchpadUnverifiedMembers.end())
        state.scratchpadRecoveryWindows.insert(found->second.begin(), found->second.end());
    return false;
}

// Moves every window out of the container, one at a time, and confirms at the end that it is
// empty. The first window whose state cannot be settled stops the work; windows already moved stay
// moved, and a repeat skips them because the container no longer holds them.
bool StaleTileHostCleanup::handBackStaleHostMembers(SpaceId space, const std::string& name) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    SkyLight& skyLight = context.skyLight();
    auto& unverifiedByName = manager_.scratchpadHandBack.scratchpadUnverifiedMembers;

    std::set<WindowNumber> unverified;
    if (const auto found = unverifiedByName.find(name); found != unverifiedByName.end()) unverified = found->second;
    // Every exit after this point passes through here, directly or by way of fail, so the
    // unverified set is stored on success and failure alike.
    const auto finish = [&](bool done) {
        recordScratchpadUnverifiedMembers(unverified, name);
        return done;
    };
    const auto fail = [&](const std::string& reason, std::optional<WindowNumber> window) {
        logStaleCleanupFailure(reason, window, space);
        return finish(false);
    };

    // 1-3.
    if (switchOn(releaseFailureSwitch)) return fail("release failure injected", std::nullopt);
    if (!mover.cleanupGate()) return fail("member cleanup unavailable", std::nullopt);
    OwnedTileHostLedger::Home home;
    bool hasHome = false;
    if (auto recorded = manager_.ownedTileHostLedger().home(name)) {
        home = std::move(*recorded);
        hasHome = true;
    }
    const std::optional<WindowNumber> w = home.window;
    const std::optional<Pid> p = home.pid;
    const bool native = home.nativeCleanup;
    const std::vector<DisplayDesktopList> lists = manager_.windowQueries().displayDesktopLists();

    // 4-5.
    const auto listed = skyLight.windowsOnSpace(space, true);
    if (!listed) return fail("member list or scratchpad primary hand-back unconfirmed", std::nullopt);
    // Joined to the set before any window moves, so a failure at any later step keeps these
    // windows on record.
    unverified.insert(listed->begin(), listed->end());
    const auto recovery =
        scratchpadRecovery(w, p, space, native ? std::nullopt : std::optional<std::string>(name), *listed);
    if (!recovery) return fail("member list or scratchpad primary hand-back unconfirmed", std::nullopt);

    // 6.
    std::vector<WindowNumber> order = recovery->members;
    std::set<WindowNumber> tail;
    // Windows remembered from earlier attempts but no longer listed go to the end. With 11 and 12
    // listed and 12 and 13 remembered, the order becomes 11, 12, 13 and only 13 is in the tail.
    for (WindowNumber window : unverified)
        if (std::find(listed->begin(), listed->end(), window) == listed->end()) {
            order.push_back(window);
            tail.insert(window);
        }
    if (native) {
        // A native record must still agree with the container id, the live name and a full
        // identity of the primary. The loop below relies on this when it dereferences the window
        // and process.
        if (home.container != std::optional(space)) return fail("native-cleanup container mismatch", std::nullopt);
        if (!mover.queryGate() || mover.spaceIDNamed(name) != std::optional(space))
            return fail("native-cleanup name mismatch or unreadable", std::nullopt);
        if (!w || !p) return fail("native-cleanup primary identity missing", std::nullopt);
    } else {
        order = LaunchRecovery::primaryFirst(order, w);
    }

    const Pid own = context.host().processInfo().ownPid();
    // Clears the full-screen probe only for a native host's primary, since the probe describes
    // that window and says nothing about its companions.
    const auto dropProbe = [&](WindowNumber window) {
        if (native && w == std::optional(window)) manager_.tileHosting.nativeCleanupProbes.erase(space);
    };
    const auto hiddenApp = [&](Pid owner) {
        const auto app = context.host().workspace().application(owner);
        return app && app->hidden;
    };
    // The container lists the window among its visible ones (or cannot tell).
    const auto listsVisible = [&](WindowNumber window) {
        const auto visible = skyLight.windowsOnSpace(space, false);
        // An unreadable list counts as visible, so a hidden application's window is then refused
        // rather than moved on a guess.
        if (!visible) return true;
        unverified.insert(visible->begin(), visible->end());
        return std::find(visible->begin(), visible->end(), window) != visible->end();
    };

    // 7. One window at a time; the first failure ends the hand-back.
    for (WindowNumber x : order) {
        // A remembered window that is readably outside the container needs no move. If its Spaces
        // cannot be read, it goes through the same checks as a listed one.
        if (tail.count(x)) {
            const auto spaces = mover.bridgedSpacesForWindow(x);
            if (spaces && !staleLists(*spaces, space)) continue;
        }
        if (!restoreStaleMemberOcclusion(x, recovery->primary, name))
            return fail("scratchpad member occlusion notifications not restored", x);
        const auto spaces = mover.bridgedSpacesForWindow(x);
        if (!spaces) {
            // An unreadable membership is accepted only for a window that is gone, and only if the
            // recovery asked for verification; every other case is a failure.
            if (recovery->verifiesListedMembers && skyLight.isWindowGone(x)) {
                unverified.erase(x);
                continue;
            }
            dropProbe(x);
            return fail("membership unreadable", x);
        }
        // Already out of this container, so there is nothing to take away; the final check still
        // sees it if it is unverified.
        if (!staleLists(*spaces, space)) continue;

        if (native) {
            const auto owner = manager_.windowOwnerPID(x);
            if (!owner) {
                // Without an owner, the window is released only if it is definitely not on screen.
                // An unreadable on-screen state is treated like a visible window and fails.
                if (manager_.windowIsOnscreen(x) != std::optional(false))
                    return fail("native-cleanup owner unreadable", x);
                mover.removeWindowsFromSpaces(x, space);
                continue;
            }
            // A window of this process needs no Desktop to return to, so it is simply taken out of
            // the container.
            if (*owner == own) {
                mover.removeWindowsFromSpaces(x, space);
                continue;
            }
            if (*owner != *p) return fail("native-cleanup owner mismatch", x);
            if (hiddenApp(*owner) && !firstOfType(*spaces, staleFullScreenType) && listsVisible(x))
                return fail("hidden native companion needs protected hand-back", x);
        }

        // A full-screen window already has its place, so it is only released from the container.
        // The new read must show the container gone and the full-screen Space still there; losing
        // both would leave the window nowhere.
        if (const auto fullScreen = firstOfType(*spaces, staleFullScreenType)) {
            dropProbe(x);
            mover.removeWindowsFromSpaces(x, space);
            const auto after = mover.bridgedSpacesForWindow(x);
            if (!after || staleLists(*after, space) || !staleLists(*after, *fullScreen))
                return fail("fullscreen release unconfirmed", x);
            continue;
        }
        if (!membershipKnown(*spaces, space)) {
            dropProbe(x);
            return fail("foreign membership type unknown", x);
        }
        const std::vector<SpaceId> users = userDesktops(*spaces);

        if (native) {
            // Only the primary needs the verdict, and none stops the work just as false does,
            // because the full-screen state must be settled before the window is released.
            if (x == *w && manager_.staleNativeCleanupVerdict(*w, *p, space, *spaces) != std::optional(true))
                return fail("native-cleanup fullscreen unresolved", x);
            // A native host gets no fallback to a recorded Desktop or display: the window must
            // already be on a user Desktop, where it then stays.
            if (users.empty()) return fail("native-cleanup user Desktop missing", x);
            if (!manager_.confirmSpaceMembership(x, space, users.front(), true, {}))
                return fail("native-cleanup companion release unconfirmed", x);
            continue;
        }

        // 8. The target Desktop.
        std::optional<SpaceId> target;
        bool fromDisplay = false;
        // A Desktop the window is already on wins over the recorded one. The recorded one is used
        // only if its ownership resolves as owned; an unknown answer fails, and any other leaves
        // the choice to the window's display.
        if (!users.empty()) {
            target = users.front();
        } else if (!hasHome || !home.space) {
            fromDisplay = true;
        } else {
            const DesktopOwnership owner = DesktopOwnership::resolve(
                *home.space, lists,
                home.display ? std::optional<std::string_view>(*home.display) : std::nullopt);
            if (std::holds_alternative<DesktopOwnership::Owned>(owner.value))
                target = home.space;
            else if (std::holds_alternative<DesktopOwnership::Unknown>(owner.value))
                return fail("recorded Desktop ownership unknown", x);
            else
                fromDisplay = true;
        }

        // 9. The owner.
        const auto owner = manager_.windowOwnerPID(x);
        if (!owner) {
            if (manager_.windowIsOnscreen(x) != std::optional(false)) return fail("owner unreadable", x);
            mover.removeWindowsFromSpaces(x, space);
            continue;
        }
        if (hiddenApp(*owner) && listsVisible(x)) return fail("hidden member needs protected hand-back", x);

        // With no recorded window every member is handled as a primary. With window 12 of process
        // 500 recorded, only window 12 still owned by 500 qualifies, and the rest are companions.
        const bool isPrimary = !w || (x == *w && p && *p == *owner);
        if (isPrimary) {
            // 10. The primary: its frame and its Desktop.
            if (!context.host().accessibility().isProcessTrusted()) return fail("Accessibility unavailable", x);
            // The display's Desktop is looked up only for a primary. A companion takes its home
            // from its own or its parent's Desktops, so its target stays unused.
            if (fromDisplay) {
                target = currentDesktopOfWindowDisplay(x);
                if (!target || skyLight.rawSpaceType(*target) != staleUserType)
                    return fail("restore user Desktop unavailable", x);
            }
            // Finds the display whose Desktop list contains the target. Its visible frame is
            // needed to restore the window's frame, so a target on no listed display is refused.
            const auto holder = std::find_if(lists.begin(), lists.end(), [&](const DisplayDesktopList& list) {
                return std::find(list.desktops.begin(), list.desktops.end(), *target) != list.desktops.end();
            });
            const auto display = holder == lists.end()
                                     ? std::nullopt
                                     : displayInfoForUUID(context.displayModel(), holder->displayUUID);
            if (!display) return fail("restore display unavailable", x);
            std::optional<Pid> cgPid;
            // The process is read afresh from the window server's entry for this window, and that
            // value, not the recorded one, is used to reach the window through Accessibility.
            if (const auto entry = manager_.windowQueries().oneWindowEntry(x); entry && *entry)
                cgPid = windowListFields::pid(windowListFields::field(**entry, "kCGWindowOwnerPID"));
            if (!cgPid) return fail("CG window identity unreadable", x);
            // The frame is handled while the window is still in the container. Only native full
            // screen stops the hand-back here; a deferred frame lets it continue.
            if (!recoverStaleMemberFrame(x, *cgPid, space, *target, display->uuid, display->visibleFrame))
                return fail("AX fullscreen true", x);
            // A window without a Desktop must be moved and seen there before the container is
            // removed. One that already has a Desktop skips this and is only released. The
            // recorded display is enforced just if it is still attached and the target did not
            // come from the window's display.
            if (users.empty()) {
                if (home.display && *home.display != display->uuid && !fromDisplay &&
                    displayInfoForUUID(context.displayModel(), *home.display))
                    return fail("recorded display mismatch", x);
                if (!mover.moveWindowsToSpace(x, *target)) return fail("Desktop restore not issued", x);
                const auto moved = mover.bridgedSpacesForWindow(x);
                if (!moved || !staleLists(*moved, *target)) return fail("Desktop restore unconfirmed", x);
            }
            mover.removeWindowsFromSpaces(x, space);
            const auto after = mover.bridgedSpacesForWindow(x);
            // Both halves are needed: the container must have vanished from the window's Spaces
            // and the target must remain. Recovery data is forgotten only after this has been
            // seen.
            if (!after || staleLists(*after, space) || !staleLists(*after, *target))
                return fail("Desktop release unconfirmed", x);
            forgetScratchpadMemberRecovery(x, name);
            continue;
        }

        // 11. A companion goes where it or its parent lives.
        std::optional<std::vector<std::uint64_t>> parents;
        if (w)
            if (const auto parentSpaces = mover.bridgedSpacesForWindow(*w)) {
                // The parent's Desktops count only if its identity holds: the owner equals the
                // recorded process, or both are absent. Otherwise the number may belong to another
                // window, and its Desktops would mislead the companion.
                const auto parentOwner = manager_.windowOwnerPID(*w);
                if ((parentOwner && p && *parentOwner == *p) || (!parentOwner && !p)) {
                    const auto parentUsers = userDesktops(*parentSpaces);
                    parents = std::vector<std::uint64_t>(parentUsers.begin(), parentUsers.end());
                }
            }
        const std::vector<std::uint64_t> own64(users.begin(), users.end());
        // The rule receives the companion's own Desktops, those of the parent if known, and
        // whether both share the recorded process. Without an answer the window stays in the
        // container and the hand-back fails.
        const auto companionHome = LaunchRecovery::companionHome(own64, parents, p && *owner == *p);
        if (!companionHome) return fail("companion user Desktop missing", x);
        if (!manager_.confirmSpaceMembership(x, space, *companionHome, !users.empty(), {}))
            return fail("companion release unconfirmed", x);
        forgetScratchpadMemberRecovery(x, name);
    }

    // 8. Final check.
    const auto final = skyLight.windowsOnSpace(space, true);
    if (!final) return fail("final member list unreadable", std::nullopt);
    // Windows that entered the container during the loop join the set, so they are verified or
    // remembered like the others.
    unverified.insert(final->begin(), final->end());
    bool left = !final->empty();
    if (recovery->verifiesListedMembers) {
        // The primary is added even if the container never listed it, for example a minimized one,
        // so success also requires its own confirmation.
        if (recovery->primary) unverified.insert(*recovery->primary);
        ScratchpadLifecycle::confirmStaleHandBack(
            unverified, space,
            [&](WindowNumber window) -> ScratchpadLifecycle::Membership {
                const auto spaces = mover.bridgedSpacesForWindow(window);
                // The home chosen during the recovery is used for the primary instead of the first
                // suitable Space found now, so it is checked against the place it was sent to.
                if (recovery->primary == std::optional(window) && recovery->home) return {spaces, recovery->home};
                return {spaces, spaces ? handBackTarget(*spaces) : std::nullopt};
            },
            [&](WindowNumber window) { return skyLight.isWindowGone(window); },
            [&](WindowNumber window) { forgetScratchpadMemberRecovery(window, name); });
        // For scratchpad member hosts this replaces the plain emptiness test. An empty container
        // is not enough while one window is unconfirmed; the failure then names no window and logs
        // an empty list.
        left = !unverified.empty();
    }
    // 9.
    if (left || switchOn(finalMembersFailureSwitch))
        return fail("container still has members " + staleMemberList(*final),
                    final->empty() ? std::nullopt : std::optional(final->front()));
    return finish(true);
}

}  // namespace kestrune
