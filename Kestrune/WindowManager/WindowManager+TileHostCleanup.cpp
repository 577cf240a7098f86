/*
 * Routes the clean-up of leftover tile hosts to three helpers, each built on this manager for one
 * call, and works out which host names the ledger must go on listing. The helpers keep nothing
 * between calls, so retries and repeated passes rely on the manager and the ledger. The name list
 * is gathered from the live model, the scratchpad, pending destructions and the ledger itself,
 * then written at once or put off while a hold is open.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/HostLifecycle/NativeContainerCleanup.hpp"
#include "Kestrune/HostLifecycle/OrphanTileHostCleanup.hpp"
#include "Kestrune/HostLifecycle/StaleTileHostCleanup.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

// The clean-up of tile hosts an earlier launch (or an earlier pass) left:
// entry points into OrphanTileHostCleanup, StaleTileHostCleanup and
// NativeContainerCleanup; and the other leftovers the orphan pass clears.

namespace kestrune {

// teardownTileHosts calls this with false after forgetting its hosts and while it holds the
// ledger, so names removed by the pass are not written out one by one.
void WindowManager::adoptOrphanTileHosts(bool forceScratchpadCleanup) {
    // Callers are ordered against the pass by this step.
    noteStep(std::string("adoptOrphanTileHosts ") + (forceScratchpadCleanup ? "true" : "false"));
    OrphanTileHostCleanup(*this).adoptOrphanTileHosts(forceScratchpadCleanup);
}
void WindowManager::ensureOrphanCleanupScheduled() { OrphanTileHostCleanup(*this).ensureOrphanCleanupScheduled(); }
void WindowManager::scheduleTileCleanupRetry(double delay) {
    OrphanTileHostCleanup(*this).scheduleTileCleanupRetry(delay);
}
void WindowManager::reportScratchpadHandBackExhausted() {
    OrphanTileHostCleanup(*this).reportScratchpadHandBackExhausted();
}

bool WindowManager::cleanUpStaleTileHost(const std::string& name, std::optional<HostSpaceLookup> lookup) {
    return StaleTileHostCleanup(*this).cleanUpStaleTileHost(name, lookup);
}
bool WindowManager::handBackStaleHostMembers(SpaceId space, const std::string& name) {
    return StaleTileHostCleanup(*this).handBackStaleHostMembers(space, name);
}
bool WindowManager::handBackStaleScratchpadHost(const std::string& name, const std::map<std::string, SpaceId>& seen,
                                                const PlistDictionary& homes) {
    return StaleTileHostCleanup(*this).handBackStaleScratchpadHost(name, seen, homes);
}
// The primary window, the pid and the name may each be absent, and the result may be too, so test
// it before reading it.
std::optional<ScratchpadRecovery> WindowManager::scratchpadRecovery(std::optional<WindowNumber> primary,
                                                                    std::optional<Pid> pid, SpaceId space,
                                                                    const std::optional<std::string>& name,
                                                                    const std::vector<WindowNumber>& listed) {
    return StaleTileHostCleanup(*this).scratchpadRecovery(primary, pid, space, name, listed);
}
bool WindowManager::recoverStaleMemberFrame(WindowNumber window, Pid pid, SpaceId space, SpaceId target,
                                            const std::string& displayUUID, const Rect& visible) {
    return StaleTileHostCleanup(*this).recoverStaleMemberFrame(window, pid, space, target, displayUUID, visible);
}
void WindowManager::retryDeferredStaleFrames() { StaleTileHostCleanup(*this).retryDeferredStaleFrames(); }
bool WindowManager::restoreStaleMemberOcclusion(WindowNumber window, std::optional<WindowNumber> primary,
                                                const std::string& name) {
    return StaleTileHostCleanup(*this).restoreStaleMemberOcclusion(window, primary, name);
}
void WindowManager::recordScratchpadUnverifiedMembers(const std::set<WindowNumber>& windows, const std::string& name) {
    StaleTileHostCleanup(*this).recordScratchpadUnverifiedMembers(windows, name);
}
bool WindowManager::logStaleCleanupFailure(const std::string& reason, std::optional<WindowNumber> window,
                                           SpaceId space) {
    return StaleTileHostCleanup(*this).logStaleCleanupFailure(reason, window, space);
}
bool WindowManager::returnScratchpadWindowToDesktop(WindowNumber window, SpaceId source, SpaceId target) {
    return StaleTileHostCleanup(*this).returnScratchpadWindowToDesktop(window, source, target);
}
void WindowManager::forgetScratchpadMemberRecovery(WindowNumber window, const std::optional<std::string>& name) {
    StaleTileHostCleanup(*this).forgetScratchpadMemberRecovery(window, name);
}

// The result has three states: true, false and no value. Compare it explicitly, because an
// optional that holds false still counts as true in a plain condition.
std::optional<bool> WindowManager::cleanUpNativeContainers(SpaceId space, const std::string& name) {
    return NativeContainerCleanup(*this).cleanUpNativeContainers(space, name);
}
std::optional<bool> WindowManager::staleNativeCleanupVerdict(WindowNumber wid, Pid pid, SpaceId space,
                                                             const std::vector<SpaceId>& spaces) {
    return NativeContainerCleanup(*this).staleNativeCleanupVerdict(wid, pid, space, spaces);
}
// The span does not own the window numbers, so the caller's storage must last for the call. Look
// results up with find, because operator[] on the returned map would add a false entry for a
// window it lacks.
std::map<WindowNumber, bool> WindowManager::onscreenStates(std::span<const WindowNumber> windows) {
    return NativeContainerCleanup(*this).onscreenStates(windows);
}

// The ledger keeps what this process still owns: its live hosts, the
// scratchpad's Desktops, those whose destruction is not yet confirmed and
// the containers handed to native full screen that still await clean-up.
void WindowManager::persistOwnedTileHostNames() {
    noteStep("persistOwnedTileHostNames");
    // Under a hold the names are worked out once, when next read or at its end.
    const auto owned = [this] {
        // The lambda opens its own ledger and captures just this, because a deferred run happens
        // after the outer ledger variable has gone. The manager must still be alive by then.
        OwnedTileHostLedger ledger = ownedTileHostLedger();
        std::vector<std::string> names;
        std::set<std::string> seen;
        const auto add = [&](const std::string& name) {
            // Skips empty names and keeps the first of any duplicates. Live hosts a and b followed
            // by scratchpad names b and c give a, b, c, as insert reports false for the second b.
            if (!name.empty() && seen.insert(name).second) names.push_back(name);
        };
        // The sources are read in a fixed order, which sets the order of the stored list: live
        // hosts, scratchpad, pending destruction, then native clean-up.
        for (const auto& [window, host] : model.tileHosts.all()) add(host.name);
        for (const auto& name : scratchpad().ownedHostNames()) add(name);
        // A host may already have left the model while its Space still exists, and this source
        // keeps its name listed until the pending entry goes.
        for (const auto& [name, space] : tileHosting.tilePendingDestruction) add(name);
        // A name already in the ledger does not survive by being there: it needs a home record
        // marked nativeCleanup, or one of the sources above must have added it. Any other name
        // drops out at the next write.
        for (const auto& name : ledger.names()) {
            const auto home = ledger.home(name);
            if (home && home->nativeCleanup) add(name);
        }
        return names;
    };
    OwnedTileHostLedger ledger = ownedTileHostLedger();
    // When deferNames returns true, the ledger has taken the lambda and nothing is worked out yet.
    // Otherwise owned() runs to its end before writeNames starts, so the old names are read before
    // they are replaced.
    if (!ledger.deferNames(owned)) ledger.writeNames(owned());
}

bool WindowManager::retireDragCueSpace() {
    // The step is noted before the call, so it is on record whatever retireSpace returns. dragCue_
    // must be set by this point.
    noteStep("DragDestinationCue.retireSpace");
    return dragCue_->retireSpace();
}

}  // namespace kestrune
