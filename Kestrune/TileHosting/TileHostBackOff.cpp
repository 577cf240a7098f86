/*
 * Ends tile hosts and spaces out the retries after a placement fails. Cooldowns live in the
 * manager's tile hosting state, by desktop and by window, and each cooldown set here also
 * schedules a refresh for when it ends. Forgetting a host first clears what is pending for the
 * window, then releases the window, then destroys its container if no live window is left in it.
 * The sweep settles desktop switches before it judges single hosts, and publishes the pointer
 * zones last, when hosts have reached their new state. Hosts are read as copies, so a change
 * counts only once it is stored.
 */
#include "Kestrune/TileHosting/TileHostBackOff.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace kestrune {

// Successive steps are 2, 4, 8, 16, 32 and then 60, since 64 is cut; from there the step stays at
// 60. The inner maximum lifts a step below 1 back to the first delay: 0.5 gives 2, not 1.
double TileHostBackOff::nextDelay(std::optional<double> previous) {
    if (!previous) return firstDelay;
    return std::min(longestDelay, std::max(firstDelay, *previous * 2));
}

void TileHostBackOff::pauseSpaceHosting(const SpaceKey& key, std::string_view reason) {
    ProcessContext& context = manager_.context();
    TileHostingState& state = manager_.tileHosting;
    const double now = context.host().processInfo().uptime();
    // A failure while the session is away records no pause, so it does not lengthen the next one.
    if (!manager_.isSessionActive()) return;
    std::optional<double> previous;
    // An expired entry is kept for its step. A first pause at uptime 100 lasts until 102; a call
    // at 101 changes nothing; a call at 110 finds the step 2 and pauses until 114 with step 4.
    if (const auto found = state.tileHostCooldown.find(key); found != state.tileHostCooldown.end()) {
        if (found->second.until > now) return;
        previous = found->second.delay;
    }
    const double delay = nextDelay(previous);
    state.tileHostCooldown[key] = {now + delay, delay};
    context.logger().log(LogLevel::warn, "tileHost: unconfirmed placement paused hosting space=" +
                                             std::to_string(key.spaceID) + " reason=" + std::string(reason) +
                                             " retry=" + std::to_string(static_cast<std::int64_t>(delay)) + "s");
    // The cooldown is stored before this refresh is requested, so the pass it leads to can already
    // see the desktop as paused.
    manager_.scheduleRefresh(false, false, 0);
    // Not stored: a second pause within this one neither lengthens it nor doubles the step.
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    // The block holds the manager weakly, because it may run up to a minute later and must not
    // keep the manager alive until then.
    context.host().mainQueue().after(delay, [weak] {
        if (const auto strong = weak.lock()) strong->scheduleRefresh(false, false, 0);
    });
}

void TileHostBackOff::backOffUnconfirmedPlacement(WindowNumber window, std::string_view reason) {
    ProcessContext& context = manager_.context();
    TileHostingState& state = manager_.tileHosting;
    // The admission wait ends on every path, before any early return; a poll left running would
    // try again to admit a window that has just been refused.
    state.tileAdmissionDeadline.erase(window);
    if (const auto poll = state.tileAdmissionPoll.find(window); poll != state.tileAdmissionPoll.end()) {
        poll->second.cancel();
        state.tileAdmissionPoll.erase(poll);
    }
    if (auto host = manager_.model.tileHosts.host(window)) {
        // When this takes the window, the host keeps its admitted flag and no cooldown is counted.
        if (manager_.hideHiddenAppHost(window, *host)) return;
        host->admitted = false;
        manager_.model.tileHosts.store(*host);
    }
    // While tiling is paused the retry belongs to the paused release, so the window's back-off
    // step does not grow.
    if (state.tilingPaused) {
        manager_.schedulePausedReleaseRetry();
        return;
    }
    if (!manager_.isSessionActive()) return;
    const double now = context.host().processInfo().uptime();
    // Unlike a desktop's pause, a cooldown still running does not stop this one: a refusal at
    // uptime 100 waits until 102, and another at 101 doubles the step and waits until 105.
    std::optional<double> previous;
    if (const auto found = state.tileWindowCooldown.find(window); found != state.tileWindowCooldown.end())
        previous = found->second.delay;
    const double delay = nextDelay(previous);
    state.tileWindowCooldown[window] = {now + delay, delay};
    // The earlier wake is cancelled before its entry is overwritten. Otherwise it would still fire
    // at the old time, and nothing would hold a handle to stop it.
    if (const auto wake = state.tileBackoffWake.find(window); wake != state.tileBackoffWake.end()) wake->second.cancel();
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    state.tileBackoffWake[window] = context.host().mainQueue().after(delay, [weak, window] {
        const auto strong = weak.lock();
        if (!strong) return;
        // The entry goes once its timer has fired, so the map lists only wakes still to come.
        strong->tileHosting.tileBackoffWake.erase(window);
        strong->scheduleRefresh(false, false, 0);
    });
    // Released, the window no longer shows through its container: its zones
    // go now, as they do when a host is forgotten.
    const bool zoned = hasPointerZone(window);
    if (!manager_.releaseTileHost(window))
        context.logger().log(LogLevel::warn, "tileHost: release after refusal failed wid=" + std::to_string(window));
    if (zoned) manager_.publishEdgeZones();
    context.logger().log(LogLevel::warn, "tileHost: unconfirmed placement backed off wid=" + std::to_string(window) +
                                             " reason=" + std::string(reason) +
                                             " retry=" + std::to_string(static_cast<std::int64_t>(delay)) + "s");
}

