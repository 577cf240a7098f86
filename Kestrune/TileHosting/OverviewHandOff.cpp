/*
 * Moves tiled windows out of their container spaces onto user desktops in two phases, first
 * checking and planning without moving a window, then handing them over one at a time. The plan
 * maps a window to its saved frame and home desktop, and both the ordering and the hand-over read
 * from it. Once the held flag is set, a failed hand-over ends in a single restore of the whole
 * episode. The caller's isCurrent callback is asked again between steps, because a request can go
 * stale while windows are being moved.
 */
#include "Kestrune/TileHosting/OverviewHandOff.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <set>

namespace kestrune {

namespace {

bool handOffContains(const std::vector<SpaceId>& spaces, SpaceId space) {
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

}  // namespace

bool OverviewHandOff::isCandidate(WindowNumber window) {
    const auto host = manager_.model.tileHosts.host(window);
    return host && manager_.isCurrentOverviewHost(*host);
}

// Intersects the presented frame, the clip and the home display's visible frame. With a presented
// frame of (1900, 0, 800, 600) on a 1920 wide clip and display, a strip 20 wide remains, so the
// host counts as on screen. A missing host, plan entry or display also answers false, so false
// does not prove that the window can be seen.
bool OverviewHandOff::isHostOffscreen(WindowNumber window, const Plan& plan) {
    const auto host = manager_.model.tileHosts.host(window);
    const auto entry = plan.find(window);
    if (!host || entry == plan.end()) return false;
    const auto display = displayInfoForUUID(manager_.context().displayModel(), entry->second.home.displayUUID);
    if (!display) return false;
    const Rect seen = host->presented.intersection(host->clip).intersection(display->visibleFrame);
    return seen.isNull() || seen.isEmpty();
}

// A stable partition: with candidates 3, 5, 8 and only 5 off screen, the result is 5, 3, 8.
std::vector<WindowNumber> OverviewHandOff::order(const std::vector<WindowNumber>& candidates, const Plan& plan) {
    std::vector<WindowNumber> off;
    std::vector<WindowNumber> on;
    for (WindowNumber window : candidates) (isHostOffscreen(window, plan) ? off : on).push_back(window);
    off.insert(off.end(), on.begin(), on.end());
    return off;
}

// Called only after the episode has been marked held. It always answers false, so a caller can
// restore and report failure in one statement.
bool OverviewHandOff::abandon() {
    manager_.restoreTileOverviewNow();
    return false;
}

// Asks whether the whole manager is quiet enough to start. It needs at least one showing host and
// one candidate, and no space switch, transition, drag settling, mouse press or unfinished focus
// work that could move or raise a window during the hand-over.
bool OverviewHandOff::preflight(const std::vector<WindowNumber>& candidates) {
    bool showing = false;
    for (const auto& [window, host] : manager_.model.tileHosts)
        if (manager_.isOverviewHostShowing(host)) {
            showing = true;
            break;
        }
    if (!showing || !manager_.tileSpaceSwitches().empty()) return false;
    DesktopTransition& transition = manager_.desktopTransition();
    // Only displays with a showing host matter here; a transition running on another display does
    // not block the hand-off.
    for (const auto& [window, host] : manager_.model.tileHosts)
        if (manager_.isOverviewHostShowing(host) && transition.isRunning(host.key.displayUUID)) return false;
    if (candidates.empty()) return false;
    const TileHostingState& hosting = manager_.tileHosting;
    const DragState& drag = manager_.drag;
    if (hosting.dragSettleMotion || hosting.dragSettleTick || drag.dragSettleTick || drag.dragSettleTarget ||
        drag.dragSettleClaim || !drag.dragSettleWork.empty())
        return false;
    if (manager_.context().host().graphics().pressedMouseButtons() != 0) return false;
    const FocusState& focus = manager_.focus;
    // An intent from an older pin generation is ignored. A current one must be completed, and the
    // confirmed focus must be on the same window, otherwise a raise could still be under way.
    if (focus.focusRaiseIntent && focus.focusRaiseIntent->generation == focus.focusPinGeneration) {
        const auto confirmed = manager_.confirmCommandFocus();
        if (!confirmed || confirmed->windowID != focus.focusRaiseIntent->windowID ||
            !focus.focusRaiseIntent->completed)
            return false;
    }
    if (focus.navDirtyKey || focus.navPendingRaiseWID || focus.navTrailingScheduled || focus.navCoalesced != 0)
        return false;
    return true;
}

// Writes the plan entry only as its last step, so a refused window leaves no entry and the caller
// can detect it by comparing sizes.
bool OverviewHandOff::planWindow(WindowNumber window, Plan& plan) {
    ProcessContext& context = manager_.context();
    const auto host = manager_.model.tileHosts.host(window);
    if (!host || !host->admitted || host->resizing) return false;
    // The stored accessibility element must still resolve to this window number, since the later
    // frame reads and writes go through that element.
    if (axWindowNumber(context.host().accessibility(), host->element) != window) return false;
    const auto members = context.skyLight().windowsOnSpace(host->space, true);
    if (!members || std::find(members->begin(), members->end(), window) == members->end()) return false;
    const auto frame = context.axClient().readFrame(host->element);
    if (!frame) return false;
    SpaceMover& mover = context.spaceMover();
    const auto spaces = mover.bridgedSpacesForWindow(window);
    if (!spaces || !handOffContains(*spaces, host->space)) return false;
    // Whatever shares the container, apart from the window and its dim panel, must belong to the
    // host. With members 12, 40 and 41, window 12 and dim panel 40, only 41 is left to be checked.
    std::set<WindowNumber> companions(members->begin(), members->end());
    companions.erase(window);
    if (host->dim) companions.erase(*host->dim);
    if (!companions.empty() && !manager_.windowQueries().allWindowsBelongToHost(companions, *host)) {
        context.logger().log(LogLevel::info,
                             "tileHost: overview omit wid=" + std::to_string(window) + " reason=foreign companion");
        return false;
    }
    SkyLight& skyLight = context.skyLight();
    SpaceKey home = host->key;
    // The host's key is the default home. Only a window that is also on a user desktop has its
    // home resolved from its actual spaces, and the key stays in force if that yields nothing.
    const bool onUserDesktop = std::any_of(spaces->begin(), spaces->end(),
                                           [&](SpaceId space) { return skyLight.rawSpaceType(space) == 0; });
    if (onUserDesktop)
        if (const auto resolved =
                manager_.windowQueries().resolveTileHome(*spaces, host->key.displayUUID, host->key.spaceID))
            home = SpaceKey{resolved->first, resolved->second};
    if (skyLight.spaceType(home.spaceID) != SpaceType::user) return false;
    plan[window] = PlanEntry{*frame, home};
    return true;
}

// True means the episode is held, including when it was held already. The steps ahead of the
// preflight, such as leaving zoom, take effect even if the hand-off then declines.
bool OverviewHandOff::handOff(const std::function<bool()>& isCurrent) {
    ProcessContext& context = manager_.context();
    manager_.revokeFocusDesktopCopies("overview", std::nullopt, std::nullopt, std::nullopt);
    manager_.hideDesktopCopyHosts();
    manager_.snapshotScroll().abandonActiveScenes();
    if (!isCurrent()) return false;
    manager_.exitZoom("mission control");
    TileHostingState& hosting = manager_.tileHosting;
    MissionControlState& mc = manager_.missionControl;
    if (hosting.tileOverviewHeld) return true;
    manager_.reactiveMissionControlCurtain().cleanUp(context, 0, true);
    mc.reactiveOverviewGeneration.reset();

    std::vector<WindowNumber> candidates;
    for (const auto& [window, host] : manager_.model.tileHosts)
        if (isCandidate(window)) candidates.push_back(window);
    // Sorting makes the hand-over order independent of how the host table iterates.
    std::sort(candidates.begin(), candidates.end());
    if (!preflight(candidates)) return false;

    Plan plan;
    for (WindowNumber window : candidates) {
        if (!isCurrent()) return false;
        planWindow(window, plan);
    }
    // One unplanned window declines the whole hand-off: three candidates with two plan entries
    // stop here, before the held flag is set.
    if (!isCurrent() || plan.size() != candidates.size()) return false;

    // From here on the episode is open: every failure takes all of it back.
    auto& hosts = manager_.model.tileHosts;
    for (WindowNumber window : candidates) {
        const auto host = hosts.host(window);
        if (!host || !host->admitted) continue;
        context.hostGlide().forget(host->space);
        if (host->dim)
            if (const auto panel = hosting.dimPanels.find(window); panel != hosting.dimPanels.end() && panel->second)
                panel->second->orderOut();
        hosting.tileSizeChecks.erase(window);
        hosting.tileSizeRefused.erase(window);
    }
    // Pending rechecks are cancelled before any frame changes, so none of them fires against a
    // window in mid hand-over.
    for (auto& [window, work] : hosting.resizeRechecks) work.cancel();
    hosting.resizeRechecks.clear();
    hosting.tileOverviewHeld = true;
    manager_.publishEdgeZones();
    manager_.desktopTransition().suspended = true;
    // The new generation is stamped on the planned hosts, tying their saved frame and home to this
    // episode.
    const std::int64_t generation = ++mc.tileOverviewGeneration;
    for (const auto& [window, entry] : plan) {
        auto host = hosts.host(window);
        if (!host) continue;
        host->overviewFrame = entry.saved;
        host->overviewHome = entry.home;
        host->overviewRestoreHome.reset();
        host->overviewGeneration = generation;
        hosts.store(*host);
    }
    const std::vector<WindowNumber> sequence = order(candidates, plan);
    std::set<WindowNumber> offscreen;
    // Visibility is settled for the whole sequence before the first hand-over, so releasing one
    // window cannot change how a later one is classified.
    for (WindowNumber window : sequence)
        if (isHostOffscreen(window, plan)) offscreen.insert(window);
    for (WindowNumber window : sequence) {
        const auto entry = plan.find(window);
        const PlanEntry given = entry == plan.end() ? PlanEntry{} : entry->second;
        if (entry == plan.end() || !handOver(window, given, !offscreen.count(window), generation, isCurrent))
            return abandon();
    }
    for (WindowNumber window : candidates)
        if (auto live = hosts.find(window); live != hosts.end()) live->second.hidden = true;
    return true;
}

// Hides the container, gives the window a native frame while it is still there, moves it to its
// home desktop, releases the host, then verifies the frame and the spaces. A false result makes
// the caller abandon the episode, including windows already handed over.
bool OverviewHandOff::handOver(WindowNumber window, const PlanEntry& entry, bool visible, std::int64_t generation,
                               const std::function<bool()>& isCurrent) {
    if (!isCurrent()) return false;
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    auto& hosts = manager_.model.tileHosts;
    const std::string wid = std::to_string(window);
    const auto found = hosts.host(window);
    const auto display = displayInfoForUUID(context.displayModel(), entry.home.displayUUID);
    if (!found || !found->admitted || !display) {
        logger.log(LogLevel::warn, "tileHost: overview handoff unavailable wid=" + wid);
        return false;
    }
    // A copy, because the element, space and presented frame are still needed after the host has
    // been released.
    const TileHost host = *found;
    const Rect seen = host.presented.intersection(host.clip).intersection(display->visibleFrame);
    SpaceMover& mover = context.spaceMover();
    OverviewFrames frames(manager_);
    const SpaceId container[] = {host.space};
    if (!mover.hideSpaces(container)) return false;
    if (auto live = hosts.find(window); live != hosts.end()) live->second.hidden = true;

    std::optional<Rect> staged;
    // True while the release is given an explicit frame. Only a successful trim clears it, and it
    // also selects which space check applies at the end.
    bool preserved = true;
    if (context.benchSwitches().isOn(BenchSwitch::nativerelease) || !visible) {
        staged = context.benchSwitches().isOn(BenchSwitch::nativerelease)
                     ? frames.nativeReleaseFrame(host, *display, entry.saved, isCurrent)
                     : frames.stage(host, *display, entry.saved, isCurrent);
        if (!staged || !isCurrent() || !frames.onlyInContainer(host)) return false;
    } else {
        if (isCurrent()) staged = frames.trim(host, seen, false);
        if (staged && isCurrent() && frames.onlyInContainer(host)) {
            preserved = false;
        } else {
            // A failed trim is not final. If the window kept its position but refused the smaller
            // size, it is placed at the size it insists on; any other outcome fails the hand-over.
            staged.reset();
            const auto actual = context.axClient().readFrame(host.element);
            if (actual && isOverviewSizeRefusal(*actual, seen))
                staged = frames.placeSizeRefused(host, *display, *actual, isCurrent);
            if (!staged || !isCurrent() || !frames.onlyInContainer(host)) {
                logger.log(LogLevel::warn, "tileHost: overview size refusal could not be handed off wid=" + wid);
                return false;
            }
        }
    }

    // Runs as one unit so that a failure at any step, from the move to the frame read-back,
    // reaches the same reclaim below. The home desktop must be confirmed before the host is
    // released, or the window could lose its container without having a desktop.
    const auto released = [&]() -> bool {
        if (!isCurrent() || !frames.isEligible(host)) return false;
        if (!mover.moveWindowsToSpace(window, entry.home.spaceID)) return false;
        const auto moved = mover.bridgedSpacesForWindow(window);
        if (!moved || !handOffContains(*moved, entry.home.spaceID)) return false;
        if (!manager_.releaseTileHost(window, preserved ? staged : std::nullopt, false, 0, true, {})) return false;
        if (!isCurrent() || !mover.bridgedSpacesForWindow(window)) return false;
        const auto frame = context.axClient().readFrame(host.element);
        // Each component may differ by up to 1: a staged width of 800 passes when read back as 799
        // and fails as 798.
        return frame && std::abs(frame->minX() - staged->minX()) <= OverviewFrames::tolerance &&
               std::abs(frame->minY() - staged->minY()) <= OverviewFrames::tolerance &&
               std::abs(frame->width() - staged->width()) <= OverviewFrames::tolerance &&
               std::abs(frame->height() - staged->height()) <= OverviewFrames::tolerance;
    }();
    if (!released) {
        if (!frames.reclaimAfterDetach(window, entry.saved))
            logger.log(LogLevel::warn, "tileHost: overview could not reclaim after detach wid=" + wid);
        return false;
    }
    const auto after = mover.bridgedSpacesForWindow(window);
    if (!after) return false;
    // A window released with an explicit frame must be on its home desktop alone. A trimmed one
    // may keep further spaces, provided that its old container is gone and no other user desktop
    // is among them.
    if (preserved) {
        if (!(after->size() == 1 && after->front() == entry.home.spaceID)) return false;
    } else {
        if (!handOffContains(*after, entry.home.spaceID) || handOffContains(*after, host.space)) return false;
        SkyLight& skyLight = context.skyLight();
        for (SpaceId space : *after)
            if (space != entry.home.spaceID && skyLight.rawSpaceType(space) == 0) return false;
    }
    // Writes the saved frame and home again if a host entry still exists after the release, so the
    // entry carries the planned values.
    if (auto live = hosts.host(window)) {
        live->overviewFrame = entry.saved;
        live->overviewHome = entry.home;
        hosts.store(*live);
    }
    logger.log(LogLevel::info, "tileHost: overview handoff verified wid=" + wid + " frame=" + overviewRectText(*staged));
    logger.log(LogLevel::info, "JQX246-MC handoff overviewGeneration=" + std::to_string(generation) + " wid=" + wid +
                                   " preserved=" + (preserved ? "true" : "false") +
                                   " saved=" + overviewRectText(entry.saved) +
                                   " presented=" + overviewRectText(host.presented) +
                                   " native=" + overviewRectText(*staged));
    return true;
}

}  // namespace kestrune
