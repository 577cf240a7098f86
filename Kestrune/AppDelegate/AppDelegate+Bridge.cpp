#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/ExecutableLocation.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherCaptureModes.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

// The command bridge's developer verbs: each hook reaches the window manager,
// the key bindings, the switcher, the stack chrome, the pointer controllers
// or the log. Every hook holds the delegate weakly and does nothing once it
// is gone; the dumps only log.

namespace kestrune {

namespace {

/// Mission Control's and the application windows' symbolic hot keys.
constexpr std::int32_t missionControlHotKey = 32;
constexpr std::int32_t applicationWindowsHotKey = 33;

std::string bridgeJoined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : separator) + part;
    return out;
}

std::string bridgeChordTexts(const std::vector<KeyChord>& chords) {
    std::vector<std::string> texts;
    for (const KeyChord& chord : chords) texts.push_back(chord.displayString());
    return bridgeJoined(texts, "  ");
}

}  // namespace

void AppDelegate::wireBridge() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // `body` runs with the live delegate.
    const auto live = [weak](auto body) {
        return [weak, body](auto... arguments) {
            if (auto self = weak.lock()) body(*self, arguments...);
        };
    };
    CommandBridge& hooks = *bridge;

    hooks.onScrollTo = live([](AppDelegate& self, double offset) {
        const auto display = DisplayInfo::underPointer(self.context_.displayModel());
        if (!display) return;
        const auto current = self.windowManager->currentCanvas(*display);
        if (!current || !current->first) return;
        self.windowManager->scrollCanvas(*current->first, current->second, offset);
    });
    hooks.onPreEnterOverview = live([](AppDelegate& self, bool applicationWindows) {
        auto events = self.context_.spaceMover().symbolicHotKeyEvents(applicationWindows ? applicationWindowsHotKey
                                                                                         : missionControlHotKey);
        if (!events) return;
        std::weak_ptr<WindowManager> manager = self.windowManager;
        self.windowManager->prepareOverview(
            applicationWindows, "bridge", nullptr, std::nullopt,
            [manager, events = std::move(*events)](PhysicalOverviewReply outcome) {
                if (auto strong = manager.lock()) strong->postOverviewShortcut(outcome, events.first, events.second);
            });
    });
    hooks.onMinimapDesktop = live([](AppDelegate& self, const std::string& display, std::int64_t number) {
        self.windowManager->minimapSelectDesktop(display, number);
    });
    hooks.onMinimapCreateDesktop =
        live([](AppDelegate& self, const std::string& display) { self.windowManager->createDesktopCommand(display); });
    hooks.onMinimapRemoveDesktop = live([](AppDelegate& self, const std::string& display, SpaceId space) {
        self.windowManager->removeDesktop(display, space);
    });
    hooks.onRenameDesktop = live([](AppDelegate& self, SpaceId space, const std::string& name) {
        if (self.switcher && self.switcher->onRenameDesktop) self.switcher->onRenameDesktop(space, name);
    });
    hooks.onClearDesktopName = live([](AppDelegate& self, SpaceId space) {
        if (self.switcher && self.switcher->onClearDesktopName) self.switcher->onClearDesktopName(space);
    });
    hooks.onDesktopNamesDump = live([](AppDelegate& self) { self.windowManager->dumpDesktopNames(); });
    hooks.onPreviewsDump = live([](AppDelegate& self) { self.windowManager->logPreviewCoverage(); });
    hooks.onAutoNameNow = live([](AppDelegate& self) { self.windowManager->autoNameNow(); });
    hooks.onSuggestAllNames = live([](AppDelegate& self) { self.nameAllDesktops(); });
    hooks.onSimNativeSwitch =
        live([](AppDelegate& self, std::int64_t direction) { self.windowManager->simulateNativeSwitch(direction); });
    hooks.onSimOverride = live([](AppDelegate& self, const std::string& bundleID, const std::string& title,
                                  const std::string& scope, const std::string& action, bool on) {
        // A rule override of no particular window: the bundle id names the application too.
        self.windowManager->applyRuleOverride(
            {0, bundleID, bundleID, title, scope == "window" ? RuleLevel::window : RuleLevel::app,
             action == "ignore" ? RuleOverride::Dimension::ignore : RuleOverride::Dimension::float_, on});
    });
    hooks.onReconcileNow = live([](AppDelegate& self) { self.windowManager->refresh(false, false, std::nullopt); });
    hooks.onFocusedLaneCentering = live(
        [](AppDelegate& self, std::optional<CenteringMode> mode) { self.windowManager->bridgeFocusedLaneCentering(mode); });
    hooks.onMinimapRaiseFloat = live([](AppDelegate& self, const std::string& display, WindowNumber window) {
        self.windowManager->minimapFocusFloat(display, window, nullptr);
    });
    hooks.onMinimapFloatToTile =
        live([](AppDelegate& self, const std::string& display, WindowNumber window, std::int64_t slot) {
            self.windowManager->minimapFloatToTile(display, window, slot);
        });
    hooks.onMinimapMinimizedToTile =
        live([](AppDelegate& self, const std::string& display, WindowNumber window, std::int64_t slot) {
            self.windowManager->minimapRestoreMinimized(display, window, slot, false);
        });
    hooks.onMinimapUnsnooze =
        live([](AppDelegate& self, WindowNumber window) { (void)self.windowManager->unsnooze(window); });
    hooks.onMinimapTileToFloat = live([](AppDelegate& self, const std::string& display, WindowNumber window) {
        self.windowManager->minimapTileToFloat(display, window);
    });
    hooks.onWindowToggleFloat = live([](AppDelegate& self, WindowNumber window) { self.windowManager->menuToggleFloat(window); });
    hooks.onFocusWid = live([](AppDelegate& self, WindowNumber window) { (void)self.windowManager->focusWindow(window); });
    hooks.onWindowClose = live([](AppDelegate& self, WindowNumber window) { self.windowManager->menuCloseWindow(window); });
    hooks.onWindowQuit = live([](AppDelegate& self, WindowNumber window) { self.windowManager->menuQuitApp(window); });
    // A refusal is logged by the manager; the bridge has no one to answer.
    hooks.onWindowSnooze = live([](AppDelegate& self, WindowNumber window, double deadline) {
        (void)self.windowManager->snoozeWindow(window, deadline);
    });
    hooks.onSnoozeDump = live([](AppDelegate& self) { self.windowManager->snoozes().dump(); });
    hooks.onWindowSnoozePicker =
        live([](AppDelegate& self, WindowNumber window) { self.windowManager->snoozeSelectedWindow(window); });
    hooks.onWindowSend = live([](AppDelegate& self, WindowNumber window, std::int64_t offset) {
        self.windowManager->sendToAdjacentDisplay(window, offset);
    });
    hooks.onWindowSendDisplay = live([](AppDelegate& self, WindowNumber window, const std::string& display) {
        (void)self.windowManager->sendToDisplay(window, display);
    });
    hooks.onWindowSendSpace =
        live([](AppDelegate& self, WindowNumber window, SpaceId space, const std::vector<WindowNumber>& parked) {
            // A list of window ids is the order wanted there; without one the window is only sent.
            if (parked.empty()) (void)self.windowManager->sendToSpace(window, space);
            else (void)self.windowManager->dropAtSlot(window, space, parked);
        });
    hooks.onSimMoveFloat = live([](AppDelegate& self, WindowNumber window, double x, double y) {
        self.windowManager->simMoveFloat(window, Point{x, y});
    });
    hooks.onSimSmartStripPromote = live([](AppDelegate& self, WindowNumber window, const std::string& name) {
        const auto promoted = self.windowManager->promoteStrip(window, name, std::nullopt);
        if (const auto* refusal = std::get_if<StripEditError>(&promoted))
            self.context_.logger().log(LogLevel::warn, "smart-strips: promotion of wid=" + std::to_string(window) +
                                                           " refused \u2014 " + std::string(toString(*refusal)));
    });
    hooks.onSimSmartStripSort = live([](AppDelegate& self, const std::optional<std::string>& label) {
        (void)self.windowManager->sortThisDesktop(label, std::nullopt);
    });
    hooks.onStackScrollbarDrag = live([](AppDelegate& self, bool on) { self.stackScrollbarDrag(on); });
    hooks.onStackScrollbarAnnounce = live([](AppDelegate& self) { self.stackScrollbarAnnounce(); });
    hooks.onStackHostProbe =
        live([](AppDelegate& self, const std::string& probe) { self.windowManager->stackHostProbe(probe); });
    hooks.onSelect = live([](AppDelegate& self, const std::string& display, WindowNumber window,
                             const std::string& mode) { self.windowManager->bridgeSelect(display, window, mode); });
    hooks.onSelectionDump = live([](AppDelegate& self) { self.windowManager->selectionDump(); });
    hooks.onFocusSync = live([](AppDelegate& self) {
        // Forgetting the last raise and read makes the sync take the focus as it is now.
        self.windowManager->focus.raiseEcho.reset();
        self.windowManager->focus.lastFocusSyncRead.reset();
        self.windowManager->handleFocusChanged(false);
    });
    hooks.onSwitcherDump = live([](AppDelegate& self) {
        (void)SwitcherCaptureModes::logDump(self.windowManager);
        SwitcherController& switcher = *self.switcher;
        if (switcher.visible && switcher.model.presentation() == SwitcherPresentation::canvas)
            self.context_.logger().log(LogLevel::info, switcher.model.camera.logDescription());
        switcher.floatSwitcherDump();
    });
    hooks.onSwitcherMatch = live([](AppDelegate& self, const std::string& text, std::optional<SwitcherSearch::Mode> mode) {
        self.switcher->switcherMatch(text, mode);
    });
    hooks.onSwitcherSelect =
        live([](AppDelegate& self, WindowNumber window) { (void)self.switcher->switcherSelect(window); });
    hooks.onDesktopContentDump = live([](AppDelegate& self) { self.windowManager->dumpDesktopContent(); });
    hooks.onDumpWidth = live([](AppDelegate& self, const std::string& bundleID, const std::string& title) {
        self.windowManager->dumpResolvedWidth(bundleID, title);
    });
    hooks.onDumpOrder = live([](AppDelegate& self) { self.windowManager->dumpOrder(); });
    hooks.onDumpCanvases = live([](AppDelegate& self) { self.windowManager->dumpCanvases(); });
    hooks.onDumpFloatZOrder = live([](AppDelegate& self) { self.windowManager->floatZOrderDump(); });
    hooks.onDumpFloatHost = live([](AppDelegate& self) { self.windowManager->floatHostDump(); });
    hooks.onFloatHostToggle = live([](AppDelegate& self, bool on) {
        // On only allows a later creation; it makes no host itself.
        if (on) self.windowManager->floats.floatHostCreateFailed = false;
        else self.windowManager->tearDownFloatHost();
    });
    hooks.onFloatHostRefuseRelease = live(
        [](AppDelegate& self, bool refuse) { self.windowManager->floats.floatHostDebugRefuseRelease = refuse; });
    hooks.onEdgeWarpOrder = live([](AppDelegate& self, const std::string& order) { self.edgeWarp().setOrder(order); });
    hooks.onEdgeWarpTest = live([](AppDelegate& self, const std::string& side) { self.edgeWarp().edgeTest(side); });
    hooks.onEdgeWarpDump = live([](AppDelegate& self) { self.edgeWarp().dumpState(); });
    // These two reach the process, not the delegate: they work while it is gone.
    hooks.onAboutDump = [&logger = context_.logger(), &host = context_.host()] {
        logger.log(LogLevel::info, "about dump:\n" + executableLocationSummary(host.processInfo()));
    };
    hooks.onRecoveryEvent = [&workspace = context_.host().workspace()](const std::string& name) {
        WindowManager::postRecoveryEvent(workspace, name);
    };
    hooks.onChordScrollBy = live([](AppDelegate& self, double amount) {
        const auto display = DisplayInfo::underPointer(self.context_.displayModel());
        if (!display) return;
        const auto space = self.context_.skyLight().managedDisplayCurrentSpace(display->uuid);
        if (!space) return;
        self.windowManager->chordScrollBy(amount, SpaceKey{display->uuid, *space});
    });
    hooks.onBindAdd = live([](AppDelegate& self, const CommandIdentity& command, const KeyChord& chord) {
        self.keybindings->addChord(chord, command);
    });
    hooks.onBindRemove = live([](AppDelegate& self, const CommandIdentity& command, const KeyChord& chord) {
        self.keybindings->removeChord(chord, command);
    });
    hooks.onBindReset = live([](AppDelegate& self, const CommandIdentity& command) {
        ChordBindings overrides = self.keybindings->overrides();
        overrides.erase(command.id());
        self.keybindings->setOverrides(std::move(overrides));
        self.keybindings->saveCustomSnapshot();
    });
    hooks.onBindResetAll = live([](AppDelegate& self) {
        const ChordPresetChoice active = self.keybindings->activePreset();
        self.keybindings->applyPreset(active.base, active.layout);
    });
    hooks.onBindPreset = live([](AppDelegate& self, ChordModifierBase base, ChordKeyLayout layout) {
        self.keybindings->applyPreset(base, layout);
    });
    hooks.onBindCustom = live([](AppDelegate& self) { self.keybindings->restoreCustomPreset(); });
    hooks.onBindDump =
        live([](AppDelegate& self) { self.context_.logger().log(LogLevel::info, self.keybindingsDump()); });
    hooks.onAppHistoryDump = live([](AppDelegate& self) { self.windowManager->logAppHistory(); });
    hooks.onToggleGhostKeys =
        live([](AppDelegate& self) { self.ghostKeys->setShowShortcutKeys(!self.ghostKeys->visible); });
}

