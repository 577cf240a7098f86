/*
 * Decides from fresh reads whether a container left by a hand-off to native full screen can be
 * destroyed. The record, the name and the primary window's owner are checked first, then the
 * windows inside the container. The primary is then placed in one of three ways: on a full-screen
 * Space, in a newer host, or through the probe-based verdict. That placement gives the destination
 * which the final ownership rule tests. A failed read gives none, while a fact that contradicts
 * the hand-off gives false. The verdict method also serves the member hand-back of stale hosts.
 */
#include "Kestrune/HostLifecycle/NativeContainerCleanup.hpp"
#include "Kestrune/HostLifecycle/WindowOnscreenStates.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/TileHosting/OwnedTileHostLedger.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr std::int32_t nativeCleanupUserType = 0;
constexpr std::int32_t nativeCleanupFullScreenType = 4;

// A type that could not be read holds no value and equals none of the three numbers, so it counts
// as unknown.
bool nativeCleanupTypeKnown(std::optional<std::int32_t> type) { return type == 0 || type == 2 || type == 4; }

bool nativeCleanupLists(const std::vector<SpaceId>& spaces, SpaceId space) {
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

}  // namespace

std::vector<std::pair<SpaceId, bool>> NativeContainerCleanup::typed(const std::vector<SpaceId>& spaces) {
    SkyLight& skyLight = manager_.context().skyLight();
    std::vector<std::pair<SpaceId, bool>> out;
    for (SpaceId s : spaces) out.emplace_back(s, nativeCleanupTypeKnown(skyLight.rawSpaceType(s)));
    return out;
}

bool NativeContainerCleanup::membershipKnown(const std::vector<SpaceId>& spaces, std::optional<SpaceId> owned) {
    std::vector<NativeFullscreenOwnership::SpaceMembership> memberships;
    for (const auto& [space, known] : typed(spaces)) memberships.push_back({space, known});
    return NativeFullscreenOwnership::membershipKnown(
        std::span<const NativeFullscreenOwnership::SpaceMembership>(memberships), owned);
}

// The list's own order decides between several matches. A Space whose type cannot be read is
// passed over, so none does not prove that the type is absent; callers pair this with
// membershipKnown.
std::optional<SpaceId> NativeContainerCleanup::firstOfType(const std::vector<SpaceId>& spaces, std::int32_t type) {
    SkyLight& skyLight = manager_.context().skyLight();
    for (SpaceId s : spaces)
        if (skyLight.rawSpaceType(s) == type) return s;
    return std::nullopt;
}

std::map<WindowNumber, bool> NativeContainerCleanup::onscreenStates(std::span<const WindowNumber> windows) {
    return windowOnscreenStates(manager_.context().host().graphics(), windows);
}

// The record of the new host is not enough. Its element must still resolve to this window, its
// name must still resolve to its Space, and the window must be on that Space alone; a window
// listed on two Spaces fails.
bool NativeContainerCleanup::hasCurrentNewHost(WindowNumber wid, Pid pid, SpaceId space,
                                               const std::vector<SpaceId>& spaces) {
    const auto host = manager_.model.tileHosts.host(wid);
    if (!host || host->space == space || !host->admitted || host->pid != pid) return false;
    ProcessContext& context = manager_.context();
    if (axWindowNumber(context.host().accessibility(), host->element) != std::optional(wid)) return false;
    if (!manager_.isHostWindowTiled(*host)) return false;
    if (context.spaceMover().spaceIDNamed(host->name) != std::optional(host->space)) return false;
    return spaces.size() == 1 && spaces.front() == host->space;
}

// The element's window number is compared again before the read, so the answer cannot come from
// another window of the same process. A failed lookup or a mismatch gives none, which callers keep
// apart from false.
std::optional<bool> NativeContainerCleanup::readFullScreen(Pid pid, WindowNumber wid) {
    ProcessContext& context = manager_.context();
    AXClient& ax = context.axClient();
    const auto element = ax.windowElement(pid, wid);
    if (!element || axWindowNumber(context.host().accessibility(), *element) != std::optional(wid))
        return std::nullopt;
    AXClient::TimeoutBracket bracket(context.host().accessibility(), *element, fullScreenReadSeconds);
    return ax.readBool(*element, "AXFullScreen");
}

