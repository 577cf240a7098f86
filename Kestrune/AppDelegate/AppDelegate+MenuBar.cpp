#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/Launch/LaunchRequirements.hpp"

#include <algorithm>

// The status menu's header and its quick-settings inputs, pulled each time
// the menu opens, and the menu's minimap switch.

namespace kestrune {

namespace {

constexpr double menuContentRefreshDelay = 0.45;

/// The key's Boolean when the file sets it to one; a read error, an unset
/// key or another kind of value gives none.
std::optional<bool> explicitMenuBool(const KestruneConfig& config, const std::string& key) {
    auto read = ConfigKeyPath::get(config, key);
    if (!read || !read->explicit_) return std::nullopt;
    return read->value.boolValue();
}

bool menuMinimapEnabled(const KestruneConfig& config, const std::string& displayUUID) {
    return explicitMenuBool(config, "displays." + displayUUID + ".minimap-enabled") != false;
}

}  // namespace

void AppDelegate::wireMenuHeaderAndQuickSettings() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    MenuBarController& menu = menuBar();
    menu.headerState = [weak] {
        auto self = weak.lock();
        return self ? self->menuHeaderState() : MenuHeaderState{};
    };
    menu.boxInputs = [weak](bool refreshFocused) {
        auto self = weak.lock();
        return self ? self->menuBoxInputs(refreshFocused) : MenuBox::Inputs{};
    };
    menu.onMinimapEnabled = [weak](bool on) {
        if (auto self = weak.lock()) self->setMinimapEnabledFromMenu(on);
    };
}

MenuHeaderState AppDelegate::menuHeaderState() {
    const bool trusted = context_.host().accessibility().isProcessTrusted();
    const SpansDisplaysReading spans = readSpansDisplays(context_);
    const SeparateSpacesStatus spaces = LaunchRequirements::separateSpaces(spans.preference, spans.runningMode);
    const auto& diagnostics = settings->config()->diagnostics();
    const bool configError = std::any_of(diagnostics.begin(), diagnostics.end(),
                                         [](const ConfigDiagnostic& entry) { return entry.severity == "error"; });
    return MenuHeaderState::resolve(trusted, spaces, configError, windowManager->tileHosting.tilingPaused);
}

MenuBox::Inputs AppDelegate::menuBoxInputs(bool refreshFocused) {
    const KestruneConfig& config = settings->config()->config;
    MenuBox::Inputs inputs;
    inputs.header = menuHeaderState();
    inputs.paused = windowManager->tileHosting.tilingPaused;
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) {
        ++inputs.displays;
        if (menuMinimapEnabled(config, display.uuid)) ++inputs.minimapEnabledDisplays;
    }
    for (const std::string& target : minimapTargetDisplays()) {
        ++inputs.minimapTargets;
        if (menuMinimapEnabled(config, target)) ++inputs.minimapEnabledTargets;
    }
    inputs.minimapMode = minimapMenuMode(explicitMenuBool(config, "minimap.always-show") == true,
                                         explicitMenuBool(config, "minimap.wake-on-navigation") != false,
                                         explicitMenuBool(config, "minimap.wake-on-external-focus") != false);
    inputs.centering = settings->centering();
    inputs.placement = settings->newWindowPlacement();
    // The focused window's title comes with the manager's menu support.
    noteStep(std::string("WindowManager.menuFocusedWindow") + (refreshFocused ? " refresh" : ""));
    inputs.outline = explicitMenuBool(config, "border.enabled") == true;
    double intensity = 0;
    if (auto read = ConfigKeyPath::get(config, "limelight.intensity"); read && read->explicit_)
        intensity = read->value.doubleValue().value_or(0);
    inputs.limelight = intensity > 0;
    return inputs;
}

std::vector<std::string> AppDelegate::minimapTargetDisplays() {
    std::vector<std::string> targets;
    if (settings->minimapEnableScope() == MinimapScope::all) {
        for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) targets.push_back(display.uuid);
        return targets;
    }
    if (auto display = DisplayInfo::underPointer(context_.displayModel())) targets.push_back(display->uuid);
    return targets;
}

void AppDelegate::setMinimapEnabledFromMenu(bool on) {
    WindowManager& manager = *windowManager;
    for (const std::string& target : minimapTargetDisplays()) {
        const std::shared_ptr<MinimapController> minimap = manager.collaborators.minimap;
        if (!minimap) continue;
        minimap->setMinimapEnabled(on, target);
        for (const auto& [canvas, display] : manager.currentCanvases())
            manager.requestMinimapPublish(*canvas, display, false, false);
        if (on) minimap->wakeIfEnabled(target);
        manager.scheduleContentRefresh(menuContentRefreshDelay);
    }
}

}  // namespace kestrune
