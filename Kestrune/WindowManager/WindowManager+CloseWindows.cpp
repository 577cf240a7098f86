/*
 * Closes the windows of one desktop after asking the user, and carries on with removing the
 * desktop once they are gone. windowIDsOnDesktop collects the candidates, a modal dialog confirms,
 * and closeAll checks each one again before pressing its close button. A press is only a request,
 * because an app may stop to ask about saving. For a removal, waitForWindowsToClose therefore
 * polls until the windows have gone or the checks run out, and finishDesktopRemovalAfterClose asks
 * what to do about any that stay.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceCreator/SpaceCreator.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace kestrune {

namespace {

constexpr std::int32_t ordinaryDesktopType = 0;
constexpr std::int32_t fullScreenDesktopType = 4;
// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t activateIgnoringOtherApps = 1u << 1;

std::string decimal(std::int64_t n) { return std::to_string(n); }
std::string closingDisplayText(std::string_view uuid) { return std::string(uuid.substr(0, 8)); }
// "window"/"windows" and "it"/"them" of the dialogs.
std::string windowsWord(std::int64_t n) { return n == 1 ? "window" : "windows"; }
std::string pronoun(std::int64_t n) { return n == 1 ? "it" : "them"; }

}  // namespace

// Returns the zero-based index of the chosen button, in the order of alert.buttons: the first
// gives 0, the second 1. Callers compare against these positions, so reordering a dialog's buttons
// changes what its answer means.
std::int64_t WindowManager::presentAlert(AlertDescription alert) {
    Workspace& workspace = context_.host().workspace();
    workspace.activate(workspace.currentApplication().pid, activateIgnoringOtherApps);
    // Must come before runAlert, which doesn't return until the dialog is answered.
    if (collaborators.willPresentModal) collaborators.willPresentModal();
    // Runs the panel's modal loop here on the main thread until a button is chosen.
    return context_.host().panels().runAlert(alert).response - alertFirstButtonReturn;
}

// True only for the first button; any other response counts as a cancel.
bool WindowManager::confirmCloseWindows(std::int64_t n) {
    AlertDescription alert;
    alert.message = n == 1 ? "Close this window?" : "Close all " + decimal(n) + " windows?";
    alert.informativeText = "This closes " + decimal(n) + " " + windowsWord(n) +
                            " on the Desktop. Apps with unsaved changes may ask to save.";
    alert.buttons = {n == 1 ? "Close Window" : "Close " + decimal(n) + " Windows", "Cancel"};
    return presentAlert(std::move(alert)) == 0;
}

bool WindowManager::confirmQuitApps(std::int64_t n) {
    AlertDescription alert;
    alert.message = n == 1 ? "Quit this app?" : "Quit " + decimal(n) + " apps?";
    alert.informativeText = "This quits " + (n == 1 ? std::string("the app") : "all " + decimal(n) + " apps") +
                            " owning the selected windows, including their windows on other Desktops. Apps with "
                            "unsaved changes may ask to save.";
    alert.buttons = {n == 1 ? "Quit App" : "Quit " + decimal(n) + " Apps", "Cancel"};
    return presentAlert(std::move(alert)) == 0;
}

// Any response besides the first two buttons maps to cancel, so an unexpected one removes nothing.
RemoveDesktopChoice WindowManager::askRemoveDesktop(std::int64_t n) {
    AlertDescription alert;
    alert.message = "Remove this Desktop?";
    alert.informativeText = "This Desktop has " + decimal(n) + " " + windowsWord(n) + ". Close " + pronoun(n) +
                            " too, or keep " + pronoun(n) + " — macOS moves " + pronoun(n) + " to another Desktop.";
    alert.buttons = {"Close Windows & Remove", "Just Remove", "Cancel"};
    switch (presentAlert(std::move(alert))) {
        case 0: return RemoveDesktopChoice::closeWindowsAndRemove;
        case 1: return RemoveDesktopChoice::justRemove;
        default: return RemoveDesktopChoice::cancel;
    }
}

// True means keep. Only the first button, Remove Anyway, gives false, so an unexpected response
// leaves the desktop in place.
bool WindowManager::askKeepDesktop(std::int64_t n) {
    AlertDescription alert;
    alert.message = n == 1 ? "A window wouldn't close" : decimal(n) + " windows wouldn't close";
    alert.informativeText = decimal(n) + " " + windowsWord(n) +
                            " on this Desktop did not close — an app may be asking to save. Remove the Desktop "
                            "anyway (macOS moves " +
                            pronoun(n) + " to another Desktop), or keep it?";
    alert.buttons = {"Remove Anyway", "Keep Desktop"};
    return presentAlert(std::move(alert)) != 0;
}

// Gathers windows from the canvas model first and then from the Space's recorded content, which
// can hold windows that no canvas has. Spaces of any type but the ordinary desktop give an empty
// list, as full-screen ones have no closing here.
std::vector<ClosableWindow> WindowManager::windowIDsOnDesktop(const std::string& displayUUID, SpaceId space) {
    if (context_.skyLight().rawSpaceType(space) != ordinaryDesktopType) return {};
    Workspace& workspace = context_.host().workspace();
    const auto running = [&](Pid pid) {
        const auto app = workspace.application(pid);
        return app && !app->terminated;
    };
    // Keyed by window number, so a window found in both sources is listed once, with the canvas's
    // element, and the result comes out in ascending number order.
    std::map<WindowNumber, AXElement> closable;
    if (const auto found = model.canvases.find(SpaceKey{displayUUID, space}); found != model.canvases.end()) {
        for (const auto& list : {found->second->tiledWindows(), found->second->floatingWindows()})
            for (const auto& window : list)
                if (running(window->pid)) closable[window->windowID] = window->element;
    }
    if (const auto content = model.spaceContent.find(space); content != model.spaceContent.end()) {
        for (const SwitcherWindow& window : content->second.windows)
            if (!window.minimized && window.element && !closable.count(window.windowID) && running(window.app.pid))
                closable.emplace(window.windowID, *window.element);
    }
    std::vector<ClosableWindow> out;
    for (const auto& [id, element] : closable) out.push_back({id, element});
    return out;
}

// Returns how many close buttons were pressed, not how many windows closed. Each window is judged
// on its own, so one that is skipped doesn't stop the rest.
std::int64_t WindowManager::closeAll(const std::vector<ClosableWindow>& windows) {
    Accessibility& ax = context_.host().accessibility();
    // Collected across all canvases up front, so windows suspended for native full screen are
    // skipped without any accessibility call.
    std::set<WindowNumber> suspended;
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& managed : canvas->windows)
            if (managed->nativeFullscreenSuspended) suspended.insert(managed->windowID);
    std::int64_t pressed = 0;
    for (const ClosableWindow& window : windows) {
        if (suspended.contains(window.id)) continue;
        // The element may belong to another window by now.
        const AXWindow number = ax.windowNumber(window.element);
        // The list may have been built before a dialog that stayed open for minutes. A failed
        // read, a zero or a different number means the element can't be tied to the window the
        // user agreed to close.
        if (number.error != axError::success || number.number == 0 || number.number != window.id) continue;
        std::optional<bool> fullScreen;
        {
            // The inner block limits the 0.25 timeout to this one read; the bracket ends with it,
            // before the button is pressed.
            AXClient::TimeoutBracket bracket(ax, window.element, 0.25);
            fullScreen = context_.axClient().readBool(window.element, "AXFullScreen");
        }
        // Only a definite true skips the window. An attribute that couldn't be read falls through
        // to the Space check below.
        if (fullScreen == true) continue;
        // A second test for full screen, through the types of the Spaces holding the window: one
        // full-screen Space among them is enough to skip it. If the Spaces can't be read, the
        // window goes on to the press.
        if (const auto spaces = context_.spaceMover().bridgedSpacesForWindow(window.id)) {
            SkyLight& skyLight = context_.skyLight();
            if (std::any_of(spaces->begin(), spaces->end(),
                            [&](SpaceId space) { return skyLight.rawSpaceType(space) == fullScreenDesktopType; }))
                continue;
        }
        if (context_.axClient().pressCloseButton(window.element)) {
            ++pressed;
        } else {
            context_.logger().log(LogLevel::warn,
                                  "closeAll: wid=" + std::to_string(window.id) + " has no close button — skipped");
        }
    }
    return pressed;
}

void WindowManager::closeAllWindowsOnDesktop(const std::string& displayUUID, SpaceId space) {
    if (!startup.started) return;
    // Taken before the dialog, and the same list is closed afterwards, so the count the user
    // confirms is the most that can be closed; windows opened meanwhile are left alone.
    const auto windows = windowIDsOnDesktop(displayUUID, space);
    Logger& logger = context_.logger();
    if (windows.empty()) {
        logger.log(LogLevel::info, "closeAllWindowsOnDesktop: nothing closable on space " + std::to_string(space));
        return;
    }
    const auto listed = static_cast<std::int64_t>(windows.size());
    if (!confirmCloseWindows(listed)) {
        logger.log(LogLevel::info,
                   "closeAllWindowsOnDesktop: cancelled by user (space " + std::to_string(space) + ")");
        return;
    }
    const std::int64_t closed = closeAll(windows);
    logger.log(LogLevel::info, "closeAllWindowsOnDesktop: display " + closingDisplayText(displayUUID) + " space " +
                                   std::to_string(space) + " attempted " + decimal(listed) + " closed " + decimal(closed));
    if (!settings().boolSetting("minimap.wake-on-navigation", true)) return;
    if (collaborators.minimap) collaborators.minimap->wakeIfEnabled(displayUUID);
}

// Decides from the caller's list for ordinary windows, but from the host's own Space for an
// admitted tile host, which would otherwise look closed at once. If the host Space can't be
// listed, the onscreen check decides alone, and anything but a definite false counts as open.
bool WindowManager::isWindowStillOpen(WindowNumber window, const std::vector<WindowNumber>& onDesktop) {
    if (const auto host = model.tileHosts.find(window); host != model.tileHosts.end() && host->second.admitted) {
        // It lives in its host's own desktop, not in the desktop's list.
        const auto inHost = context_.skyLight().windowsOnSpace(host->second.space, false);
        if (inHost && std::find(inHost->begin(), inHost->end(), window) == inHost->end()) return false;
        return windowIsOnscreen(window) != false;
    }
    return std::find(onDesktop.begin(), onDesktop.end(), window) != onDesktop.end();
}

// Returns the windows still open, empty when all have closed. It ends as soon as the set is empty,
// after closeCheckLimit checks, or when the manager is gone, in which case the last known set
// comes back.
Task<std::set<WindowNumber>> WindowManager::waitForWindowsToClose(std::set<WindowNumber> ids, SpaceId space) {
    const std::weak_ptr<WindowManager> weak = weak_from_this();
    std::set<WindowNumber> remaining = std::move(ids);
    for (int attempts = 0;; ++attempts) {
        // Not cut short by a cancel: every check waits its full pause.
        co_await task::pause(closeCheckPause);
        // Locked anew after each pause and released at the end of the pass, so the wait doesn't
        // keep the manager alive.
        const auto self = weak.lock();
        if (!self) co_return remaining;
        // A failed listing says nothing about the windows, so the set stays as it was, though the
        // attempt is still used up.
        if (const auto listed = self->context_.skyLight().windowsOnSpace(space, false)) {
            std::set<WindowNumber> open;
            // Filters the previous set, so it can only shrink: a window once judged closed isn't
            // looked at again.
            for (WindowNumber id : remaining)
                if (self->isWindowStillOpen(id, *listed)) open.insert(id);
            remaining = std::move(open);
        }
        if (remaining.empty()) co_return remaining;
        // The counter starts at 0, so a limit of 3 would return after the check made with attempts
        // at 2, the third one.
        if (attempts + 1 == closeCheckLimit) co_return remaining;
    }
}

Task<> WindowManager::finishDesktopRemovalAfterClose(std::weak_ptr<WindowManager> manager,
                                                     std::vector<ClosableWindow> windows, SpaceId space,
                                                     DisplayInfo display, std::int64_t position,
                                                     std::string displayUUID) {
    std::set<WindowNumber> ids;
    for (const ClosableWindow& window : windows) ids.insert(window.id);
    auto self = manager.lock();
    if (!self) co_return;
    auto waiting = self->waitForWindowsToClose(std::move(ids), space);
    // Held weakly across every wait.
    self.reset();
    const std::set<WindowNumber> remaining = co_await std::move(waiting);
    // The manager may have gone during the wait, so it is locked again before any dialog is shown.
    self = manager.lock();
    if (!self) co_return;
    if (!remaining.empty()) {
        const auto stillOpen = static_cast<std::int64_t>(remaining.size());
        if (self->askKeepDesktop(stillOpen)) {
            self->context_.logger().log(LogLevel::info, "removeDesktop: " + decimal(stillOpen) +
                                                            " window(s) did not close — keeping space " +
                                                            std::to_string(space));
            self->scheduleRefresh(false, false, 0.15);
            // Keeping the desktop ends the operation here, so the flag must be cleared on this
            // path; removeDesktopAndRefresh isn't reached.
            self->desktops.creatingDesktop = false;
            co_return;
        }
    }
    self.reset();
    // Reached when every window closed or the user chose to remove the desktop anyway.
    co_await removeDesktopAndRefresh(std::move(manager), std::move(display), space, position, std::move(displayUUID));
}

}  // namespace kestrune
