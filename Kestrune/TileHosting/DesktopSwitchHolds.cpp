/*
 * Keeps track, per display, of which tile containers take part in a desktop switch, and brings the
 * right ones back on arrival. A hold records each window with its container's space, then hides
 * the containers at once or leaves that to the arrival step. Arrival is accepted when the
 * display's current space is the target, or any space once the hold has been marked ended. The
 * record lives in the manager's switch map, while the retained flag on each host decides how its
 * tile is restored.
 */
#include "Kestrune/TileHosting/DesktopSwitchHolds.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"

#include <array>
#include <vector>

namespace kestrune {

// The accessibility element must still report the number the host was made for; a missing, zero or
// different number fails the test.
bool DesktopSwitchHolds::stillTiledAndNamed(const TileHost& host) {
    if (!manager_.isHostWindowTiled(host)) return false;
    const auto named = axWindowNumber(manager_.context().host().accessibility(), host.element);
    return named && *named != 0 && *named == host.windowID;
}

void DesktopSwitchHolds::hold(const std::string& displayUUID, SpaceId target, bool deferredHide) {
    ProcessContext& context = manager_.context();
    // A resize or chord drag on the display ends with the switch.
    if (const auto& resize = manager_.resizeSession(); resize && resize->key.displayUUID == displayUUID)
        manager_.cancelChordDrag("desktop switch");
    else if (const auto& chord = manager_.chordDrag(); chord && chord->edgeResize && chord->key.displayUUID == displayUUID)
        manager_.cancelChordDrag("desktop switch");
    // Read afresh after the cancel above. A chord on this display without edgeResize was not
    // cancelled there, so it is cleared here together with its cue and tint.
    if (const auto& chord = manager_.chordDrag(); chord && chord->key.displayUUID == displayUUID) {
        manager_.clearChordDrag(true);
        manager_.dragCue().hide();
        manager_.hideResizeTint();
    }

    // Drags have ended by this point even if no hold follows because a transition is running,
    // hosting is unavailable or the display is unknown.
    if (manager_.desktopTransition().isRunning(displayUUID)) return;
    if (!manager_.tileHostingAvailable()) return;
    const auto display = displayInfoForUUID(context.displayModel(), displayUUID);
    if (!display) return;

    SpaceMover& mover = context.spaceMover();
    TileHostRegistry& hosts = manager_.model.tileHosts;
    std::map<WindowNumber, SpaceId> held;
    // A switch that begins before the last hold is over starts from that hold's entries, so
    // containers it already hid are not forgotten when the record is replaced below.
    if (const auto existing = manager_.tileSpaceSwitches().find(displayUUID);
        existing != manager_.tileSpaceSwitches().end())
        held = existing->second.hosts;
    // The numbers are copied out first because the loops below store into the registry they come
    // from.
    std::vector<WindowNumber> onDisplay;
    for (const auto& [window, host] : hosts.all())
        if (host.key.displayUUID == displayUUID) onDisplay.push_back(window);

    // A window with a copy on its Desktop would show twice: its container goes now.
    for (WindowNumber window : onDisplay) {
        TileHost host = hosts.at(window);
        if (!host.desktopCopy && !host.desktopCopyPending) continue;
        const std::array<SpaceId, 1> spaces{host.space};
        // Hidden immediately even when deferredHide is set, since the copy already shows the
        // window.
        mover.hideSpaces(spaces);
        host.hidden = true;
        host.retainedForSpaceSwitch = true;
        hosts.store(host);
        held[window] = host.space;
    }

    const bool buttonDown = context.host().graphics().pressedMouseButtons() != 0;
    std::optional<WindowNumber> titleDragged;
    if (buttonDown && manager_.drag.userTitleDrag) titleDragged = manager_.drag.userTitleDrag->wid;
    // The bench switch, when set, overrides the default. If the flag is false, tiles whose
    // presentation mode is hidden are left out of the hold.
    const bool hostAllFlag =
        context.benchSwitches().value(BenchSwitch::hostall).value_or(!manager_.tileHosting.tileHostFailed);
    for (WindowNumber window : onDisplay) {
        TileHost host = hosts.at(window);
        if (!host.admitted) continue;
        // With the mouse button down, a host being resized and the window dragged by its title are
        // left out, so their containers are not hidden under the pointer.
        if (host.resizing && buttonDown) continue;
        if (titleDragged == window) continue;
        if (host.desktopCopy || host.desktopCopyPending) continue;
        if (!hostAllFlag && TilePresentation::mode(host.presented, display->visibleFrame, display->mainAxis,
                                                   minimumPeek) == TilePresentation::Mode::hidden)
            continue;
        // Comes last so that only hosts passing the other tests need an accessibility lookup.
        if (!stillTiledAndNamed(host)) continue;
        host.retainedForSpaceSwitch = true;
        hosts.store(host);
        held[window] = host.space;
        // With deferredHide the container stays up during the switch, and showArrived takes it
        // down if it has been replaced by then.
        if (!deferredHide) {
            const std::array<SpaceId, 1> spaces{host.space};
            mover.hideSpaces(spaces);
        }
    }

    // Counted before the map is moved into the hold, for the log line below.
    const std::size_t heldCount = held.size();
    manager_.mutateTileSpaceSwitches([&](WindowManager::TileSpaceSwitches& holds) {
        // Replaces the whole entry, so an earlier target or ended mark does not carry over. A hold
        // with no windows is recorded too.
        holds[displayUUID] = TileSpaceSwitchHold{target, std::move(held), deferredHide, false};
        return true;
    });
    context.logger().log(LogLevel::info, "tileHost: switch hold on " + displayUUID.substr(0, 8) +
                                             " target=" + std::to_string(target) + " held=" +
                                             std::to_string(heldCount) + " of " + std::to_string(onDisplay.size()));
    std::vector<WindowNumber> all;
    for (const auto& [window, host] : hosts.all()) all.push_back(window);
    // Covers the hosts of all displays, not just the one that switches.
    for (WindowNumber window : all) manager_.updateHostDimPanel(window);
    manager_.publishEdgeZones();
}

void DesktopSwitchHolds::end(const std::string& displayUUID) {
    if (!manager_.tileSpaceSwitches().count(displayUUID)) return;
    manager_.mutateTileSpaceSwitches([&](WindowManager::TileSpaceSwitches& holds) {
        // Ending lets showArrived accept whatever space is current. If it still returns early,
        // because a transition runs or the current space is unknown, the hold stays with this mark
        // for a later call.
        holds[displayUUID].ended = true;
        return true;
    });
    showArrived(displayUUID);
    manager_.scheduleRefresh(false, false, refreshDelay);
}

void DesktopSwitchHolds::showArrived(const std::string& displayUUID) {
    ProcessContext& context = manager_.context();
    if (manager_.desktopTransition().isRunning(displayUUID)) return;
    const auto found = manager_.tileSpaceSwitches().find(displayUUID);
    if (found == manager_.tileSpaceSwitches().end()) return;
    const auto current = context.skyLight().managedDisplayCurrentSpace(displayUUID);
    if (!current) return;
    // A copy, because the entry it comes from is erased below while its hosts are still needed.
    const TileSpaceSwitchHold hold = found->second;
    // With target 7 and current space 5 the hold stays in place until 7 is current or the hold is
    // ended.
    if (*current != hold.target && !hold.ended) return;

    // Erased before any container is shown, so isDeferredHidden answers false for these windows
    // from here on.
    manager_.mutateTileSpaceSwitches([&](WindowManager::TileSpaceSwitches& holds) {
        holds.erase(displayUUID);
        return true;
    });
    manager_.desktopTransition().syntheticSwitches.erase(displayUUID);

    TileHostRegistry& hosts = manager_.model.tileHosts;
    const bool overviewHeld = manager_.tileHosting.tileOverviewHeld;
    const auto showsHere = [&](const TileHost& host) {
        return !overviewHeld && !host.stackHidden && host.key.spaceID == *current && manager_.isHostWindowTiled(host);
    };
    std::vector<SpaceId> shown;
    std::vector<SpaceId> swapped;
    for (const auto& [window, space] : hold.hosts) {
        const auto host = hosts.host(window);
        if (host && host->space == space && host->admitted && showsHere(*host)) shown.push_back(space);
        // If a window was held with container space 31 and its host now has 45, or is gone, 31 is
        // left over and must be hidden. Without deferredHide it was hidden when the hold was made.
        if (hold.deferredHide && (!host || host->space != space)) swapped.push_back(space);
    }
    if (!shown.empty() || !swapped.empty()) {
        SpaceMover& mover = context.spaceMover();
        // Showing and hiding share one block with updates disabled, so the old and new containers
        // change over together.
        context.skyLight().withUpdatesDisabled([&] {
            if (!shown.empty()) mover.showSpaces(shown);
            if (!swapped.empty()) mover.hideSpaces(swapped);
        });
        std::string line = "tileHost: showed " + std::to_string(shown.size()) + " arrived containers together on " +
                           displayUUID.substr(0, 8);
        if (hold.deferredHide) line += " (swapped out " + std::to_string(swapped.size()) + ")";
        context.logger().log(LogLevel::info, line);
    }

    // A second pass, after the joint show, looks each host up again and settles it singly:
    // retained ones go through restoreRetainedTile with the current space, the others are shown
    // only if they belong here and the gate allows it.
    for (const auto& [window, space] : hold.hosts) {
        const auto host = hosts.host(window);
        if (!host || host->space != space || !host->admitted) continue;
        if (host->retainedForSpaceSwitch) {
            manager_.restoreRetainedTile(window, *current);
        } else if (showsHere(*host) && context.spaceMover().tileHostGate()) {
            const std::array<SpaceId, 1> spaces{space};
            context.spaceMover().showSpaces(spaces);
        }
    }
    manager_.publishEdgeZones();
}

// True while a deferred hold lists this window with the container space the host has now. A host
// given a new container since then has another space and answers false.
bool DesktopSwitchHolds::isDeferredHidden(WindowNumber window, const TileHost& host) const {
    const auto hold = manager_.tileSpaceSwitches().find(host.key.displayUUID);
    if (hold == manager_.tileSpaceSwitches().end() || !hold->second.deferredHide) return false;
    const auto entry = hold->second.hosts.find(window);
    return entry != hold->second.hosts.end() && entry->second == host.space;
}

}  // namespace kestrune
