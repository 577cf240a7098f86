/*
 * Connects the status menu to the settings and the window manager, in both directions. The wiring
 * methods fill the menu controller's callbacks; an opened menu or a clicked entry calls back
 * through them, and the delegate then reads fresh state or passes the action on to the window
 * manager. The window manager in turn pushes strip segments to the menu through onMenuBarState.
 * wireMenuBarDesktops ends by installing the status item, so a callback that must be there from
 * the start belongs before that call. The last methods answer short questions about gestures,
 * keys, pans and bound chords.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/Launch/LaunchRequirements.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>
#include <array>

// The status menu's header and its quick-settings inputs, pulled each time
// the menu opens, and the menu's minimap switch; the menu's command, Desktop
// and window entries; what the limelight's desktop-switch hooks, the preview
// gate and the shortcut-keys HUD ask of the delegate.

namespace kestrune {

namespace {

// Seconds between a minimap switch made in the menu and the content refresh it schedules, more
// than twice the wait after a menu opens.
constexpr double menuContentRefreshDelay = 0.45;
/// A menu opening or a hover over the strip refreshes the Desktop contents after this.
constexpr double menuOpenRefreshDelay = 0.2;
/// A canvas pan counts as running for this long after its last step.
constexpr double canvasPanWindow = 0.2;
/// The ANSI digit keys 1 to 9 and 0, then the left and right arrows.
constexpr std::array<std::uint16_t, 12> desktopSwitchKeyCodes{18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 123, 124};

/// The key's Boolean when the file sets it to one; a read error, an unset
/// key or another kind of value gives none.
std::optional<bool> explicitMenuBool(const KestruneConfig& config, const std::string& key) {
    auto read = ConfigKeyPath::get(config, key);
    if (!read || !read->explicit_) return std::nullopt;
    return read->value.boolValue();
}

// An empty optional compared with != false is true, so a display counts as enabled until the file
// says false for it: unset gives true, an explicit false gives false. A key that cannot be read
// counts as on too.
bool menuMinimapEnabled(const KestruneConfig& config, const std::string& displayUUID) {
    return explicitMenuBool(config, "displays." + displayUUID + ".minimap-enabled") != false;
}

}  // namespace

// weak_from_this gives a usable pointer only once a shared_ptr owns the delegate. Wired from a
// constructor, each callback would find nothing to lock and fall back to its empty value.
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

// Reads its inputs anew on each call, so a permission granted or a pause made since the last
// opening shows at the next one. menuBoxInputs takes its header from here as well, which keeps the
// two in agreement.
MenuHeaderState AppDelegate::menuHeaderState() {
    const bool accessibilityAllowed = context_.host().accessibility().isProcessTrusted();
    const SpansDisplaysReading spans = readSpansDisplays(context_);
    const SeparateSpacesStatus spaces = LaunchRequirements::separateSpaces(spans.preference, spans.runningMode);
    const auto& diagnostics = settings->config()->diagnostics();
    const bool configError = std::any_of(diagnostics.begin(), diagnostics.end(),
                                         [](const ConfigDiagnostic& entry) { return entry.severity == "error"; });
    return MenuHeaderState::resolve(accessibilityAllowed, spaces, configError, windowManager->tileHosting.tilingPaused);
}

MenuBox::Inputs AppDelegate::menuBoxInputs(bool refreshFocused) {
    const KestruneConfig& config = settings->config()->config;
    MenuBox::Inputs inputs;
    inputs.header = menuHeaderState();
    inputs.paused = windowManager->tileHosting.tilingPaused;
    // Counted from none, not from the inputs' defaults.
    inputs.displays = 0;
    inputs.minimapTargets = 0;
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) {
        ++inputs.displays;
        if (menuMinimapEnabled(config, display.uuid)) ++inputs.minimapEnabledDisplays;
    }
    // The targets depend on the scope. With displays A and B, an explicit false for B and the
    // pointer on B in the pointer scope, two displays and one target are counted, and B adds to
    // neither of the enabled counts.
    for (const std::string& target : minimapTargetDisplays()) {
        ++inputs.minimapTargets;
        if (menuMinimapEnabled(config, target)) ++inputs.minimapEnabledTargets;
    }
    // The comparisons treat an unset key in opposite ways: always-show is off until the file says
    // true, while both wake keys are on until the file says false.
    inputs.minimapMode = MinimapMenuModes::resolve(explicitMenuBool(config, "minimap.always-show") == true,
                                                   explicitMenuBool(config, "minimap.wake-on-navigation") != false,
                                                   explicitMenuBool(config, "minimap.wake-on-external-focus") != false);
    inputs.centering = settings->centering();
    inputs.placement = settings->newWindowPlacement();
    // The focused window's title comes with the manager's menu support.
    noteStep(std::string("WindowManager.menuFocusedWindow") + (refreshFocused ? " refresh" : ""));
    inputs.outline = explicitMenuBool(config, "border.enabled") == true;
    double intensity = 0;
    // Only a value written in the file counts; an unset, unreadable or non-numeric one leaves 0.
    // An explicit 0.3 shows the limelight as on, an explicit 0 as off.
    if (auto read = ConfigKeyPath::get(config, "limelight.intensity"); read && read->explicit_)
        intensity = read->value.doubleValue().value_or(0);
    inputs.limelight = intensity > 0;
    return inputs;
}

// Used for the counts in the box and for the switch itself, so both follow one scope. Any scope
// but all means the display under the pointer: one at most, and none when the pointer is on no
// display.
std::vector<std::string> AppDelegate::minimapTargetDisplays() {
    std::vector<std::string> targets;
    if (settings->minimapEnableScope() == MinimapScope::all) {
        for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) targets.push_back(display.uuid);
        return targets;
    }
    if (auto display = DisplayInfo::underPointer(context_.displayModel())) targets.push_back(display->uuid);
    return targets;
}

// Works out the targets again at the click, so in the pointer scope the pointer's place at that
// moment decides, not its place when the menu opened. Without a target nothing happens.
void AppDelegate::setMinimapEnabledFromMenu(bool on) {
    WindowManager& manager = *windowManager;
    for (const std::string& target : minimapTargetDisplays()) {
        const std::shared_ptr<MinimapController> minimap = manager.collaborators.minimap;
        if (!minimap) continue;
        minimap->setMinimapEnabled(on, target);
        // Publishes each current canvas, not just the target's, and does so after the setting so
        // that the new state is what gets published.
        for (const auto& [canvas, display] : manager.currentCanvases())
            manager.requestMinimapPublish(*canvas, display, false, false);
        // Only switching on wakes the panel, and only after setMinimapEnabled, so that the wake
        // meets the new setting.
        if (on) minimap->wakeIfEnabled(target);
        manager.scheduleContentRefresh(menuContentRefreshDelay);
    }
}

void AppDelegate::wireMenuBarEntries() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    MenuBarController& menu = menuBar();
    menu.onCommand = [weak](const CommandIdentity& command) {
        if (auto self = weak.lock()) self->windowManager->performCommand(command, CommandOrigin::menu);
    };
    menu.onNameAllDesktops = [weak] {
        if (auto self = weak.lock()) self->nameAllDesktops();
    };
    // The manager's diagnostics text, shown without an action; none before it started.
    menu.diagnostics = [weak]() -> std::optional<MenuBarController::DiagnosticsEntry> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        auto status = self->windowManager->diagnosticsStatus();
        if (!status) return std::nullopt;
        return MenuBarController::DiagnosticsEntry{std::move(*status), nullptr};
    };
    menu.onShowWhatsNew = [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Takes all releases, where showUnseenReleaseNotes takes the unseen ones, and leaves the
        // last-seen mark alone. An empty list opens no window.
        std::vector<ReleaseNote> releases = self->whatsNewStore->allReleases();
        if (!releases.empty()) self->whatsNew->show(std::move(releases), [] {});
    };
}

void AppDelegate::wireMenuBarDesktops() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    MenuBarController& menu = menuBar();
    menu.onSelectDesktop = [weak](const std::string& displayUUID, std::int64_t number) {
        if (auto self = weak.lock()) self->windowManager->minimapSelectDesktop(displayUUID, number);
    };
    menu.onSelectFullscreen = [weak](const std::string& displayUUID, SpaceId space) {
        if (auto self = weak.lock()) self->windowManager->showNativeFullscreenSpace(displayUUID, space);
    };
    menu.onMenuWillOpen = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->windowManager->publishMenuBarState();
        // Also when the published state did not change: the contents may have.
        self->windowManager->scheduleContentRefresh(menuOpenRefreshDelay);
    };
    // Differs from onJumpToWindow only in the last argument to jumpToWindow: true for an app icon,
    // false for a window entry.
    menu.onSelectAppIconWindow = [weak](SpaceId space, WindowNumber window) {
        if (auto self = weak.lock()) self->windowManager->jumpToWindow(space, window, true);
    };
    menu.onJumpToWindow = [weak](SpaceId space, WindowNumber window) {
        if (auto self = weak.lock()) self->windowManager->jumpToWindow(space, window, false);
    };
    menu.onStripHover = [weak] {
        if (auto self = weak.lock()) self->windowManager->scheduleContentRefresh(menuOpenRefreshDelay);
    };
    // The number a token carries is its index on its display.
    menu.desktopPreview = [weak](const std::string& displayUUID, std::int64_t index) -> std::optional<MenuBarDesktopPreviewData> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        return self->windowManager->desktopPreview(displayUUID, index);
    };
    menu.windowPreview = preview;
    // Runs the other way from the callbacks above: the window manager calls it with new segments,
    // and the menu redraws from them.
    windowManager->collaborators.onMenuBarState = [weak](const std::vector<MenuBarStrip::Segment>& segments) {
        if (auto self = weak.lock()) self->menuBar().update(segments);
    };
    menu.keybindings = keybindings;
    // The menu gets a plain pointer without ownership, so the settings object has to outlive the
    // menu's use of it.
    menu.settings = settings.get();
    menu.installStatusItem();
}

// Gathers the unnamed spaces first and asks for names afterwards, so a request may change
// spaceContent without breaking the loop over it. Without a name store each space counts as
// unnamed.
void AppDelegate::nameAllDesktops() {
    std::vector<SpaceId> unnamed;
    for (const auto& [space, content] : windowManager->model.spaceContent)
        if (!windowManager->desktopNames || !windowManager->desktopNames->displayName(space)) unnamed.push_back(space);
    for (SpaceId space : unnamed) windowManager->requestAutoName(space, true);
}

// Only the pairs (1, 1) and (1, 2) are noted as navigation by the user, for the display under the
// pointer and before the transition sees them. Each pair, noted or not, goes on to the transition.
void AppDelegate::limelightDesktopGesture(std::int64_t first, std::int64_t second) {
    if (first == 1 && (second == 1 || second == 2)) {
        if (const auto display = DisplayInfo::underPointer(context_.displayModel())) {
            windowManager->noteRecoveryUserNavigation(display->uuid);
        }
    }
    windowManager->desktopTransition().handleDesktopGesture(first, second);
}

// Needs the Control bit and a listed key; other modifiers are not looked at. Control with key code
// 18 is noted, 18 alone or Control with 36 is not. Unlike a gesture, a key does not go on to the
// desktop transition.
void AppDelegate::limelightDesktopKey(std::uint16_t keyCode, std::uint64_t modifierFlags) {
    if (!(modifierFlags & modifierFlag::control)) return;
    if (std::find(desktopSwitchKeyCodes.begin(), desktopSwitchKeyCodes.end(), keyCode) == desktopSwitchKeyCodes.end())
        return;
    if (const auto display = DisplayInfo::underPointer(context_.displayModel())) {
        windowManager->noteRecoveryUserNavigation(display->uuid);
    }
}

// A pan step at uptime 50.0 still counts at 50.15 and no longer at 50.25.
bool AppDelegate::canvasPanActive() { return uptime() - windowManager->focus.lastCanvasPanAt < canvasPanWindow; }

// Also answers while there is no window manager, with false.
bool AppDelegate::previewsActive() {
    // The bench switch, the file's explicit true and screen capture.
    return windowManager && windowManager->previewsEnabled();
}

// Returns the first match in the order of allBindings. Key code and modifiers must both be equal,
// so a chord with one modifier more finds nothing.
std::optional<std::string> AppDelegate::commandTitle(const KeyChord& chord) {
    for (const auto& [command, chords] : keybindings->allBindings())
        for (const KeyChord& bound : chords)
            if (bound.keyCode == chord.keyCode && bound.modifiers == chord.modifiers) return command.displayTitle();
    return std::nullopt;
}

}  // namespace kestrune
