/*
 * Brings the windows of one overview episode back under hosting. A pass visits the hosts in window
 * order, picks a target for each and either settles it, which ends its part in the episode, or
 * leaves its stamp in place for a later pass. Containers stay hidden while windows move and are
 * shown afterwards in one separate step. The model's host table and the episode generation are the
 * shared state; hosts are edited as copies, so a change counts only once it is stored.
 */
#include "Kestrune/TileHosting/OverviewRestore.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// Spaces 3 and 7 give "[3, 7]"; an empty list gives "[]".
std::string restoreSpaceListText(const std::vector<SpaceId>& spaces) {
    std::string text = "[";
    for (std::size_t i = 0; i < spaces.size(); ++i) text += (i ? ", " : "") + std::to_string(spaces[i]);
    return text + "]";
}

}  // namespace

// Hides the container space, not the window, so a tile that is only partly restored stays out of
// sight until a later pass.
void OverviewRestore::hideContainer(const TileHost& host) {
    const SpaceId container[] = {host.space};
    manager_.context().spaceMover().hideSpaces(container);
}

bool OverviewRestore::pass(bool forceEntryHome) {
    const std::int64_t generation = manager_.missionControl.tileOverviewGeneration;
    std::vector<WindowNumber> windows;
    // The numbers are copied out first because restoring a host can store or forget entries in the
    // table being walked. Sorting makes the order the same from pass to pass.
    for (const auto& [window, host] : manager_.model.tileHosts) windows.push_back(window);
    std::sort(windows.begin(), windows.end());
    bool complete = true;
    // One incomplete host does not stop the others; it only makes the whole pass incomplete.
    for (WindowNumber window : windows)
        if (restoreHost(window, forceEntryHome, generation) == Outcome::incomplete) complete = false;
    Logger& logger = manager_.context().logger();
    if (complete)
        logger.log(LogLevel::info, "tileHost: overview restore complete generation=" + std::to_string(generation));
    else
        logger.log(LogLevel::warn, "tileHost: overview restore incomplete generation=" + std::to_string(generation));
    return complete;
}

// Works on a copy of the host. Settled means that no later pass need look at it; incomplete keeps
// the generation stamp, which is what makes the next pass pick it up again.
OverviewRestore::Outcome OverviewRestore::restoreHost(WindowNumber window, bool forceEntryHome,
                                                      std::int64_t generation) {
    auto& hosts = manager_.model.tileHosts;
    auto found = hosts.host(window);
    // Hosts settled by an earlier pass have lost their stamp and drop out here, so a pass can be
    // repeated without moving them twice.
    if (!found || found->overviewGeneration != generation || !found->overviewFrame || !found->overviewHome)
        return Outcome::settled;
    TileHost host = *found;
    ProcessContext& context = manager_.context();
    // For a hidden application only the stamp goes; the window is not moved and its admission
    // stays as it was.
    if (const auto app = context.host().workspace().application(host.pid); app && !app->terminated && app->hidden) {
        host.overviewGeneration.reset();
        hosts.store(host);
        return Outcome::settled;
    }
    OverviewFrames frames(manager_);
    // Failing to name the window is not proof that it closed. Only when SkyLight reports it gone
    // is the host forgotten; until then it is tried again.
    if (!frames.namesWindow(host)) {
        if (!context.skyLight().isWindowGone(window)) return Outcome::incomplete;
        manager_.forgetTileHost(window, forgetReason);
        return Outcome::settled;
    }
    const SpaceKey home = *host.overviewHome;
    // A lost home display ends the attempt at once, while a lost target display further down is
    // only retried.
    if (!displayInfoForUUID(context.displayModel(), home.displayUUID)) {
        abandon(window, "home display gone");
        return Outcome::settled;
    }
    SpaceMover& mover = context.spaceMover();
    const auto read = mover.bridgedSpacesForWindow(window);
    // A failed read is retried, but an empty list is a valid answer and goes on to the choice of
    // target.
    if (!read) return Outcome::incomplete;
    const std::vector<SpaceId> spaces = *read;
    if (!frames.isEligible(host)) {
        hideContainer(host);
        return Outcome::incomplete;
    }
    SpaceKey target;
    if (const auto ended = chooseTarget(host, spaces, forceEntryHome, target)) return *ended;
    if (!displayInfoForUUID(context.displayModel(), target.displayUUID)) return Outcome::incomplete;
    // Stored before anything moves, so a retry keeps the same choice. If a window dropped on space
    // 12 is moved into container 40 and a later step fails, the next pass reads only space 40, yet
    // still finds 12 here.
    host.overviewRestoreHome = target;
    hosts.store(host);
    // Hidden before the window goes in, so that the placement is not seen half done.
    hideContainer(host);
    // Re-admission is skipped only when the container is the window's sole space: with container
    // 40, a list of 40 alone skips it, while 40 and 12 together do not. Notifications are muted
    // first because the move itself can change occlusion.
    if (!(spaces.size() == 1 && spaces.front() == host.space)) {
        manager_.muteOcclusionNotifications(host, "overview re-admission", host.presented);
        if (!mover.addWindowsToSpace(window, host.space) || !frames.onlyInContainer(host)) return Outcome::incomplete;
        host.admitted = true;
    }
    // The store on failure keeps the admission set above; the frames are still the old ones, since
    // they change only when the window was put back.
    if (!putBack(host)) {
        hosts.store(host);
        hideContainer(host);
        return Outcome::incomplete;
    }
    // Back home, the host is marked hidden because its container still is; the show step clears
    // the mark.
    if (target == home) {
        host.admitted = true;
        host.hidden = true;
        host.overviewGeneration.reset();
        hosts.store(host);
        return Outcome::settled;
    }
    // Dragged to another Desktop of its display in Mission Control: it goes there, unhosted.
    hosts.store(host);
    bool handed = false;
    if (frames.isEligible(host) && mover.moveWindowsToSpace(window, target.spaceID)) {
        // The move is confirmed by reading the spaces back before hosting is given up, so a window
        // that did not arrive keeps its host.
        const auto after = mover.bridgedSpacesForWindow(window);
        if (after && std::find(after->begin(), after->end(), target.spaceID) != after->end() &&
            manager_.releaseTileHost(window, std::nullopt, false, 0, true, {})) {
            handed = true;
            // The release may have changed or removed the entry, so the stamp is cleared on a
            // fresh copy instead of storing the outdated one.
            if (auto live = hosts.host(window)) {
                live->overviewGeneration.reset();
                hosts.store(*live);
            }
        }
    }
    if (handed) return Outcome::settled;
    // The stamp and the chosen target remain stored, so the next pass tries the same Desktop.
    hideContainer(host);
    return Outcome::incomplete;
}