std::string AppDelegate::keybindingsDump() {
    std::vector<std::string> lines{"keybindings dump:"};
    for (const auto& [command, chords] : keybindings->allBindings()) {
        const std::string text = chords.empty() ? "(unbound)" : bridgeChordTexts(chords);
        const bool changed = chords != keybindings->presetChords(command);
        lines.push_back("  " + command.id() + ": " + text + (changed ? " *" : ""));
    }
    const auto conflicts = keybindings->conflicts();
    if (conflicts.empty()) lines.push_back("  conflicts: none");
    for (const auto& [chord, commands] : conflicts)
        lines.push_back("  conflict " + chord.displayString() + " ⇒ " + bridgeJoined(commands, ", "));
    std::vector<std::string> failures;
    for (const HotkeyManager::Failure& failure : hotkeys->failures())
        failures.push_back(failure.command.id() + "[" + failure.chord.displayString() + "]");
    lines.push_back(failures.empty() ? "  registration failures: none"
                                     : "  registration failures: " + bridgeJoined(failures, ", "));
    return bridgeJoined(lines, "\n");
}

void AppDelegate::stackScrollbarDrag(bool on) {
    StackBackdropController& stacks = windowManager->stackBackdrops();
    for (const auto& [id, view] : stacks.visibleScrollbars()) view->forceDrag(on);
    stacks.scrollbarDump(on ? "drag=on" : "drag=off");
}

void AppDelegate::stackScrollbarAnnounce() {
    StackBackdropController& stacks = windowManager->stackBackdrops();
    for (const auto& [id, view] : stacks.visibleScrollbars()) view->announce();
    stacks.scrollbarDump("announce");
}

}  // namespace kestrune
