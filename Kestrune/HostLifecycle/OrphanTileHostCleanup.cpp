/*
 * Runs the pass that compares the ledger with the window server's Spaces, has stale hosts emptied
 * and destroyed, and works out from the remainder whether hosting is marked failed and when to try
 * again. Unrecorded Spaces are adopted first so that the same pass can clean them. Scratchpad
 * hosts and other hosts then take separate routes, and the hosts still unresolved supply verdicts
 * to the retry rule. Counters, probes and the timer persist between passes in the window manager's
 * tileHosting state, and the timer's callback starts the next pass.
 */
#include "Kestrune/HostLifecycle/OrphanTileHostCleanup.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/HostLifecycle/StaleTileHostCleanup.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Store/Labs.hpp"
#include "Kestrune/Store/ScratchpadLifecycle.hpp"
#include "Kestrune/TileHosting/OwnedTileHostLedger.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <algorithm>
#include <vector>

namespace kestrune {

// Appended for the same reason as the float host's name (GCC 12's -O2
// bounds warning on `operator+`).
std::string OrphanTileHostCleanup::hostPrefix() {
    std::string prefix(UserDefaultsSuites::standardDomain);
    prefix.append(".tile-host.");
    return prefix;
}

// Names are gathered anew from the tile host model and the scratchpad shelf. A name missing here
// is treated as stale by every step of the pass, so both sources must be included.
std::set<std::string> OrphanTileHostCleanup::liveNames() {
    std::set<std::string> live;
    for (const auto& [window, host] : manager_.model.tileHosts) live.insert(host.name);
    const std::set<std::string> shelf = manager_.scratchpad().liveHostNames();
    live.insert(shelf.begin(), shelf.end());
    return live;
}

void OrphanTileHostCleanup::clearLaunchLeftovers() {
    manager_.destroyStaleZoomOverlaySpace();
    manager_.stackBackdrops().destroyStaleContainers();
    manager_.retireDragCueSpace();
}

// Warns once per pending spell. The flag is cleared only when a pass hands every scratchpad host
// back, so further exhausted passes stay quiet.
void OrphanTileHostCleanup::reportScratchpadHandBackExhausted() {
    ScratchpadState& state = manager_.scratchpadHandBack;
    if (!state.scratchpadHandBackPending || state.scratchpadHandBackExhaustionLogged) return;
    state.scratchpadHandBackExhaustionLogged = true;
    manager_.context().logger().log(LogLevel::warn, "scratchpad: hand-back still unconfirmed after " +
                                                        std::to_string(manager_.tileHosting.tileCleanupAttempts) +
                                                        " cleanup attempts");
}

// Cancelling the stored timer before replacing it keeps a single retry alive. The callback holds a
// weak pointer, so a waiting retry neither extends the window manager's life nor runs after its
// end.
void OrphanTileHostCleanup::scheduleTileCleanupRetry(double delay) {
    auto& stored = manager_.tileHosting.tileCleanupRetry;
    if (stored) stored->cancel();
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    stored = manager_.context().host().mainQueue().after(delay, [weak] {
        if (auto manager = weak.lock()) manager->adoptOrphanTileHosts(false);
    });
}

// Does nothing while a retry is stored. Otherwise a pending scratchpad hand-back, or a single
// ledger name without a live host, is reason enough to schedule one.
void OrphanTileHostCleanup::ensureOrphanCleanupScheduled() {
    if (manager_.tileHosting.tileCleanupRetry) return;
    bool due = manager_.scratchpadHandBack.scratchpadHandBackPending;
    if (!due) {
        const std::set<std::string> live = liveNames();
        for (const std::string& name : manager_.ownedTileHostLedger().names())
            if (!live.count(name)) {
                due = true;
                break;
            }
    }
    if (due) scheduleTileCleanupRetry(guardRetrySeconds);
}

// The argument only affects order: it brings the scratchpad hand-back ahead of the other launch
// leftovers, as a pending hand-back or a disabled scratchpad also does.
void OrphanTileHostCleanup::adoptOrphanTileHosts(bool forceScratchpadCleanup) {
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    SkyLight& skyLight = context.skyLight();
    SpaceMover& mover = context.spaceMover();
    TileHostingState& hosting = manager_.tileHosting;
    ScratchpadState& scratchpad = manager_.scratchpadHandBack;
    StaleTileHostCleanup stale(manager_);

    // 1-3.
    if (hosting.tileCleanupRetry) hosting.tileCleanupRetry->cancel();
    // Cleared as well as cancelled, because ensureOrphanCleanupScheduled takes any stored value as
    // a retry still to come.
    hosting.tileCleanupRetry.reset();
    const std::set<std::string> live = liveNames();
    const bool scratchpadFirst = forceScratchpadCleanup || scratchpad.scratchpadHandBackPending ||
                                 !manager_.settings().labsScratchpadEnabled();

    // 4-5. Adopt what the window server shows of ours that no record names.
    const auto spaces = skyLight.allSpaceIDs();
    std::map<std::string, SpaceId> scratchpadSeen;
    if (spaces) {
        std::vector<std::string> owned = manager_.ownedTileHostLedger().names();
        const std::set<std::string> recorded(owned.begin(), owned.end());
        std::set<std::string> adopted;
        const std::string prefix = hostPrefix();
        const std::string scratchpadPrefix = Labs::scratchpadHostPrefix();
        for (SpaceId space : *spaces) {
            const auto name = skyLight.spaceName(space);
            if (!name || name->rfind(prefix, 0) != 0) continue;
            // Noted before the skip below, so a scratchpad Space that is already recorded still
            // has its id at hand for the hand-back.
            if (name->rfind(scratchpadPrefix, 0) == 0) scratchpadSeen[*name] = space;
            if (live.count(*name) || recorded.count(*name) || adopted.count(*name)) continue;
            owned.push_back(*name);
            adopted.insert(*name);
        }
        if (!adopted.empty()) {
            manager_.ownedTileHostLedger().writeNames(owned);
            logger.log(LogLevel::warn,
                       "tileHost: adopted " + std::to_string(adopted.size()) + " orphan host(s) from WindowServer");
        }
    } else {
        logger.log(LogLevel::warn, "tileHost: WindowServer Space scan failed; retrying with cleanup");
    }

    // 6-7.
    const PlistDictionary homes = manager_.ownedTileHostLedger().homes();
    // Read after the adoption, so names added a moment ago are already among the hosts this pass
    // works on.
    const std::vector<std::string> owned = manager_.ownedTileHostLedger().names();
    const std::vector<std::string> staleScratchpad = ScratchpadLifecycle::staleHosts(owned, live);
    const std::set<std::string> staleScratchpadSet(staleScratchpad.begin(), staleScratchpad.end());

    // 8-11. The scratchpad's stale hosts, before or after the other leftovers.
    if (!scratchpadFirst) clearLaunchLeftovers();
    scratchpad.scratchpadRecoveryWindows.clear();
    for (auto it = scratchpad.scratchpadRecoverySpaces.begin(); it != scratchpad.scratchpadRecoverySpaces.end();) {
        // A remembered Space id survives only while its host is stale, the id is still listed and
        // its name still fits. Unreadable answers count in its favour: with no Space list and no
        // readable name the entry stays, whereas an id now bearing another name is dropped.
        const bool keep =
            staleScratchpadSet.count(it->first) &&
            (!spaces || std::find(spaces->begin(), spaces->end(), it->second) != spaces->end()) && [&] {
                const auto name = skyLight.spaceName(it->second);
                return !name || *name == it->first;
            }();
        it = keep ? std::next(it) : scratchpad.scratchpadRecoverySpaces.erase(it);
    }
    const bool allHandedBack = ScratchpadLifecycle::handBackStaleHosts(
        staleScratchpad,
        [&](const std::string& name) { return stale.handBackStaleScratchpadHost(name, scratchpadSeen, homes); });
    scratchpad.scratchpadHandBackPending = !allHandedBack;
    if (allHandedBack) scratchpad.scratchpadHandBackExhaustionLogged = false;
    if (scratchpadFirst) clearLaunchLeftovers();

    // 12-13. Every other stale host.
    for (const std::string& name : owned)
        if (!staleScratchpadSet.count(name) && !live.count(name)) stale.cleanUpStaleTileHost(name, std::nullopt);
    // Starts the count for pending destructions anew once none is left, so a later one gets the
    // early delays again.
    if (hosting.tilePendingDestruction.empty()) hosting.tilePendingCleanupAttempts = 0;

    // 14. What is left, and whether waiting can still help.
    std::size_t unresolved = 0;
    // Hosts whose destruction is pending add no verdict. If they are the only ones left the list
    // is empty, which passes the all-true test, and the failed state then depends on the Space
    // scan and the two hosting flags.
    std::vector<std::optional<bool>> verdicts;
    const PlistDictionary latestHomes = manager_.ownedTileHostLedger().homes();
    for (const std::string& name : manager_.ownedTileHostLedger().names()) {
        if (live.count(name)) continue;
        ++unresolved;
        if (hosting.tilePendingDestruction.count(name)) continue;
        bool nativeCleanup = false;
        if (const auto found = latestHomes.find(name); found != latestHomes.end())
            nativeCleanup = OwnedTileHostLedger::readHome(found->second).nativeCleanup;
        if (!nativeCleanup) {
            // A host without the native mark that is still recorded here was not cleaned up by the
            // steps above, so it counts as a refusal and keeps hosting marked as failed.
            verdicts.push_back(false);
            continue;
        }
        // With the query gate shut no lookup is made, and the host counts as unknown. A name that
        // resolves to zero is put in the same class.
        const auto space = mover.queryGate() ? mover.spaceIDNamed(name) : std::nullopt;
        if (!space || *space == 0) {
            verdicts.push_back(std::nullopt);
            continue;
        }
        verdicts.push_back(manager_.cleanUpNativeContainers(*space, name));
    }

    // 15.
    const bool everyVerdictTrue =
        std::all_of(verdicts.begin(), verdicts.end(), [](std::optional<bool> v) { return v == std::optional(true); });
    // A refused creation is not undone here: the pass also follows refreshes,
    // and hosting would be retried, and refused, every second or so.
    manager_.setTileHostFailed(hosting.tileHostCreateRefused || hosting.hostingSwitchedOff ||
                               (everyVerdictTrue ? !spaces : true));

    // 16. The next retry.
    if (unresolved == 0 && spaces) {
        // Reached only if nothing is left and the scan succeeded; an unreadable Space list could
        // hide orphans, so it never ends the retries here.
        hosting.tileCleanupAttempts = 0;
        hosting.nativeCleanupProbes.clear();
        return;
    }
    if (!hosting.tilePendingDestruction.empty()) {
        // Pending destructions have their own counter, so waiting for them does not use up the
        // attempts of hosts that are still undecided.
        hosting.tilePendingCleanupAttempts += 1;
        const auto delay = NativeFullscreenOwnership::staleCleanupRetryDelay(hosting.tilePendingCleanupAttempts, {});
        scheduleTileCleanupRetry(delay.value_or(pendingFallbackSeconds));
        return;
    }
    const std::string count = std::to_string(unresolved);
    // Returns before the attempt is counted and without scheduling a retry, so time spent without
    // the grant does not exhaust the schedule.
    if (!context.host().accessibility().isProcessTrusted()) {
        logger.log(LogLevel::warn, "tileHost: " + count + " stale host(s) wait for the Accessibility grant");
        return;
    }
    hosting.tileCleanupAttempts += 1;
    const auto delay = NativeFullscreenOwnership::staleCleanupRetryDelay(
        hosting.tileCleanupAttempts, std::span<const std::optional<bool>>(verdicts));
    // The rule weighs the attempt number and the verdicts together. No delay means that it offers
    // no further retry, and the exhausted state is reported below.
    if (delay) {
        logger.log(LogLevel::warn, "tileHost: " + count + " stale host(s) unresolved; retrying cleanup in " +
                                       std::to_string(static_cast<std::int64_t>(*delay)) + "s");
        scheduleTileCleanupRetry(*delay);
        return;
    }
    reportScratchpadHandBackExhausted();
    logger.log(LogLevel::warn, "tileHost: " + count + " stale host(s) unresolved after " +
                                   std::to_string(hosting.tileCleanupAttempts) + " attempts; " +
                                   (hosting.tileHostFailed ? "placement stays disabled this session"
                                                           : "hidden cleanup remains; placement enabled"));
}

}  // namespace kestrune
