/*
 * Carries requests about one window to a WindowMenuCommands made for that call, and finds a window
 * by number across the canvases of the shared model. The forwarding methods keep no state of their
 * own. Snooze selection goes straight to the snooze controller instead.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowActions/WindowMenuCommands.hpp"

#include <string>

namespace kestrune {

std::optional<WindowManager::LocatedWindow> WindowManager::locateWindow(WindowNumber window) {
    for (const auto& [key, canvas] : model.canvases)
        for (std::size_t i = 0; i < canvas->windows.size(); ++i) {
            // The first canvas that lists the number ends the search, whatever the display lookup
            // then says.
            if (canvas->windows[i]->windowID != window) continue;
            const auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID);
            // A window whose canvas belongs to a display that is not connected counts as not
            // found, since a LocatedWindow needs a DisplayInfo.
            if (!display) return std::nullopt;
            // The index counts within canvas->windows, not among the tiled windows alone.
            return LocatedWindow{canvas, *display, static_cast<std::int64_t>(i), canvas->windows[i]};
        }
    return std::nullopt;
}

void WindowManager::minimapFloatToTile(const std::string& displayUUID, WindowNumber window, std::int64_t slot) {
    WindowMenuCommands(*this).floatToTile(displayUUID, window, slot);
}

void WindowManager::minimapTileToFloat(const std::string& displayUUID, WindowNumber window) {
    WindowMenuCommands(*this).tileToFloat(displayUUID, window);
}

void WindowManager::minimapMinimize(const std::string& displayUUID, WindowNumber window) {
    WindowMenuCommands(*this).minimize(displayUUID, window);
}

void WindowManager::applyRuleOverride(const RuleOverrideCommand& command) {
    WindowMenuCommands(*this).applyRuleOverride(command);
}

WindowRuleState WindowManager::ruleState(const std::string& bundleID, const std::string& title) {
    return WindowMenuCommands(*this).ruleState(bundleID, title);
}

void WindowManager::menuToggleFloat(WindowNumber window) { WindowMenuCommands(*this).toggleFloat(window); }

void WindowManager::menuCloseWindow(WindowNumber window) { WindowMenuCommands(*this).closeWindow(window); }

void WindowManager::menuQuitApp(WindowNumber window) { WindowMenuCommands(*this).quitApp(window); }

void WindowManager::snoozeSelectionNoted(const ManagedWindow& window) { snoozes().noteSelection(window.element); }

}  // namespace kestrune