// Every doubt counts as a live window, since destroying a container in use would take a window
// with it. With members 41 and 42, where 41 is gone and 42 cannot be looked up, the answer is
// true; false needs a readable list in which each member is known to be gone.
bool TileHostBackOff::containerStillHoldsLiveWindow(SpaceId space) {
    const auto members = manager_.context().skyLight().windowsOnSpace(space, true);
    if (!members) return true;
    for (WindowNumber member : *members) {
        const auto entry = manager_.windowQueries().oneWindowEntry(member);
        if (!entry || *entry) return true;
    }
    return false;
}

// Sessions that write to the window are stopped first, then its timers and per-window state are
// dropped, and only then is the window released. The state is cleared even when the window has no
// host.
void TileHostBackOff::forgetTileHost(WindowNumber window, std::string_view reason) {
    ProcessContext& context = manager_.context();
    TileHostingState& state = manager_.tileHosting;
    // The covers are read again next time: this float input may be what goes.
    if (state.edgeFloatInputs && state.edgeFloatInputs->count(window)) state.edgeFloatInputs.reset();
    // Either window of a resize, the neighbour too: the session would go on
    // writing sizes to a window whose host is gone.
    const auto& resize = manager_.resizeSession();
    const bool resizing = resize && (resize->wid == window || std::find(resize->windows.begin(), resize->windows.end(),
                                                                         window) != resize->windows.end());
    if (const auto& chord = manager_.chordDrag(); resizing || (chord && chord->edgeResize && chord->wid == window))
        manager_.cancelChordDrag("window forgotten");
    if (manager_.drag.resizeTint && manager_.drag.resizeTint->wid == window) manager_.hideResizeTint();
    if (state.tabDrag) {
        state.tabDrag->touched.erase(window);
        state.tabDrag->landing.erase(window);
    }
    // Hosted again later, the window logs its first skip reason again.
    state.desktopCopySkipReasons.erase(window);

    const auto host = manager_.model.tileHosts.host(window);
    if (host) {
        manager_.desktopTransition().membership.forgetAll();
        manager_.endTransitionOnDisplay(host->key.displayUUID);
        context.logger().log(LogLevel::info,
                             "tileHost: forget wid=" + std::to_string(window) + " via " + std::string(reason));
    }
    // The cooldown is taken out but remembered. After a clean release the window starts again at
    // the first delay; after a failed one it is put back below, so that the back-off doubles it: a
    // step of 8 becomes 16 instead of 2.
    std::optional<TileHostingState::Cooldown> cooldown;
    if (const auto found = state.tileWindowCooldown.find(window); found != state.tileWindowCooldown.end()) {
        cooldown = found->second;
        state.tileWindowCooldown.erase(found);
    }
    for (auto* items : {&state.tileBackoffWake, &state.tileAdmissionPoll})
        if (const auto found = items->find(window); found != items->end()) {
            found->second.cancel();
            items->erase(found);
        }
    state.tileAdmissionDeadline.erase(window);
    state.tileDragSpaces.erase(window);
    state.tileOriginRetry.erase(window);
    state.tileShowAfterLearn.erase(window);
    state.tileSizeAccepted.erase(window);

    // Read again, because ending the transition and the drag came in between; release and
    // destruction need the host as it stands now.
    const auto current = manager_.model.tileHosts.host(window);
    if (!current) return;
    // A zone of a window that no longer shows through its container must not
    // outlive it; a tile whose edges are covered or off the display and that
    // has no title area is named by its chord area alone.
    const bool zoned = hasPointerZone(window);
    if (manager_.releaseTileHost(window)) {
        // This takes the copy and not the registry's entry, because the callee still reads the
        // host after erasing that entry.
        destroyEmptyContainer(window, *current);
    } else {
        if (cooldown) state.tileWindowCooldown[window] = *cooldown;
        manager_.backOffUnconfirmedPlacement(window, "forget release");
    }
    if (zoned) manager_.publishEdgeZones();
    // A destruction submitted here is confirmed, and leaves the ledger, only by the orphan pass.
    manager_.ensureOrphanCleanupScheduled();
}