void NativeContainerCleanup::logStale(SpaceId space, WindowNumber wid, const std::string& reason) {
    manager_.context().logger().log(LogLevel::warn, "tileHost: stale cleanup space=" + std::to_string(space) +
                                                        " wid=" + std::to_string(wid) + " reason=" + reason);
}

// Works in four steps: confirm the owner, load the probe kept for this container, read the
// full-screen attribute if the memberships permit it, and let the probe rule on the result. True
// means the cleanup may go on, false that it must not, and none that the facts are still open.
std::optional<bool> NativeContainerCleanup::staleNativeCleanupVerdict(WindowNumber wid, Pid pid, SpaceId space,
                                                                      const std::vector<SpaceId>& spaces) {
    ProcessContext& context = manager_.context();
    auto& probes = manager_.tileHosting.nativeCleanupProbes;
    const bool trusted = context.host().accessibility().isProcessTrusted();
    const auto owner = manager_.windowOwnerPID(wid);
    if (!trusted || !owner || *owner != pid) {
        probes.erase(space);
        logStale(space, wid, "native-cleanup trust or identity unconfirmed");
        // Only an owner that was read and differs is a definite no. With the Accessibility grant
        // absent or the owner unreadable, the question stays open.
        if (owner && *owner != pid) return false;
        return std::nullopt;
    }

    // An earlier probe is carried over only if both window and process match. A container whose
    // record now names another window starts with an empty probe instead of inheriting that
    // window's history.
    TileHostingState::NativeCleanupProbe stored{wid, pid, {}};
    if (const auto found = probes.find(space); found != probes.end() && found->second.wid == wid &&
                                               found->second.pid == pid)
        stored.probe = found->second.probe;

    const auto fullScreen = firstOfType(spaces, nativeCleanupFullScreenType);
    const bool known = membershipKnown(spaces, space);
    const std::set<std::uint64_t> set(spaces.begin(), spaces.end());

    // The last stored answer stands unless a new read is made. The second half of the condition
    // tests whether an answer is stored, not whether it is true, so a stored false is read again
    // as well.
    std::optional<bool> answer = stored.probe.axFullscreen;
    if (known && !fullScreen && (stored.probe.shouldReadAX(set) || stored.probe.axFullscreen))
        answer = readFullScreen(pid, wid);

    const bool allowed =
        stored.probe.allowsCleanup(answer, known ? std::optional(set) : std::nullopt, fullScreen,
                                   manager_.tileHosting.tileCleanupAttempts, context.host().processInfo().uptime());
    // Written back only after the probe's methods have run on the local copy, so the next attempt
    // starts from the state they left.
    probes[space] = stored;

    if (known && !fullScreen) {
        if (!answer)
            logStale(space, wid,
                     allowed ? "native-cleanup AX unknown stable for 5s" : "native-cleanup AX unknown awaiting retry");
        else if (*answer)
            logStale(space, wid, "native-cleanup AX fullscreen true");
    } else {
        logStale(space, wid, "native-cleanup membership unknown or fullscreen");
    }

    if (allowed) return true;
    if (!known) return std::nullopt;
    if (fullScreen) return false;
    // Reached with known memberships and no full-screen Space. A window on a user Desktop whose
    // attribute reads false, but which the probe does not yet allow, gives none; an attribute that
    // reads true, or an empty Space list, gives false.
    if (answer != std::optional(true) && !spaces.empty()) return std::nullopt;
    return false;
}

