/*
 * Handles two history commands, back to the previous application and back to the previous Desktop,
 * and decides whether a window has left a set of Desktops. Both commands walk a history stack in
 * the order it gives, forget entries that no longer resolve, act on the first usable one and
 * return. When the walk runs out they log that and change nothing.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// NSApplication.ActivationOptions.activateAllWindows: the toggle brings every window forward.
constexpr std::uint32_t toggleActivatesAllWindows = 1;

}  // namespace

void WindowManager::togglePreviousApp() {
    Workspace& workspace = context_.host().workspace();
    Logger& logger = context_.logger();
    const auto front = workspace.frontmostApplication();
    // The walk runs over a copy because forget edits the history inside the loop. With pid 10 in
    // front and a stack of 10, 20, 30 where 20 has terminated, 10 is skipped, 20 is forgotten and
    // 30 is activated.
    for (const Pid pid : std::vector(desktops.appHistory.stack())) {
        if (front && pid == front->pid) continue;
        const auto app = workspace.application(pid);
        if (!app || app->terminated) {
            desktops.appHistory.forget(pid);
            continue;
        }
        logger.log(LogLevel::info, "toggle previous app → pid " + std::to_string(pid) + " (" +
                                       oneLineTitle(app->localizedName.value_or("?")) + ")");
        // Pending navigation state and the focus intent are dropped before the activation, so they
        // do not outlive the switch.
        focus.navDirtyKey.reset();
        focus.navPendingRaiseWID.reset();
        focus.navCoalesced = 0;
        clearFocusIntent(true);
        workspace.activate(pid, toggleActivatesAllWindows);
        return;
    }
    logger.log(LogLevel::info, "toggle previous app: no prior application to switch to");
}

// An empty result means that no display lists the space; jumpBackToDesktop then forgets it.
std::optional<DisplayInfo> WindowManager::displayHoldingSpace(SpaceId space) {
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) {
        const auto spaces = SpacesService::spaceIDs(context_, display);
        if (std::find(spaces.begin(), spaces.end(), space) != spaces.end()) return display;
    }
    return std::nullopt;
}

void WindowManager::jumpBackToDesktop() {
    Logger& logger = context_.logger();
    for (const SpaceId space : std::vector(desktops.spaceVisits.stack())) {
        const auto display = displayHoldingSpace(space);
        if (!display) {
            desktops.spaceVisits.forget(space);
            continue;
        }
        const auto current = context_.skyLight().managedDisplayCurrentSpace(display->uuid);
        // A space already showing, or a display whose current space cannot be read, is passed over
        // but stays in the history.
        if (!current || *current == space) continue;
        logger.log(LogLevel::info, "jump back → space " + std::to_string(space) + " on " + shortUUID(display->uuid) +
                                       " (from " + std::to_string(*current) + ")");
        limelightTransitionNotice();
        noteDesktopSwitch(display->uuid, space);
        context_.spaceMover().switchSpace(display->uuid, *current, space, false);
        chooseArrivalFocus(display->uuid, space, false);
        return;
    }
    logger.log(LogLevel::info, "jump back: no previous Desktop to return to");
}

// Doubt answers false: no keys, another owner for the window number, or no spaces read.
bool WindowManager::windowLeftDesktops(WindowNumber windowID, Pid pid, const std::vector<SpaceKey>& keys) {
    if (keys.empty()) return false;
    if (windowOwnerPID(windowID) != std::optional(pid)) return false;
    // A canvas that tiles the window settles the answer by its key, before the window server is
    // asked.
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->tiledWindows())
            if (window->windowID == windowID && window->pid == pid)
                return std::find(keys.begin(), keys.end(), canvas->key) == keys.end();
    const auto spaces = context_.skyLight().spacesForWindow(windowID);
    if (spaces.empty()) return false;
    return std::none_of(keys.begin(), keys.end(), [&](const SpaceKey& key) {
        return std::find(spaces.begin(), spaces.end(), key.spaceID) != spaces.end();
    });
}

}  // namespace kestrune