bool TileHostBackOff::hasPointerZone(WindowNumber window) const {
    const TileHostingState& state = manager_.tileHosting;
    const auto named = [window](const auto& zone) { return zone.wid == window; };
    return std::any_of(state.edgeZones.begin(), state.edgeZones.end(), named) ||
           std::any_of(state.titleZones.begin(), state.titleZones.end(), named) ||
           state.edgeChordWindows.count(window) != 0;
}

// The record is erased only once the Space has been destroyed. If a live window remains or the
// destruction is refused, the host stays in the registry, where a later sweep can find it and try
// again.
void TileHostBackOff::destroyEmptyContainer(WindowNumber window, const TileHost& host) {
    ProcessContext& context = manager_.context();
    if (containerStillHoldsLiveWindow(host.space)) return;
    // The glide is dropped before its Space goes, so that no later frame is written to a destroyed
    // container.
    context.hostGlide().forget(host.space);
    if (!manager_.destroyTileHostSpace(host.name, host.space)) return;
    manager_.model.tileHosts.erase(window);
    const std::string display = host.key.displayUUID;
    // The check keeps the indexing below from creating a hold for a display that has none.
    if (manager_.tileSpaceSwitches().count(display))
        manager_.mutateTileSpaceSwitches([&](WindowManager::TileSpaceSwitches& holds) {
            holds[display].hosts.erase(window);
            return true;
        });
    manager_.persistOwnedTileHostNames();
}

// A missing canvas or a hidden application gives false. An application that cannot be found counts
// as showing, so a failed lookup alone does not cost a window its host.
bool TileHostBackOff::isHostWindowTiled(const TileHost& host) {
    if (host.nativeHandoff) return false;
    const auto canvas = manager_.model.canvases.find(host.key);
    if (canvas == manager_.model.canvases.end() || !canvas->second) return false;
    for (const auto& window : canvas->second->tiledWindows()) {
        // Number, process and element must all match, so another window that has come to carry the
        // same number does not keep this host alive.
        if (window->windowID != host.windowID || window->pid != host.pid || window->element != host.element) continue;
        const auto app = manager_.context().host().workspace().application(window->pid);
        return !(app && app->hidden);
    }
    return false;
}

