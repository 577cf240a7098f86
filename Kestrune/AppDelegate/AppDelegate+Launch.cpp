/*
 * Holds the launch back until no other instance of the program runs, then sets up the application
 * in a fixed order. awaitSingleInstance rechecks through the main queue without blocking, and
 * either calls launch or ends the process. launch first deals with what an earlier instance left
 * behind; a recover-only run branches off there, and a normal run goes on to the wiring methods.
 * Those store callbacks that hold the delegate or the manager weakly. The order matters, because
 * later steps use hooks and collaborators set by earlier ones.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/App/SpawnSelf.hpp"
#include "Kestrune/Shell/DockControl.hpp"
#include "Kestrune/Shell/SystemTweak.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <cstdio>

// The single-instance gate and the launch sequence.

namespace kestrune {

namespace {

// The manager's fresh picture for the popover, the manager held weakly.
Task<WindowThumbnailCache::Lookup> freshPreview(std::weak_ptr<WindowManager> weak, WindowNumber window, bool onSpace) {
    auto manager = weak.lock();
    if (!manager) co_return WindowThumbnailCache::Lookup{};
    Task<WindowThumbnailCache::Lookup> answer = manager->providePreviewImage(window, onSpace);
    // The strong reference is dropped before the wait, so a slow picture does not keep the manager
    // alive.
    manager.reset();
    co_return co_await std::move(answer);
}

// At one check every 0.25 s, the 5 s limit allows about twenty rechecks.
constexpr double singleInstanceRecheckSeconds = 0.25;
constexpr double singleInstanceLimitSeconds = 5.0;
// Added to the current uptime to give runRecoverOnly an absolute deadline: started at uptime 100,
// it gets 160.
constexpr double recoverOnlyLimitSeconds = 60.0;

}  // namespace

// The start time is fixed here and handed unchanged from one recheck to the next, so the wait is
// measured from the first check.
void AppDelegate::applicationDidFinishLaunching() { awaitSingleInstance(uptime()); }

std::vector<RunningApp> AppDelegate::otherRunningInstances() {
    Workspace& workspace = context_.host().workspace();
    const RunningApp current = workspace.currentApplication();
    std::vector<RunningApp> others;
    // Without a bundle identifier there is nothing to compare, so the list stays empty and the
    // launch goes ahead.
    if (!current.bundleIdentifier) return others;
    for (RunningApp& app : workspace.runningApplications()) {
        if (app.bundleIdentifier != current.bundleIdentifier || app.pid == current.pid || app.terminated) continue;
        // A process already known as dead may still be listed by the workspace; counting it would
        // hold the launch up for nothing.
        if (deadPID && app.pid == *deadPID) continue;
        others.push_back(std::move(app));
    }
    return others;
}

// An empty list is tested before the time limit, so an instance that exits just before the last
// check still lets this one launch. A recover-only run does not wait: it gives up at the first
// check that finds another instance.
void AppDelegate::awaitSingleInstance(double startTime) {
    const std::vector<RunningApp> others = otherRunningInstances();
    const double waited = uptime() - startTime;
    Logger& logger = context_.logger();
    if (others.empty()) {
        // The threshold lies below the recheck interval, so a launch that gets through at the
        // first check normally logs nothing, while one that needed a recheck does.
        if (waited > 0.2) {
            char line[96];
            std::snprintf(line, sizeof line, "launch waited %.1f s for the other instance to exit", waited);
            logger.log(LogLevel::info, line);
        }
        context_.markLaunchStarted();
        launch();
        return;
    }
    if (waited >= singleInstanceLimitSeconds || recoverOnly) {
        logger.log(LogLevel::warn, "Kestrune is already running (" + std::to_string(others.size()) +
                                       " other instance(s)) — exiting to avoid two window managers.");
        // The recover-only run ends with status 1, so whoever started it can tell that no recovery
        // was done.
        if (recoverOnly) application_.exit(1);
        else application_.terminate();
        return;
    }
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The closure holds the delegate weakly, so a pending recheck does nothing if the delegate
    // goes first.
    context_.host().mainQueue().after(singleInstanceRecheckSeconds, [weak, startTime] {
        if (auto self = weak.lock()) self->awaitSingleInstance(startTime);
    });
}

void AppDelegate::launch() {
    // The flag is set before any work, so a second or nested call returns without wiring anything
    // twice.
    if (launched_) return;
    launched_ = true;
    Logger& logger = context_.logger();

    settings->seedScratchpadDefault();
    if (!recoverOnly) {
        // If no watcher is returned, the launch goes on without one and without the log line. A
        // recover-only run never spawns it.
        if (auto watcher = spawnCrashWatcher(context_.crashWatcherPipeFD, context_.host().processInfo().ownPid(), spawn_))
            logger.log(LogLevel::info, "crash-watcher spawned (pid " + std::to_string(*watcher) + ")");
    }
    application_.setActivationPolicy(ActivationPolicy::accessory);

    // What an earlier instance left: with the scratchpad on, its float host
    // goes before the orphan pass, which then finds the scratchpad hosts free.
    bool floatHostCleared = false;
    if (!settings->labsScratchpadEnabled()) {
        // With the scratchpad off the orphan pass goes first, the reverse of the other branch, so
        // the two calls cannot be moved out of the test.
        windowManager->adoptOrphanTileHosts(false);
        floatHostCleared = windowManager->destroyStaleFloatHost();
    } else {
        floatHostCleared = windowManager->destroyStaleFloatHost();
        windowManager->adoptOrphanTileHosts(false);
    }
    // Stays true when no float host was destroyed above, and is set before runRecoverOnly starts.
    recoveryFloatPending = !floatHostCleared;

    // The recover-only run leaves before frame recovery, the control server, hotkeys and menus. It
    // has to call recoverAtLaunch itself, because a normal launch reaches that call through
    // wireChrome.
    if (recoverOnly) {
        noteStep("LimelightController.recoverAtLaunch");
        recoveryBrightnessRecovered = limelightController->recoverAtLaunch();
        runRecoverOnly(uptime() + recoverOnlyLimitSeconds);
        return;
    }

    windowManager->recoverFrames();
    installEditMenu();
    wireControl();
    wireManagerCollaborators();
    wireSwitcher();
    wireSwitcherSelectionAndNames();
    wireOverlays();
    wireMinimap();
    wirePreviews();
    installStatusMenu();
    wireMenuBarDesktops();
    logChordPresetCollisions();
    attachHotkeys();
    wireQuickJump();
    wirePointerControllersAndBridge();
    reapplySystemTweaks();
    applyDockTimings();
    wireTilingToggleAndStart();
    // The status menu step has already given the key HUD its command titles, so the HUD can name
    // commands as soon as it is shown.
    showShortcutKeysHUDIfSet();
    startOnboardingOrSetupGate();
    logger.log(LogLevel::info, "Kestrune launched (LSUIElement accessory).");
}



void AppDelegate::wireManagerCollaborators() {
    noteStep("wireManagerCollaborators");
    windowManager->collaborators.minimap = minimap;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    windowManager->scratchpad().onChange = [weak] {
        if (auto self = weak.lock()) self->windowManager->refreshMinimapScratchpad();
    };
    // The hook above covers later changes; this call brings the minimap up to the scratchpad's
    // present state.
    windowManager->refreshMinimapScratchpad();
    windowManager->collaborators.utilityWindows = [weak] {
        auto self = weak.lock();
        return self ? self->utilityWindows.windows() : std::vector<KestruneUtilityWindow>{};
    };
    windowManager->collaborators.desktopSwitchOverlay = desktopSwitchOverlay;
}

void AppDelegate::wireStores() {
    noteStep("wireStores");
    windowManager->rules = rules;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // Rule edits go to the manager through this hook; attaching the store alone would not tell it
    // about a change.
    rules->onChange = [weak] {
        if (auto self = weak.lock()) self->windowManager->rulesDidChange();
    };
    windowManager->desktopNames = desktopNames;
    // A renamed desktop reads its new name at once in every minimap, the
    // menu bar, an open desktop card and a shown switcher.
    desktopNames->onChange = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->windowManager->republishDesktopLabels();
        // The switcher may not exist yet, and its names are refreshed only while it is visible.
        if (self->switcher && self->switcher->visible) self->switcher->model.refreshDesktopNames();
    };
}

// The collaborators are set before wireChrome, whose recovery and detection steps may already
// cause the limelight or the border to act.
void AppDelegate::wireOverlays() {
    noteStep("wireOverlays");
    windowManager->collaborators.limelight = limelightController;
    windowManager->collaborators.border = border;
    // A plain pointer into the window manager, which must therefore outlive the border's use of
    // it.
    border->cornerRadii.observers = &windowManager->observers();
    std::weak_ptr<WindowManager> weakManager = windowManager;
    // With no manager left the answer is false, so no move is held back as an echo.
    border->suppressesMoveEcho = [weakManager](WindowNumber window) {
        const auto manager = weakManager.lock();
        return manager && manager->suppressesMoveEcho(window);
    };
    border->presentationForWindow = [weakManager](WindowNumber window) -> std::optional<BorderPresentation> {
        const auto manager = weakManager.lock();
        return manager ? manager->presentationForWindow(window) : std::nullopt;
    };
    wireChrome();
    // Each desktop hook is followed at once by the tap's re-evaluation.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    limelightController->onDesktopGesture = [weak](std::int64_t first, std::int64_t second) {
        if (auto self = weak.lock()) self->limelightDesktopGesture(first, second);
    };
    limelightController->updateNavTap();
    limelightController->onDesktopKey = [weak](std::uint16_t keyCode, std::uint64_t flags) {
        if (auto self = weak.lock()) self->limelightDesktopKey(keyCode, flags);
    };
    limelightController->updateNavTap();
    limelightController->isCanvasPanActive = [weak] {
        auto self = weak.lock();
        return self && self->canvasPanActive();
    };
}

void AppDelegate::installStatusMenu() {
    noteStep("installStatusMenu");
    // Updating is offered only when the wrapper started the framework.
    menuBar().canCheckForUpdates = updater().controller.has_value();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    menuBar().onCheckForUpdates = [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The program runs as an accessory and is not normally in front, so it is activated before
        // the update check can put up a window.
        Workspace& workspace = self->context_.host().workspace();
        // NSApplication.ActivationOptions.activateIgnoringOtherApps.
        workspace.activate(workspace.currentApplication().pid, 1u << 1);
        self->updater().checkForUpdates();
    };
    menuBar().onSettingsChanged = [weak] {
        if (auto self = weak.lock()) self->settingsChanged();
    };
    menuBar().onExportDiagnostics = [weak] {
        if (auto self = weak.lock()) self->exportDiagnostics();
    };
    wireMenuBarEntries();
    wireMenuHeaderAndQuickSettings();
    ghostKeys->commandTitle = [weak](const KeyChord& chord) -> std::optional<std::string> {
        auto self = weak.lock();
        return self ? self->commandTitle(chord) : std::nullopt;
    };
}

void AppDelegate::wirePreviews() {
    noteStep("wirePreviews");
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // Asked anew at each call, so a settings change takes effect without wiring the preview again.
    preview->isActive = [weak] {
        auto self = weak.lock();
        return self && self->previewsActive();
    };
    std::weak_ptr<WindowManager> weakManager = windowManager;
    // The quick path: it answers at once from the cache and passes the stale flag along, so an old
    // picture can be told from a current one. No manager and no cached image both give nullopt;
    // provideImage below is the path that waits for a fresh picture.
    preview->cachedImage = [weakManager](WindowNumber window,
                                         bool onSpace) -> WindowPreviewPopoverController::CachedFrame {
        const auto manager = weakManager.lock();
        if (!manager) return std::nullopt;
        const WindowThumbnailCache::Found found = manager->cachedPreviewImage(window, onSpace);
        if (!found.image) return std::nullopt;
        return std::pair{*found.image, found.stale};
    };
    preview->provideImage = [weakManager](WindowNumber window, bool onSpace) {
        return freshPreview(weakManager, window, onSpace);
    };
}

void AppDelegate::logChordPresetCollisions() {
    for (const std::string& collision : CommandIdentity::auditPresetCollisions())
        context_.logger().log(LogLevel::warn, collision);
}

void AppDelegate::attachHotkeys() {
    std::weak_ptr<WindowManager> weak = windowManager;
    // The manager is captured directly, so a hotkey does not pass through the delegate. The result
    // of performCommand is dropped, as nobody waits for an answer.
    hotkeys->start(keybindings, [weak](const CommandIdentity& command) {
        if (auto manager = weak.lock()) manager->performCommand(command, CommandOrigin::hotkey);
    });
}

// The bridge is started last, when its hooks and services are set, so a command that arrives at
// once finds them in place.
void AppDelegate::wirePointerControllersAndBridge() {
    wirePointerControllers();
    wireStackScroll();
    // The same adapter as withManager in the drag commands, here for the delegate's own methods.
    const auto withSelf = [weak = weak_from_this()](auto action) {
        return [weak, action](auto... arguments) {
            if (auto self = weak.lock()) (self.get()->*action)(arguments...);
        };
    };
    CommandBridge& hooks = *bridge;
    hooks.onSettingsChanged = withSelf(&AppDelegate::settingsChanged);
    hooks.onEdgeWarpToggle = withSelf(&AppDelegate::setEdgeWarpEnabled);
    // The setter asks whether the axis is vertical, so a horizontal axis is passed as false.
    hooks.onEdgeWarpAxis = [weak = weak_from_this()](Axis axis) {
        if (auto self = weak.lock()) self->setEdgeWarpVertical(!axis.isHorizontal());
    };
    hooks.onEdgeWarpDrag = withSelf(&AppDelegate::setEdgeWarpDragCarry);
    hooks.onEdgeWarpDebug = withSelf(&AppDelegate::setEdgeWarpDebug);
    hooks.onEdgeScrollToggle = withSelf(&AppDelegate::setEdgeScrollEnabled);
    hooks.onChordScrollToggle = withSelf(&AppDelegate::setChordScrollEnabled);
    hooks.onChordScrollInvert = withSelf(&AppDelegate::setChordScrollInvert);
    hooks.onChordScrollBase = withSelf(&AppDelegate::setChordScrollBase);
    wireDragCommands();
    wireBridge();
    bridge->attach(tweakServices(), context_.operationLabels());
    std::weak_ptr<WindowManager> weak = windowManager;
    bridge->start(CommandBridge::enabled(context_.host().processInfo().environment()), context_.host().workspace(),
                  context_.logger(), [weak](const CommandIdentity& command) {
                      if (auto manager = weak.lock()) manager->performCommand(command, CommandOrigin::bridge);
                  });
}
void AppDelegate::reapplySystemTweaks() {
    noteStep("reapplySystemTweaks");
    // The qualified name picks the free function; unqualified, the name would find this member,
    // which takes no argument.
    kestrune::reapplySystemTweaks(SystemTweak::all(tweakServices()));
}

void AppDelegate::applyDockTimings() {
    noteStep("applyDockTimings");
    kestrune::applyDockTimings(tweakServices());
}
void AppDelegate::wireTilingToggleAndStart() {
    // The status menu's onToggleTiling comes with the onboarding callbacks.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // Set before startOnboardingOrSetupGate runs, so a start that follows from it reaches
    // managerStarted.
    windowManager->collaborators.onStarted = [weak] {
        if (auto self = weak.lock()) self->managerStarted();
    };
}

void AppDelegate::showShortcutKeysHUDIfSet() {
    // Only a file that sets it to true shows the HUD, whatever the default.
    if (settings->boolSetting("general.show-shortcut-keys", false)) ghostKeys->show();
}


}  // namespace kestrune
