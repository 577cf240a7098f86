#pragma once

// The status menu, as far as the tiling switch drives it so far: refreshing
// the status item. The item and its menu come with the menu bar; until then
// each call tells `onStep` what was asked.

#include "Kestrune/MenuBar/MenuBox.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kestrune {

class MenuBarController {
public:
    std::function<void(const std::string&)> onStep;

    // The status menu's onboarding and settings entries.
    std::function<void(PreferencesWindowController::Tab)> onOpenSettingsTab;
    std::function<void()> onOpenPreferences;
    std::function<void()> onOpenAbout;
    std::function<void()> onFixPermission;
    std::function<void()> onReplayTour;
    std::function<void()> onToggleTiling;
    /// A quick setting changed: the canvases are laid out again.
    std::function<void()> onSettingsChanged;
    std::function<void()> onExportDiagnostics;
    // The header and the quick-settings section, asked each time the menu opens.
    std::function<MenuHeaderState()> headerState;
    /// Re-reads the focused window's title when asked.
    std::function<MenuBox::Inputs(bool)> boxInputs;
    std::function<void(bool)> onMinimapEnabled;
    /// The "Check for Updates…" entry: enabled only while updating is available.
    bool canCheckForUpdates = false;
    std::function<void()> onCheckForUpdates;
    /// The tour's entries while a tour runs.
    std::function<std::vector<std::string>()> tourItems;

    /// Recomputes the status item's header state and icon.
    void refreshStatusItem() {
        if (onStep) onStep("MenuBarController.refreshStatusItem");
    }
};

}  // namespace kestrune