void TileHostBackOff::pruneTileHosts() {
    ProcessContext& context = manager_.context();
    SkyLight& skyLight = context.skyLight();
    TileHostRegistry& hosts = manager_.model.tileHosts;
    if (!manager_.isSessionActive()) return;
    // A transition running on one display puts off the sweep for all of them.
    for (const auto& display : DisplayInfo::all(context.displayModel()))
        if (manager_.desktopTransition().isRunning(display.uuid)) return;

    manager_.releaseVanishedTileHosts();

    // Desktops changed without a hold.
    std::set<std::string> displays;
    // The displays are collected first, so each is asked for its current desktop once, and the
    // calls below are free to change the registry.
    for (const auto& [window, host] : hosts) displays.insert(host.key.displayUUID);
    for (const std::string& display : displays) {
        if (manager_.tileSpaceSwitches().count(display)) continue;
        const auto current = skyLight.managedDisplayCurrentSpace(display);
        // With the current desktop unreadable, nothing can be said to have moved.
        if (!current) continue;
        bool moved = false;
        for (const auto& [window, host] : hosts.all()) {
            if (host.key.displayUUID != display || !host.admitted || host.retainedForSpaceSwitch ||
                host.key.spaceID == *current)
                continue;
            // A host of Space 3 while the display shows Space 5 means a switch went unnoticed, if
            // the window has or awaits a desktop copy, or is still tiled and its element still
            // answers with the same window number. The last test rules out elements that have gone
            // stale.
            if (host.desktopCopy || host.desktopCopyPending ||
                (isHostWindowTiled(host) &&
                 axWindowNumber(context.host().accessibility(), host.element) == std::optional(host.windowID)))
                moved = true;
        }
        // Done after the walk, not inside it, since these calls may change the hosts being walked.
        // The hold is begun and ended at once because the switch is already over.
        if (moved) {
            manager_.holdHostsForDesktopSwitch(display, *current, false);
            manager_.endTileSpaceSwitchHold(display);
        }
    }
    // The names are copied out, because showing the arrived containers may end a hold and so
    // change the map.
    std::vector<std::string> held;
    for (const auto& [display, hold] : manager_.tileSpaceSwitches()) held.push_back(display);
    for (const std::string& display : held) manager_.showArrivedContainers(display);
    std::vector<std::pair<WindowNumber, std::string>> retained;
    for (const auto& [window, host] : hosts.all())
        if (host.retainedForSpaceSwitch && !manager_.tileSpaceSwitches().count(host.key.displayUUID))
            retained.emplace_back(window, host.key.displayUUID);
    // A host still marked retained though its display has no hold is restored here; if the current
    // desktop is unreadable it waits for a later sweep.
    for (const auto& [window, display] : retained)
        if (const auto current = skyLight.managedDisplayCurrentSpace(display))
            manager_.restoreRetainedTile(window, *current);

    // The tiled windows of every current (or unreadable) desktop whose application shows.
    std::set<WindowNumber> live;
    for (const auto& [key, canvas] : manager_.model.canvases) {
        if (!canvas) continue;
        const auto current = skyLight.managedDisplayCurrentSpace(key.displayUUID);
        if (current && *current != key.spaceID) continue;
        for (const auto& window : canvas->tiledWindows()) {
            const auto app = context.host().workspace().application(window->pid);
            if (!(app && app->hidden)) live.insert(window->windowID);
        }
    }
    // Forgetting a host erases it from the registry, so the loop walks a copy of the numbers and
    // looks each host up afresh.
    std::vector<WindowNumber> windows;
    for (const auto& [window, host] : hosts.all()) windows.push_back(window);
    for (WindowNumber window : windows) {
        if (live.count(window)) continue;
        auto host = hosts.host(window);
        if (!host) continue;
        bool appHidden = false;
        if (host->admitted)
            if (const auto canvas = manager_.model.canvases.find(host->key); canvas != manager_.model.canvases.end())
                for (const auto& w : canvas->second->windows)
                    if (w->windowID == window && w->pid == host->pid) {
                        const auto app = context.host().workspace().application(w->pid);
                        appHidden = app && app->hidden;
                    }
        // This must come before the tiled check below, which is false for a hidden application and
        // would have the host forgotten. The container is only hidden, and the flag is stored only
        // on success, so a refused hide is tried again at the next sweep.
        if (appHidden) {
            const std::array<SpaceId, 1> spaces{host->space};
            if (!host->hidden && context.spaceMover().hideSpaces(spaces)) {
                host->hidden = true;
                hosts.store(*host);
            }
            continue;
        }
        if (!host->admitted || !isHostWindowTiled(*host)) {
            manager_.forgetTileHost(window, "pruneTileHosts()");
            continue;
        }
        // An admitted host of a tiled window on a desktop that is not current.
        if (const auto hold = manager_.tileSpaceSwitches().find(host->key.displayUUID);
            hold != manager_.tileSpaceSwitches().end() && hold->second.deferredHide)
            if (const auto entry = hold->second.hosts.find(window);
                entry != hold->second.hosts.end() && entry->second == host->space)
                continue;
        // Recorded, so the placement once its desktop is current again shows it.
        const std::array<SpaceId, 1> spaces{host->space};
        // Hiding is asked for even when the record already says hidden, so a container that became
        // visible behind the record is hidden again; only the first success changes the record.
        if (context.spaceMover().hideSpaces(spaces) && !host->hidden) {
            host->hidden = true;
            hosts.store(*host);
        }
    }
    // A container hidden, a host released or a Desktop left, here or since the
    // last publication (an application hidden, a release outside a pass), takes
    // its window's pointer zones with it; with no tile placed afterwards nothing
    // else would publish that.
    if (zonesNameUnshownHost()) manager_.publishEdgeZones();
}

bool TileHostBackOff::zonesNameUnshownHost() {
    const TileHostingState& state = manager_.tileHosting;
    SkyLight& skyLight = manager_.context().skyLight();
    // Each display is asked once, and a failed reading is kept too, so many zones on one display
    // cost a single query.
    std::map<std::string, std::optional<SpaceId>> currentOf;
    const auto unshown = [&](WindowNumber window) {
        const auto host = manager_.model.tileHosts.host(window);
        if (!host || !host->admitted || host->hidden || host->exclusive || host->retainedForSpaceSwitch) return true;
        auto current = currentOf.find(host->key.displayUUID);
        if (current == currentOf.end())
            current = currentOf.emplace(host->key.displayUUID, skyLight.managedDisplayCurrentSpace(host->key.displayUUID))
                          .first;
        // An unreadable current desktop counts as shown, so a failed query does not by itself
        // cause a publication.
        return current->second && *current->second != host->key.spaceID;
    };
    for (const auto& zone : state.edgeZones)
        if (unshown(zone.wid)) return true;
    for (const auto& zone : state.titleZones)
        if (unshown(zone.wid)) return true;
    for (const auto& [window, rect] : state.edgeChordWindows)
        if (unshown(window)) return true;
    return false;
}

}  // namespace kestrune