// The first rule that fits wins: forced entry home, then the target stored by an earlier pass,
// then the resolved home for a window in its container or on no space, then the Desktop it was
// dropped on. The target is meaningful only when no outcome is returned.
std::optional<OverviewRestore::Outcome> OverviewRestore::chooseTarget(TileHost& host,
                                                                      const std::vector<SpaceId>& spaces,
                                                                      bool forceEntryHome, SpaceKey& target) {
    ProcessContext& context = manager_.context();
    const SpaceKey home = *host.overviewHome;
    SpaceKey resolved = home;
    // If no home can be resolved, the entry home stands in.
    if (const auto answer = manager_.windowQueries().resolveTileHome(spaces, home.displayUUID, home.spaceID))
        resolved = SpaceKey{answer->first, answer->second};
    if (forceEntryHome) {
        target = home;
        return std::nullopt;
    }
    if (host.overviewRestoreHome) {
        target = *host.overviewRestoreHome;
        return std::nullopt;
    }
    if (spaces.empty() || std::find(spaces.begin(), spaces.end(), host.space) != spaces.end()) {
        target = resolved;
        return std::nullopt;
    }
    std::vector<SpaceId> user;
    for (SpaceId space : spaces)
        if (context.skyLight().rawSpaceType(space) == 0) user.push_back(space);
    // With two or more user spaces no single drop Desktop can be read, so the choice waits for a
    // later pass.
    if (user.size() >= 2) return Outcome::incomplete;
    std::optional<std::string> elsewhere;
    // At most one space is left here. Its display is looked up, and a space that no display lists
    // is retried instead of guessed at.
    for (SpaceId space : user) {
        if (space == home.spaceID) continue;
        for (const DisplayInfo& display : DisplayInfo::all(context.displayModel())) {
            const auto ids = SpacesService::spaceIDs(context, display);
            if (std::find(ids.begin(), ids.end(), space) != ids.end()) {
                elsewhere = display.uuid;
                break;
            }
        }
        if (!elsewhere) return Outcome::incomplete;
        break;
    }
    // With home space 5 on display A, a window on space 9 of display B is left to macOS, as is one
    // with no user space at all. On space 9 of display A it stays ours and takes the resolved
    // home.
    if (user.empty() || (user.front() != home.spaceID && elsewhere && *elsewhere != home.displayUUID)) {
        leaveToMacOS(host, spaces);
        return Outcome::settled;
    }
    target = resolved;
    return std::nullopt;
}