std::optional<bool> NativeContainerCleanup::cleanUpNativeContainers(SpaceId space, const std::string& name) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    SkyLight& skyLight = context.skyLight();
    auto& probes = manager_.tileHosting.nativeCleanupProbes;

    // 1. Only a record the hand-off wrote lets a container go.
    const PlistDictionary homes = manager_.ownedTileHostLedger().homes();
    const auto record = homes.find(name);
    if (record == homes.end() || !record->second.asDictionary()) return false;
    const OwnedTileHostLedger::Home home = OwnedTileHostLedger::readHome(record->second);
    // The record must carry the native mark, this same container and a full primary identity.
    // Later steps dereference the window and process without testing them again.
    if (!home.nativeCleanup || home.container != std::optional(space) || !home.window || !home.pid) return false;
    const WindowNumber wid = *home.window;
    const Pid pid = *home.pid;

    // 2. The name must still be the container's.
    const auto named = manager_.ownedTileHostLedger().lookUp(name);
    if (!named) return std::nullopt;
    // Zero is the lookup's answer for a name that no Space carries, which differs from a lookup
    // that failed.
    if (*named == 0 || *named != space) return false;

    // 3. The primary window is still the recorded process's.
    const auto owner = manager_.windowOwnerPID(wid);
    if (!owner) return std::nullopt;
    if (*owner != pid) return false;

    // 4. Where the primary is.
    const auto spaces = mover.bridgedSpacesForWindow(wid);
    // Without the primary's Spaces the probe's history cannot be continued, so the next attempt
    // begins afresh.
    if (!spaces) {
        probes.erase(space);
        return std::nullopt;
    }

    // 5. No member of the container may be on screen.
    const auto members = skyLight.windowsOnSpace(space, true);
    if (!members) return std::nullopt;
    const std::map<WindowNumber, bool> visibility = onscreenStates(*members);
    for (const auto& [window, onscreen] : visibility)
        if (onscreen && std::find(members->begin(), members->end(), window) != members->end()) return false;

    // 6. The primary's place.
    std::optional<SpaceId> destination;
    std::optional<SpaceId> owned;
    bool allowHostedPrimary = false;
    // Full screen is tried first because it settles the destination without any Accessibility
    // read, and it makes the stored probe pointless.
    if (const auto fullScreen = firstOfType(*spaces, nativeCleanupFullScreenType)) {
        probes.erase(space);
        destination = fullScreen;
    } else if (hasCurrentNewHost(wid, pid, space, *spaces)) {
        destination = spaces->front();
        owned = spaces->front();
    } else {
        const auto verdict = staleNativeCleanupVerdict(wid, pid, space, *spaces);
        if (!verdict) return std::nullopt;
        if (!*verdict) return false;
        // The primary may still sit in the container itself. Only then is the container passed on
        // as an owned Space, and the final rule is told that a hosted primary is acceptable.
        allowHostedPrimary = nativeCleanupLists(*spaces, space);
        if (allowHostedPrimary) owned = space;
        destination = firstOfType(*spaces, nativeCleanupUserType);
    }

    // 7-8. Everything must be known.
    if (!membershipKnown(*spaces, owned)) return std::nullopt;
    // A member with no entry in the visibility map is unknown, not hidden. If members are 11 and
    // 12 and only 11 was described, the answer is none.
    for (WindowNumber member : *members) {
        const auto found = visibility.find(member);
        if (found == visibility.end() || found->second) return std::nullopt;
    }

    // 9. One member at a time; the first that decides ends it.
    for (WindowNumber member : *members) {
        const auto memberOwner = manager_.windowOwnerPID(member);
        if (!memberOwner) return std::nullopt;
        const auto memberSpaces = mover.bridgedSpacesForWindow(member);
        if (!memberSpaces) return std::nullopt;
        // Both reads come before this comparison, so an unreadable member asks for another
        // attempt, while a member of another process refuses the cleanup outright.
        if (*memberOwner != pid) return false;
        if (memberSpaces->empty() || !nativeCleanupLists(*memberSpaces, space)) return false;
        if (!membershipKnown(*memberSpaces, space)) return std::nullopt;
    }

    // 10.
    const std::vector<std::uint64_t> memberships(spaces->begin(), spaces->end());
    const std::vector<std::uint32_t> memberIDs(members->begin(), members->end());
    std::map<std::uint32_t, bool> visible;
    for (const auto& [window, onscreen] : visibility) visible[window] = onscreen;
    return NativeFullscreenOwnership::canDetachCompanionCleanup(
        wid, space, destination, std::span<const std::uint64_t>(memberships),
        std::span<const std::uint32_t>(memberIDs), visible, allowHostedPrimary);
}

}  // namespace kestrune
