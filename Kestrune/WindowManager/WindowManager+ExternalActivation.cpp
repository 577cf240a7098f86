/*
 * Decides whether the activation of an application should switch a display to the desktop where
 * its window lives. A chain of checks first looks for reasons to stay: paused tiling, native full
 * screen, an overview, an echo of a raise, a recent departure or a window already shown. The
 * system's window list then yields a target Space, which must differ from the current one and be
 * neither in flight nor guarded. Only then is the switch made and a refresh scheduled.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

constexpr double ownDepartureSeconds = 0.35;
constexpr double inFlightSeconds = 0.8;
constexpr double departureGuardSeconds = 2.0;
constexpr double minimumTargetSide = 120;
constexpr std::int32_t fullScreenSpaceType = 4;
constexpr const char* moveOperationClass = "SLSBridgedMoveWindowsToManagedSpaceOperation";

bool activationContains(const std::vector<SpaceId>& spaces, SpaceId space) {
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

}  // namespace

// Looks at the guards of all displays and matches by process. With a span of 0.35 s, a departure
// at 50.0 still counts at 50.3 but not at 50.4.
bool WindowManager::hasRecentDeparture(Pid pid, double within, double now) const {
    return std::any_of(desktops.departureGuards.begin(), desktops.departureGuards.end(), [&](const auto& entry) {
        return entry.second.pid == pid && now - entry.second.at < within;
    });
}

// Guards against going anywhere but where the last departure led. If it led to Space 7, a request
// for Space 5 after 1.5 s is guarded with a span of 2 s, while one for Space 7 is not.
bool WindowManager::isDepartureGuarded(const std::string& displayUUID, SpaceId space, double within,
                                       double now) const {
    const auto found = desktops.departureGuards.find(displayUUID);
    return found != desktops.departureGuards.end() && found->second.toSpace != space &&
           now - found->second.at < within;
}

// The observed window is used only if it belongs to the frontmost application; otherwise that
// application's pid is returned alone. With no frontmost application, the last observation stands
// in.
std::pair<std::optional<FocusWindowIdentity>, std::optional<Pid>> WindowManager::outgoingFocus() {
    const auto& observed = focus.lastObservedSystemFocus;
    if (auto front = context_.host().workspace().frontmostApplication()) {
        if (observed && observed->pid == front->pid) return {observed, front->pid};
        return {std::nullopt, front->pid};
    }
    if (observed) return {observed, observed->pid};
    return {std::nullopt, std::nullopt};
}

// True means that a switch was requested. False covers both a decision to stay and a follow put
// off in pendingActivationFollow.
bool WindowManager::followExternalActivation(Pid pid) {
    if (tileHosting.tilingPaused) return false;
    Host& host = context_.host();
    AXClient& client = context_.axClient();
    SkyLight& skyLight = context_.skyLight();
    SpaceMover& mover = context_.spaceMover();
    const double now = host.processInfo().uptime();

    // A window in native full screen keeps its Space.
    const auto front = client.frontmostFocusedWindow();
    if (front) {
        if (auto id = axWindowNumber(host.accessibility(), front->window)) {
            // Applies to the frontmost window whichever application owns it, so the user is not
            // pulled out of a full-screen Space by another application's activation.
            for (SpaceId space : mover.bridgedSpacesForWindow(*id).value_or(std::vector<SpaceId>{}))
                if (skyLight.rawSpaceType(space) == fullScreenSpaceType) return false;
            if (front->application.pid == pid) {
                // The bracket lives to the end of this block, so it spans the read below.
                AXClient::TimeoutBracket bracket(host.accessibility(), front->window, AXClient::shortTimeout);
                if (client.readBool(front->window, "AXFullScreen") == true) return false;
            }
        }
    }
    if (tileHosting.tileOverviewHeld) {
        // The pid is kept so that the follow is postponed and not lost; a later activation during
        // the overview replaces it.
        desktops.pendingActivationFollow = pid;
        return false;
    }
    // If this list cannot be read the shield check is passed over, whereas the full list further
    // down is required and its absence ends the follow.
    if (auto shown = host.graphics().windowList(windowListOption::onScreenWithoutDesktop, 0)) {
        if (const auto* entries = shown->asArray()) {
            for (const PlistValue& entry : *entries) {
                const auto* dictionary = entry.asDictionary();
                if (dictionary && MissionControlLabelOverlay::isExposeShieldWindow(host.processInfo(), *dictionary)) {
                    desktops.pendingActivationFollow = pid;
                    return false;
                }
            }
        }
    }
    if (scratchpadOwnsFocus(pid)) return false;
    if (!mover.classNamed(moveOperationClass)) return false;
    if (const auto& echo = focus.raiseEcho; echo && echo->until > now && echo->pid == pid) return false;
    if (hasRecentDeparture(pid, ownDepartureSeconds, now)) return false;

    const auto displays = DisplayInfo::all(context_.displayModel());
    // Collects the Space each display shows now; any of the application's windows found on one of
    // these means there is nothing to follow. The model is asked first, before the full window
    // list is fetched.
    std::vector<SpaceId> currentSet;
    for (const DisplayInfo& display : displays) {
        auto space = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (!space) continue;
        currentSet.push_back(*space);
        const auto canvas = model.canvases.find(SpaceKey{display.uuid, *space});
        if (canvas == model.canvases.end()) continue;
        for (const auto& window : canvas->second->windows)
            if (window->pid == pid && !window->minimized && !window->hiddenByApp) return false;
    }

    const auto list = host.graphics().windowList(windowListOption::all, 0);
    const auto* entries = list ? list->asArray() : nullptr;
    if (!entries) return false;
    std::vector<std::vector<SpaceId>> displaySpaces;
    for (const DisplayInfo& display : displays) displaySpaces.push_back(SpacesService::spaceIDs(context_, display));
    const WindowLevels& levels = client.windowLevels();
    using namespace windowListFields;

    // The first suitable window picks the target, but the walk goes on, because a later window
    // that is already present must still be able to call the follow off.
    std::optional<std::pair<std::size_t, SpaceId>> target;
    for (const PlistValue& value : *entries) {
        const auto* entry = value.asDictionary();
        if (!entry) continue;
        const auto owner = windowListFields::pid(field(*entry, "kCGWindowOwnerPID"));
        const auto number = windowNumber(field(*entry, "kCGWindowNumber"));
        if (owner != pid || !number) continue;
        const auto host = model.tileHosts.find(*number);
        const bool hosted = host != model.tileHosts.end();
        // The scratchpad hides its members behind an empty clip.
        if (hosted && scratchpad().canvas->containsWindow(*number) &&
            mover.withRegistry([&](TileTransforms& registry) { return registry.isIdentityIssued(host->second.space); }))
            continue;
        // An entry without bounds or layer cannot be judged and is passed over. A missing width or
        // height counts as 0 and so fails the minimum side below.
        const auto* boundsValue = field(*entry, "kCGWindowBounds");
        const auto* bounds = boundsValue ? boundsValue->asDictionary() : nullptr;
        const auto layer = wholeNumber(field(*entry, "kCGWindowLayer"));
        if (!bounds || !layer) continue;
        const double width = realNumber(field(*bounds, "Width")).value_or(0);
        const double height = realNumber(field(*bounds, "Height")).value_or(0);
        const auto alpha = realNumber(field(*entry, "kCGWindowAlpha"));
        const auto* onScreenValue = field(*entry, "kCGWindowIsOnscreen");
        const bool onScreen = onScreenValue && onScreenValue->asBool() && *onScreenValue->asBool();
        // Comes before the size and level filter, so a window that filter would drop can still
        // show that the application is present.
        if (WindowAdmission::activationPresence(*layer, alpha, width, height, onScreen, levels)) return false;
        // Both sides must reach the minimum: 120 by 120 is accepted, 119 by 800 is not.
        if (!WindowAdmission::isManageableLevel(*layer, levels) || width < minimumTargetSide ||
            height < minimumTargetSide)
            continue;

        std::vector<SpaceId> spaces = skyLight.spacesForWindow(*number);
        // A hosted tile may have no Space listed for it, so its home desktop is worked out from
        // its container's Space.
        if (spaces.empty() && hosted && host->second.admitted) {
            const TileHost& tile = host->second;
            const auto observed =
                desktopTransition().membership.observe(*number, tile.space, now, mover.bridgedSpacesForWindow(*number));
            // Without an observation the tile's place is unknown, and the whole follow is given up
            // instead of guessing a desktop.
            if (!observed) return false;
            for (std::size_t i = 0; i < displays.size(); ++i) {
                // The tile must be in its container's Space alone, and its home display must still
                // list the home desktop. A tile observed in exactly {90}, with container Space 90
                // and home Space 12, is then treated as being on 12.
                if (*observed == std::vector<SpaceId>{tile.space} && displays[i].uuid == tile.key.displayUUID &&
                    activationContains(displaySpaces[i], tile.key.spaceID))
                    spaces = {tile.key.spaceID};
            }
        }
        if (std::any_of(spaces.begin(), spaces.end(), [&](SpaceId space) { return activationContains(currentSet, space); }))
            return false;
        // Has to stay below the checks that return false, or windows after the first match would
        // no longer be tested.
        if (target) continue;
        for (std::size_t i = 0; i < displays.size() && !target; ++i)
            for (SpaceId space : displaySpaces[i])
                if (activationContains(spaces, space)) {
                    // The break leaves only the inner loop; the outer one stops through its own
                    // test of target.
                    target = std::pair{i, space};
                    break;
                }
    }
    if (!target) return false;

    const DisplayInfo& display = displays[target->first];
    const SpaceId targetSpace = target->second;
    // The shown Space is read again, so that the switch starts from where the display is now and
    // not from the set collected earlier.
    const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
    if (!current || *current == targetSpace) return false;
    Logger& logger = context_.logger();
    const std::string pidText = std::to_string(pid);
    // A switch to this Space begun within the last 0.8 s is left to finish instead of being
    // requested twice.
    if (mover.isRecentSwitch(display.uuid, targetSpace, inFlightSeconds)) {
        logger.log(LogLevel::info, "follow external activation pid=" + pidText + " skipped: switch to space " +
                                       std::to_string(targetSpace) + " in flight");
        return false;
    }
    if (isDepartureGuarded(display.uuid, targetSpace, departureGuardSeconds, now)) return false;
    logger.log(LogLevel::info, "follow external activation pid=" + pidText + " → switch " +
                                   display.uuid.substr(0, 8) + " to space " + std::to_string(targetSpace));
    mover.switchSpace(display.uuid, *current, targetSpace, true);
    // The refresh follows the switch request by 0.2 s instead of running at once.
    scheduleRefresh(true, true, 0.2);
    return true;
}

}  // namespace kestrune
