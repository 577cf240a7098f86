#pragma once

// The status menu, as far as the tiling switch drives it so far: refreshing
// the status item. The item and its menu come with the menu bar; until then
// each call tells `onStep` what was asked.

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/MenuBar/MenuBox.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Minimap/MenuBarStrip.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    // The command items, the Desktop strip and its windows.
    std::function<void(const CommandIdentity&)> onCommand;
    std::function<void()> onNameAllDesktops;
    /// A line about the manager's health; none before it started.
    std::function<std::optional<std::string>()> diagnostics;
    std::function<void()> onShowWhatsNew;
    /// Display UUID and Desktop number (from 1).
    std::function<void(const std::string&, std::int64_t)> onSelectDesktop;
    std::function<void(const std::string&, SpaceId)> onSelectFullscreen;
    std::function<void()> onMenuWillOpen;
    /// A Desktop's window entry, reached from an application icon or directly.
    std::function<void(SpaceId, WindowNumber)> onSelectAppIconWindow;
    std::function<void(SpaceId, WindowNumber)> onJumpToWindow;
    std::function<void()> onStripHover;
    /// Where the command items read their key equivalents.
    std::shared_ptr<KeybindingStore> keybindings;
    /// The Desktop strip last applied, one segment per display.
    std::vector<MenuBarStrip::Segment> state;

    void applyState(std::vector<MenuBarStrip::Segment> segments) { state = std::move(segments); }
    void installStatusItem() {
        if (onStep) onStep("MenuBarController.installStatusItem");
    }
    /// Re-applies every command item's key equivalent from the bindings.
    void refreshCommandShortcuts() {
        if (onStep) onStep("MenuBarController.refreshCommandShortcuts");
    }

    /// Recomputes the status item's header state and icon.
    void refreshStatusItem() {
        if (onStep) onStep("MenuBarController.refreshStatusItem");
    }
};

}  // namespace kestrune
