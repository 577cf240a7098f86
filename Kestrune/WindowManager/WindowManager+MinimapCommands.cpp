/*
 * Carries out what is picked in a display's minimap: focusing a tiled or floating window,
 * switching to another desktop, and showing a hidden application. Each command starts from a
 * display UUID and looks up the canvas or display again, then checks the index, window or desktop
 * number, so a choice that no longer fits ends early. A strip index goes through minimapSelect
 * into minimapFocusIndex, which moves the selection, lays the canvas out and then raises the
 * window. Floats are focused without a layout, after reconciledForMinimap has brought the canvas
 * up to date.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/WindowManager/MinimapStripList.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

constexpr double minimapSwitchRefreshDelay = 0.15;
constexpr double minimapSwitchContentDelay = 0.45;
// NSApplication.ActivationOptions.activateAllWindows.
constexpr std::uint32_t activateAllWindows = 1;

}  // namespace

void WindowManager::minimapSelect(const std::string& displayUUID, std::int64_t index) {
    const auto current = currentCanvas(displayUUID);
    if (!current) return;
    // The index counts within minimapStripList, while the focus position counts within
    // tiledWindows. It is therefore turned into a window number here, and minimapFocusIndex looks
    // the position up again.
    const Canvas::WindowList list = minimapStripList(*current->first);
    // With three windows, indexes 0 to 2 pass and -1 or 3 return. The size is cast to signed,
    // because a negative index compared with an unsigned size would turn into a huge number.
    if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return;
    minimapFocusIndex(displayUUID, list[static_cast<std::size_t>(index)]->windowID, nullptr, true);
}

// Selects a tiled window by its number and returns true only if raiseAndFocus yields a result. On
// a false from that last step the selection, scroll and layout have already changed, while the
// earlier returns leave the selection alone. A non-null expected must be the very object found, so
// a window number that now belongs to another ManagedWindow is refused; null skips that check.
bool WindowManager::minimapFocusIndex(const std::string& displayUUID, WindowNumber window,
                                      const ManagedWindow* expected, bool raise) {
    const auto current = currentCanvas(displayUUID);
    if (!current) return false;
    const DisplayInfo& display = current->second;
    const std::shared_ptr<Canvas> canvas = current->first;
    // A canvas with a tab drag under way is refused first, before the wake and the reconcile can
    // disturb it.
    if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas->key)) return false;
    navigationWake(displayUUID);
    reconcileBeforeNavigation(*canvas, display);

    // Read after the reconcile, which may add or remove windows; a position taken from an earlier
    // list could point at the wrong window.
    const Canvas::WindowList tiled = canvas->tiledWindows();
    const auto found = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; });
    if (found == tiled.end()) return false;
    const Canvas::WindowRef target = *found;
    if (expected && target.get() != expected) return false;
    const auto position = static_cast<std::int64_t>(found - tiled.begin());

    focus.nativeSelectionGeneration += 1;
    // A resize session on this canvas, or an edge resize by chord drag, is cancelled because the
    // layout below would move the windows under it. Sessions on other canvases, and chord drags
    // that are not edge resizes, go on.
    if (resizeSession() && resizeSession()->key == canvas->key)
        cancelChordDrag("focus");
    else if (chordDrag() && chordDrag()->key == canvas->key && chordDrag()->edgeResize)
        cancelChordDrag("focus");

    // Read before focusedIndex changes, so that syncStripSelectionAcrossDisplays is told which
    // lane was active until now.
    const LaneID previousLane = canvas->activeLane();
    canvas->focusedIndex = position;
    canvas->recordFocusSelection();
    canvas->stackRevealed.reset();
    canvas->stackManualRevealOwner.reset();
    model.activeDesktopKey = canvas->key;
    // The anchor's observer republishes the minimap of the desktop it left.
    setFlowAnchorID(target->windowID);

    // The order matters: the canvas is packed, scrolled to the new focus and only then laid out,
    // so one layout serves the new selection. Raising follows the layout.
    pack(*canvas, currentLayoutConfiguration(settings()), context_.logger());
    scrollToFocus(*canvas, display);
    applyLayout(*canvas, display, {}, false, true, std::nullopt);
    snoozeSelectionNoted(*target);
    const auto raised = raiseAndFocus(*target, true, raise);
    syncStripSelectionAcrossDisplays(*canvas, display, previousLane);
    context_.logger().log(LogLevel::info, "minimap focus index " + std::to_string(position) + " on display " +
                                              displayUUID + ": '" + oneLineTitle(target->lastKnownTitle) + "'");
    return raised.has_value();
}

// The number is the one-based position in this display's own list of spaces, not the global
// desktop number. With spaces 11, 12 and 13, number 2 picks order[1], which is space 12; 0 and 4
// return without a switch.
void WindowManager::minimapSelectDesktop(const std::string& displayUUID, std::int64_t number) {
    if (!startup.started) return;
    const auto display = displayInfoForUUID(context_.displayModel(), displayUUID);
    if (!display) return;
    focus.nativeSelectionGeneration += 1;
    navigationWake(displayUUID);
    const auto order = SpacesService::spaceIDs(context_, *display);
    if (number < 1 || number > static_cast<std::int64_t>(order.size())) return;
    const SpaceId target = order[static_cast<std::size_t>(number - 1)];
    noteDesktopSwitch(displayUUID, target);
    const auto current = context_.skyLight().managedDisplayCurrentSpace(displayUUID);
    if (!current) return;
    Logger& logger = context_.logger();
    SpaceMover& mover = context_.spaceMover();

    // Picking the desktop already shown still has work to do: a switch queued earlier is dropped
    // and the mover's own is superseded, so that neither carries the display away from the desktop
    // just chosen.
    if (*current == target) {
        const auto dropped = dropQueuedDesktopSwitch(displayUUID);
        const std::string cleared = dropped ? std::to_string(*dropped) : "none";
        mover.supersedeSwitch(displayUUID);
        logger.log(LogLevel::info, "minimap: selected current display " + displayUUID + " space " +
                                       std::to_string(target) + " cleared queued " + cleared);
        return;
    }

    if (collaborators.minimap) hideMinimapPreviews();
    if (mover.canBridge()) {
        mover.switchSpace(displayUUID, *current, target, true);
    } else {
        // Without the bridge only Desktops 1 to 9 have a key; a higher one does not move.
        const auto numbers = SpacesService::desktopNumbers(context_);
        // The key table goes by global desktop number, which can differ from the position on this
        // display. If the first desktop of a second display is number 4 globally, desktopKeys[3]
        // is posted although number is 1.
        const auto global = numbers.find(target);
        if (global != numbers.end() && global->second >= 1 &&
            global->second <= static_cast<int>(SpaceSwitcher::desktopKeys.size())) {
            warpPointer(*display);
            SpaceSwitcher::postSpaceSwitchKey(context_.host().graphics(), logger,
                                              SpaceSwitcher::desktopKeys[static_cast<std::size_t>(global->second - 1)]);
        }
    }
    logger.log(LogLevel::info, "minimap: switch display " + shortUUID(displayUUID) + " → desktop #" +
                                   std::to_string(number) + " (space " + std::to_string(target) + ")");
    // The focus on arrival is chosen now, without waiting for the switch to finish. The two
    // refreshes are scheduled for later, the content one with the longer delay.
    chooseArrivalFocus(displayUUID, target, false);
    scheduleRefresh(true, false, minimapSwitchRefreshDelay);
    scheduleContentRefresh(minimapSwitchContentDelay);
}

std::optional<WindowManager::CanvasOnDisplay> WindowManager::reconciledForMinimap(const std::string& displayUUID) {
    auto current = currentCanvas(displayUUID);
    if (!current) return std::nullopt;
    navigationWake(displayUUID);
    // Both lists are copies taken before reconcileLabelled can change the canvas, as
    // refreshAfterUnplacedReconcile needs the state from before to tell what changed.
    const Canvas::WindowList before = current->first->windows;
    const Canvas::WindowList tiledBefore = current->first->tiledWindows();
    reconcileLabelled(current->first, current->second, nullptr, nullptr, nullptr, std::nullopt);
    // Not every minimap command lays the strip out.
    refreshAfterUnplacedReconcile(*current->first, before, tiledBefore);
    return current;
}

void WindowManager::minimapFocusFloat(const std::string& displayUUID, WindowNumber window,
                                      const ManagedWindow* expected) {
    const auto current = reconciledForMinimap(displayUUID);
    if (!current) return;
    const DisplayInfo& display = current->second;
    const std::shared_ptr<Canvas> canvas = current->first;
    // The search covers the whole canvas and asks for isFloating as well, so a window that has
    // become tiled since the chip was drawn is logged and refused.
    const auto found = std::find_if(canvas->windows.begin(), canvas->windows.end(),
                                    [&](const auto& w) { return w->windowID == window && w->isFloating(); });
    if (found == canvas->windows.end() || (expected && found->get() != expected)) {
        context_.logger().log(LogLevel::warn, "minimap focusFloat: wid=" + std::to_string(window) +
                                                  " not a float on display " + shortUUID(displayUUID));
        return;
    }
    const std::shared_ptr<ManagedWindow> target = *found;
    // A minimized float is handed over whole to minimapRestoreMinimized; none of the focus steps
    // below run for it.
    if (target->minimized) {
        minimapRestoreMinimized(displayUUID, window, 0, true);
        return;
    }
    // AXHidden is an attribute of the application, so clearing it shows all its windows. The
    // intent for this one window is noted beforehand.
    if (target->hiddenByApp) {
        noteFocusIntent(window, target->pid, true);
        context_.host().accessibility().setAttribute(context_.axClient().appElement(target->pid), "AXHidden",
                                                     AXValue(false));
    }
    focus.nativeSelectionGeneration += 1;
    model.activeDesktopKey = canvas->key;
    setFlowAnchorID(window);
    snoozeSelectionNoted(*target);
    raiseAndFocus(*target, true, true);
    // This is a full publication because a tick copies the previous float chips together with
    // their old isFocused flags.
    requestMinimapPublish(*canvas, display, false, false);
    context_.logger().log(LogLevel::info, "minimap focus FLOAT wid=" + std::to_string(window) + " on display " +
                                              shortUUID(displayUUID) + ": '" +
                                              oneLineTitle(target->lastKnownTitle) + "'");
}

// Shows a hidden application again, provided this display's current canvas holds at least one of
// its hidden windows. That window is only the evidence and the source of the name for the log; the
// unhiding and activation work on the whole process.
void WindowManager::minimapUnhideApp(const std::string& displayUUID, Pid pid) {
    navigationWake(displayUUID);
    std::shared_ptr<ManagedWindow> hidden;
    if (const auto display = displayInfoForUUID(context_.displayModel(), displayUUID))
        if (const auto current = currentCanvas(*display)) {
            const auto& windows = current->first->windows;
            const auto found = std::find_if(windows.begin(), windows.end(),
                                            [&](const auto& w) { return w->pid == pid && w->hiddenByApp; });
            if (found != windows.end()) hidden = *found;
        }
    Logger& logger = context_.logger();
    if (!hidden) {
        logger.log(LogLevel::warn, "minimap unhideApp: pid=" + std::to_string(pid) +
                                       " has no hidden window on display " + shortUUID(displayUUID));
        return;
    }
    // Forgets the raise still pending from navigation and the noted focus intent before
    // activating, so that neither competes with the focus the application is about to take.
    focus.navDirtyKey.reset();
    focus.navPendingRaiseWID.reset();
    focus.navCoalesced = 0;
    clearFocusIntent(true);
    context_.host().accessibility().setAttribute(context_.axClient().appElement(pid), "AXHidden", AXValue(false));
    context_.host().workspace().activate(pid, activateAllWindows);
    logger.log(LogLevel::info, "minimap unhide APP pid=" + std::to_string(pid) + " on display " +
                                   shortUUID(displayUUID) + ": '" +
                                   oneLineTitle(hidden->app.localizedName.value_or("?")) + "'");
}

// Does nothing while there is no minimap, so a caller need not check first.
void WindowManager::hideMinimapPreviews() {
    if (collaborators.minimap) collaborators.minimap->hidePreviews();
}

}  // namespace kestrune