void OverviewRestore::leaveToMacOS(TileHost& host, const std::vector<SpaceId>& spaces) {
    manager_.context().logger().log(LogLevel::info, "tileHost: overview left to macOS wid=" +
                                                        std::to_string(host.windowID) +
                                                        " spaces=" + restoreSpaceListText(spaces));
    // The cleared stamp is stored before the host is forgotten, so the table does not hold it as
    // pending in the meantime.
    host.overviewGeneration.reset();
    manager_.model.tileHosts.store(host);
    manager_.forgetTileHost(host.windowID, forgetReason);
}

// Trims the window to its overview frame, then shifts the container so that the window appears
// where the tile was presented. A tile presented at x 100 whose window sits at x 20 needs a shift
// of 80. The host's frames change only after every step has succeeded.
bool OverviewRestore::putBack(TileHost& host) {
    OverviewFrames frames(manager_);
    const auto restored = frames.trim(host, *host.overviewFrame, true);
    if (!restored || !frames.onlyInContainer(host)) return false;
    if (!manager_.context().spaceMover().translate(host.space, host.presented.minX() - restored->minX(),
                                                   host.presented.minY() - restored->minY()))
        return false;
    host.native = *restored;
    host.presented.size = restored->size;
    return true;
}

// Shows the containers whose desktop is current, in one call. Stack-hidden ones are only counted
// and logged.
bool OverviewRestore::showRestored() {
    ProcessContext& context = manager_.context();
    OverviewFrames frames(manager_);
    std::vector<WindowNumber> shown;
    std::vector<SpaceId> spaces;
    std::size_t kept = 0;
    for (const auto& [window, host] : manager_.model.tileHosts) {
        if (host.admitted && host.stackHidden) ++kept;
        if (!host.admitted || host.stackHidden || !manager_.overviewApplicationVisible(host.pid)) continue;
        const auto current = context.skyLight().managedDisplayCurrentSpace(host.key.displayUUID);
        // A host on a desktop that is not current keeps its hidden mark.
        if (!current || *current != host.key.spaceID || !frames.isEligible(host)) continue;
        shown.push_back(window);
        spaces.push_back(host.space);
    }
    if (!spaces.empty()) {
        // On failure no host has been marked visible, so the whole step can be repeated.
        if (!context.spaceMover().showSpaces(spaces)) return false;
        for (WindowNumber window : shown)
            if (auto live = manager_.model.tileHosts.find(window); live != manager_.model.tileHosts.end())
                live->second.hidden = false;
    }
    if (kept > 0)
        context.logger().log(LogLevel::info, "tileHost: overview restore showed " + std::to_string(shown.size()) +
                                                 ", kept " + std::to_string(kept) +
                                                 " stack-hidden container(s) hidden");
    return true;
}

// Forces every host to its entry home. If the pass or the show step fails, the episode stays held
// and nothing is finished.
bool OverviewRestore::restoreNow() {
    if (!pass(true) || !showRestored()) return false;
    manager_.tileHosting.tileOverviewHeld = false;
    manager_.desktopTransition().suspended = false;
    manager_.finishOverviewRestore();
    return true;
}

// Ends a host's part in the episode without restoring it. Clearing the stamp keeps later passes
// away; admission is withdrawn and placement backed off unless the application is merely hidden. A
// window with no host left is still backed off.
void OverviewRestore::abandon(WindowNumber window, const std::string& reason) {
    manager_.context().logger().log(LogLevel::warn, "tileHost: overview restore abandoned wid=" +
                                                           std::to_string(window) + " reason=" + reason);
    auto host = manager_.model.tileHosts.host(window);
    if (!host) {
        manager_.backOffUnconfirmedPlacement(window, "overview restore " + reason);
        return;
    }
    host->overviewGeneration.reset();
    manager_.model.tileHosts.store(*host);
    const auto app = manager_.context().host().workspace().application(host->pid);
    if (app && !app->terminated && app->hidden) return;
    host->admitted = false;
    manager_.model.tileHosts.store(*host);
    manager_.backOffUnconfirmedPlacement(window, "overview restore " + reason);
}

bool OverviewRestore::isCurrentHost(const TileHost& host) {
    if (!host.admitted || !manager_.overviewApplicationVisible(host.pid) || host.retainedForSpaceSwitch) return false;
    ProcessContext& context = manager_.context();
    if (context.skyLight().spaceType(host.key.spaceID) != SpaceType::user) return false;
    if (!OverviewFrames(manager_).isEligible(host)) return false;
    // An unreadable current space counts as not current.
    const auto current = context.skyLight().managedDisplayCurrentSpace(host.key.displayUUID);
    return current && *current == host.key.spaceID;
}

}  // namespace kestrune
