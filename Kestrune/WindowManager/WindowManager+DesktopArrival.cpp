/*
 * Reacts when a display shows another Space: it clears interface left over from the old desktop,
 * works out where the user arrived, arms focus there and queues the follow-up work. Control starts
 * in activeDesktopChanged, which takes a short path while tiling is paused and otherwise runs
 * cleanup, arrival detection and delayed refreshes in that order. Arrival detection compares a
 * fresh per-display snapshot with desktops.lastArrivalSpace and then replaces that baseline. Visit
 * recording and the switch overlay each keep their own per-display memory, so a repeated notice
 * for an unchanged desktop adds no visit and shows no overlay.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "KestruneRules/Membership/SpaceArrival.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace kestrune {

namespace {

// Seconds that must pass without a newer request before the current Spaces are recorded as
// visited.
constexpr double visitSettleSeconds = 0.5;
// Seconds after an explicit focus raise during which an arrival may still be credited to that
// raise.
constexpr double explicitFocusSeconds = 2.0;



}  // namespace

void WindowManager::activeDesktopChanged() {
    const OperationLabelScope label(context_.operationLabels(), "ws-note:activeSpace");
    tileHosting.passOwnershipReads.invalidate();

    dragCue().hide();
    hideResizeTint();
    persistOwnedTileHostNames();
    ensureOrphanCleanupScheduled();
    scheduleStackChromeAudit("space-change", 1.0, 40);
    exitZoom("space change");
    removeAllStackChrome();
    dismissPortraitPeeks();
    // Stamped ahead of the paused branch, so the time is kept whether tiling is on or off.
    desktops.lastSpaceChangeUptime = context_.host().processInfo().uptime();
    noteScratchpadDesktops();

    SkyLight& skyLight = context_.skyLight();
    // While paused, only visits, the return of windows and the menu bar are dealt with. The early
    // return skips arrival detection, so this path leaves lastArrivalSpace at its older value.
    if (tileHosting.tilingPaused) {
        scheduleVisitRecord();
        std::vector<std::shared_ptr<Canvas>> showing;
        // A canvas counts as showing only if its display reports its Space as current. A display
        // whose Space cannot be read matches no canvas.
        for (const auto& [key, canvas] : model.canvases)
            if (skyLight.managedDisplayCurrentSpace(key.displayUUID) == key.spaceID) showing.push_back(canvas);
        const HandBackCount count = exitHandBackFrames(showing, false, true);
        if (count.returned + count.unconfirmed > 0) {
            // Unconfirmed windows are part of the total: 2 returned and 1 unconfirmed logs 3
            // windows, followed by "(1 unconfirmed)".
            std::string line = "tiling: off — returned " + std::to_string(count.returned + count.unconfirmed) +
                               " window(s) on-screen on arrival";
            if (count.unconfirmed >= 1) line += " (" + std::to_string(count.unconfirmed) + " unconfirmed)";
            context_.logger().log(LogLevel::info, line);
        }
        publishMenuBarState();
        return;
    }

    confirmRecoveryCurrentDesktops();
    closeSnoozePicker();
    reconcileNativeFullscreenWindows();
    pruneTileHosts();
    cleanUpGestures();
    // The limelight waits for a quiet point before it dims the new desktop.
    if (const auto& limelight = collaborators.limelight) {
        limelight->transitionInFlight = false;
        limelight->suppressedUntilQuiet = true;
        limelight->scheduleRefresh();
    }
    const std::set<std::string> changed = noteNativeSpaceArrival();
    scheduleLeaveSweeps();
    scheduleVisitRecord();
    updateDesktopSwitchOverlay();
    scheduleRefresh(true, true, 0.15);
    // An empty set gets the default scope, not a scope built from a list of no displays.
    scheduleDeferredSweep(changed.empty() ? DisplayScope{} : DisplayScope{changed}, 3, 0.3);
}

// Returns the displays whose Space changed. On the way it remembers the focus of each desktop
// left, advances the baseline and decides on focus for the arrived display. Each exit returns the
// same set, so the caller's sweep does not depend on whether focus was armed.
std::set<std::string> WindowManager::noteNativeSpaceArrival() {
    SkyLight& skyLight = context_.skyLight();
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    SpaceArrival::Baseline snapshot;
    std::set<std::string> connected;
    for (const DisplayInfo& display : displays) {
        connected.insert(display.uuid);
        // A display whose Space cannot be read stays in connected but is missing from snapshot,
        // which lets the baseline update tell it apart from a disconnected one.
        if (const auto space = skyLight.managedDisplayCurrentSpace(display.uuid)) snapshot[display.uuid] = *space;
    }
    // This is a reference to the stored baseline, not a copy. Comparisons with the old Spaces must
    // come before lastArrivalSpace is assigned below.
    const SpaceArrival::Baseline& previous = desktops.lastArrivalSpace;
    const std::set<std::string> changed = SpaceArrival::changedDisplays(previous, snapshot);

    for (const auto& [uuid, space] : snapshot) {
        const auto before = previous.find(uuid);
        // A display without an earlier entry has no desktop to leave, and an unchanged Space is no
        // departure.
        if (before == previous.end() || before->second == space) continue;
        const SpaceKey left{uuid, before->second};
        const auto canvas = model.canvases.find(left);
        const auto tiled = canvas == model.canvases.end() ? Canvas::WindowList{} : canvas->second->tiledWindows();
        // With no tiled window there is nothing to return to, so an older remembered window is
        // dropped.
        if (tiled.empty()) {
            desktops.departedFocus.erase(left);
            continue;
        }
        // The index is brought into the list's range: with 3 tiled windows, 5 becomes 2 and -1
        // becomes 0. The empty list has been handled above, which keeps the upper bound from
        // falling below the lower one.
        const auto index = std::clamp<std::int64_t>(canvas->second->focusedIndex, 0,
                                                    static_cast<std::int64_t>(tiled.size()) - 1);
        desktops.departedFocus[left] = tiled[static_cast<std::size_t>(index)]->windowID;
    }

    const auto pointer = DisplayInfo::underPointer(context_.displayModel());
    const auto arrival = SpaceArrival::arrivedDisplay(previous, snapshot,
                                                      pointer ? std::optional(pointer->uuid) : std::nullopt);
    desktops.lastArrivalSpace = SpaceArrival::updatedBaseline(previous, snapshot, connected);
    if (!arrival) return changed;

    Logger& logger = context_.logger();
    const double now = context_.host().processInfo().uptime();
    // The raise still counts only if its generation is the pinned one, it is at most
    // explicitFocusSeconds old and no user input came after the grace period. A raise at 100.0
    // qualifies up to and including 102.0.
    if (const auto& intent = focus.focusRaiseIntent;
        intent && intent->generation == focus.focusPinGeneration && now <= intent->raisedAt + explicitFocusSeconds &&
        !userInputSince(intent->raisedAt + inputGraceSeconds)) {
        // The Space the mover is still heading for takes precedence; without one, the Space
        // reported on arrival is the target.
        const SpaceId target = context_.spaceMover()
                                   .intendedSpace(arrival->displayUUID, explicitFocusSeconds)
                                   .value_or(arrival->spaceID);
        const auto canvas = model.canvases.find(SpaceKey{arrival->displayUUID, target});
        // The raised window must still be on the target canvas, matched by both window ID and pid,
        // not suspended for native fullscreen, and its app must be running.
        const bool held = canvas != model.canvases.end() &&
                          std::any_of(canvas->second->windows.begin(), canvas->second->windows.end(), [&](const auto& w) {
                              if (w->windowID != intent->windowID || w->pid != intent->pid) return false;
                              if (w->nativeFullscreenSuspended) return false;
                              const auto app = context_.host().workspace().application(w->pid);
                              return app && !app->terminated;
                          });
        // Until the target has been observed, arriving on a different Space on the way does not
        // end the explicit focus. The active desktop key moves only when the target itself is
        // reached.
        if ((!intent->targetObserved || target == arrival->spaceID) && held) {
            if (target == arrival->spaceID) model.activeDesktopKey = SpaceKey{arrival->displayUUID, arrival->spaceID};
            logger.log(LogLevel::info, "space arrival → keep explicit focus wid=" + std::to_string(intent->windowID) +
                                           " target=" + std::to_string(target));
            return changed;
        }
    }

    // A focus armed by a non-native arrival on this display keeps its place until its deadline;
    // going on would arm a native one over it.
    if (const auto& armed = desktops.pendingArrivalFocus;
        armed && !armed->native && armed->displayUUID == arrival->displayUUID && armed->deadline >= now)
        return changed;

    const auto display = displayInfoForUUID(context_.displayModel(), arrival->displayUUID);
    const auto userDesktops = display ? SpacesService::spaceIDs(context_, *display) : std::vector<SpaceId>{};
    // Only Spaces in the display's desktop list get arrival focus. If the display is no longer
    // found, the list is empty and the arrival is logged as skipped.
    if (std::find(userDesktops.begin(), userDesktops.end(), arrival->spaceID) != userDesktops.end()) {
        if (chooseArrivalFocus(arrival->displayUUID, arrival->spaceID, true))
            logger.log(LogLevel::info, "native space arrival → arm focus space=" + std::to_string(arrival->spaceID) +
                                           " on " + shortUUID(arrival->displayUUID));
        return changed;
    }
    logger.log(LogLevel::info, "native space arrival → skip non-user space=" + std::to_string(arrival->spaceID) +
                                   " on " + shortUUID(arrival->displayUUID));
    return changed;
}

void WindowManager::scheduleVisitRecord() {
    const std::int64_t generation = ++desktops.visitRecordGeneration;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    context_.host().mainQueue().after(visitSettleSeconds, [weak, generation] {
        const auto self = weak.lock();
        if (!self || self->desktops.visitRecordGeneration != generation) return;
        SkyLight& skyLight = self->context_.skyLight();
        for (const DisplayInfo& display : DisplayInfo::all(self->context_.displayModel())) {
            const auto space = skyLight.managedDisplayCurrentSpace(display.uuid);
            if (!space) continue;
            const auto visited = self->desktops.lastVisitedSpace.find(display.uuid);
            // Staying on a Space adds no second visit. Leaving and coming back within the settle
            // time adds none either, as the stored Space still matches.
            if (visited != self->desktops.lastVisitedSpace.end() && visited->second == *space) continue;
            self->desktops.lastVisitedSpace[display.uuid] = *space;
            self->desktops.spaceVisits.recordVisit(*space);
        }
    });
}

void WindowManager::updateDesktopSwitchOverlay() {
    if (!settings().boolSetting("desktops.switch-overlay", true)) return;
    const auto& overlay = collaborators.desktopSwitchOverlay;
    if (!overlay) return;
    SkyLight& skyLight = context_.skyLight();
    const std::map<SpaceId, int> numbers = SpacesService::desktopNumbers(context_);
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) {
        const auto space = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (!space) continue;
        const auto shown = desktops.lastOverlayDesktop.find(display.uuid);
        if (const auto number = numbers.find(*space); number != numbers.end()) {
            // The memory holds the desktop number, not the Space ID, so a desktop whose number
            // changes through reordering is announced again.
            if (shown != desktops.lastOverlayDesktop.end() && shown->second == number->second) continue;
            desktops.lastOverlayDesktop[display.uuid] = number->second;
            overlay->show(number->second, desktopNames ? desktopNames->displayName(*space) : std::nullopt,
                          display.screen);
            continue;
        }
        // The current Space has no desktop number. Forgetting the last one makes the overlay
        // appear again on return, even to the same desktop; with nothing remembered there is
        // nothing to hide.
        if (shown == desktops.lastOverlayDesktop.end()) continue;
        desktops.lastOverlayDesktop.erase(shown);
        overlay->hide();
    }
}

}  // namespace kestrune
