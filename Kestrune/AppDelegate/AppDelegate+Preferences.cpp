/*
 * Builds the preferences window and carries each change made in it to the controllers it affects.
 * preferenceHooks binds the delegate's methods weakly into functions for the view; most setters
 * behind them store a value, then have a controller take it up. Settings that quick jump shares
 * also go through its applySettings and a label refresh, in that order. When the window itself
 * changes, preferencesWindowChanged updates its entry among the utility windows, which
 * utilityJumpTargets later offers as jump targets.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <algorithm>
#include <cmath>

// The preferences window, made on first use, and the hooks through which
// its view writes a setting and pushes it to the running controllers. The
// hooks shared with the command bridge are the handlers of AppDelegate+Pointers.

namespace kestrune {

namespace {

constexpr double edgeWarpDelayLimit = 2.0;

// Gives the word stored in the config. The switch has no default label, so a compiler can warn
// when a modifier is added without a word; a value outside the three falls back to "shift".
const char* zoomModifierText(ChordScroll::ZoomModifier modifier) {
    switch (modifier) {
    case ChordScroll::ZoomModifier::shift: return "shift";
    case ChordScroll::ZoomModifier::control: return "control";
    case ChordScroll::ZoomModifier::command: return "command";
    }
    return "shift";
}

}  // namespace

// The delegate owns this controller, so the three closures hold it weakly to avoid a cycle.
PreferencesWindowController& AppDelegate::preferences() {
    if (!preferences_) {
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        preferences_ = std::make_unique<PreferencesWindowController>(
            context_, rules, keybindings, preferenceHooks(),
            [weak] {
                if (auto self = weak.lock())
                    self->windowManager->performCommand(CommandIdentity::Kind::retile, CommandOrigin::programmatic);
            },
            [weak] {
                if (auto self = weak.lock()) self->settingsChanged();
            },
            [weak] {
                if (auto self = weak.lock()) self->preferencesWindowChanged();
            });
    }
    return *preferences_;
}

PreferenceHooks AppDelegate::preferenceHooks() {
    // Wraps a member function in a function that calls it on the delegate while that exists: the
    // hook made from setEdgeWarpDelay, called with 0.5, runs self->setEdgeWarpDelay(0.5).
    // Arguments are taken by value and the result is dropped, so hooks that must answer, such as
    // registrationRefused and setLabsScratchpad, are written out as lambdas.
    const auto withSelf = [weak = weak_from_this()](auto action) {
        return [weak, action](auto... arguments) {
            if (auto self = weak.lock()) (self.get()->*action)(arguments...);
        };
    };
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    PreferenceHooks hooks;
    hooks.edgeWarpToggle = withSelf(&AppDelegate::setEdgeWarpEnabled);
    hooks.edgeWarpAxis = withSelf(&AppDelegate::setEdgeWarpVertical);
    hooks.edgeWarpDelay = withSelf(&AppDelegate::setEdgeWarpDelay);
    hooks.edgeWarpDragCarry = withSelf(&AppDelegate::setEdgeWarpDragCarry);
    hooks.chordScrollToggle = withSelf(&AppDelegate::setChordScrollEnabled);
    hooks.chordScrollBaseSet = withSelf(&AppDelegate::setChordScrollBase);
    hooks.chordScrollZoomModifierSet = withSelf(&AppDelegate::setChordScrollZoomModifier);
    hooks.chordScrollActionSet = withSelf(&AppDelegate::setChordScrollAction);
    hooks.chordScrollNavStepSet = withSelf(&AppDelegate::setChordScrollNavStep);
    hooks.edgeScrollToggle = withSelf(&AppDelegate::setEdgeScrollEnabled);
    hooks.showShortcutKeys = withSelf(&AppDelegate::setShowShortcutKeys);
    hooks.appNapToggle = withSelf(&AppDelegate::setAppNapPrevented);
    hooks.computerUseCompatibilityToggle = withSelf(&AppDelegate::setComputerUseCompatibility);
    // Holds no delegate: the process's HUD writes the default and follows it.
    hooks.frameMeterToggle = [&context = context_](bool on) { context.frameMeterHUD().setEnabled(on); };
    hooks.replayWelcome = withSelf(&AppDelegate::replayTour);
    hooks.exportDiagnostics = withSelf(&AppDelegate::exportDiagnostics);
    // Without the delegate the alert still shows, through the host's panels.
    hooks.runModal = [weak, &panels = context_.host().panels()](const AlertDescription& alert) {
        if (auto self = weak.lock()) return self->runModalAlert(alert).response;
        return panels.runAlert(alert).response;
    };
    hooks.quickJumpToggle = withSelf(&AppDelegate::setQuickJumpEnabled);
    hooks.registrationRefused = [weak](const CommandIdentity& command, const KeyChord& chord) {
        auto self = weak.lock();
        return self && self->registrationRefused(command, chord);
    };
    hooks.setRecordingShortcut = withSelf(&AppDelegate::setRecordingShortcut);
    hooks.onLimelightChanged = [weak] {
        if (auto self = weak.lock()) self->limelightController->applyConfiguration(true);
    };
    hooks.onBorderChanged = [weak] {
        if (auto self = weak.lock()) self->border->applyConfiguration();
    };
    hooks.onAppIconsChanged = [weak] {
        auto self = weak.lock();
        // The manager is tested as well as the delegate, so the hook does nothing while there is
        // none.
        if (!self || !self->windowManager) return;
        WindowManager& manager = *self->windowManager;
        manager.publishMenuBarState();
        // Every display on an ordinary desktop, its canvas made when it had none.
        for (const auto& [canvas, display] : manager.currentCanvases())
            manager.requestMinimapPublish(*canvas, display, false, false);
    };
    hooks.onScratchpadPillChanged = [weak] {
        if (auto self = weak.lock()) self->windowManager->refreshMinimapScratchpad();
    };
    hooks.setLabsScratchpad = [weak](bool on) {
        auto self = weak.lock();
        return self && self->setScratchpadLabEnabled(on);
    };
    hooks.onLabsSmartStripsChanged = [weak] {
        if (auto self = weak.lock(); self && self->windowManager) self->windowManager->smartStripsSwitched();
    };
    return hooks;
}

// Brings the delay into the range 0 to 2 seconds: -1 becomes 0, 0.4 stays, 3.5 becomes 2. NaN
// needs its own test because it is not <= 0, and std::min(NaN, 2.0) would return NaN and store it.
void AppDelegate::setEdgeWarpDelay(double seconds) {
    // Not a number counts as none at all.
    const double delay = std::isnan(seconds) || seconds <= 0 ? 0.0 : std::min(seconds, edgeWarpDelayLimit);
    settings->config()->set("mouse.edge-warp.delay", JSONValue(delay));
    edgeWarp().pushSnapshot();
}

void AppDelegate::setChordScrollZoomModifier(ChordScroll::ZoomModifier modifier) {
    settings->config()->set("mouse.chord-scroll.zoom-modifier", JSONValue(zoomModifierText(modifier)));
    chordScroll->pushSnapshot();
    // Quick jump uses the same modifiers.
    windowManager->quickJump().applySettings();
    windowManager->refreshQuickJumpLabels();
}

void AppDelegate::setChordScrollAction(ChordScrollAction action) {
    settings->config()->set("mouse.chord-scroll.action",
                            JSONValue(action == ChordScrollAction::pan ? "pan" : "navigate"));
    chordScroll->pushSnapshot();
}

void AppDelegate::setChordScrollNavStep(double step) {
    settings->config()->set("mouse.chord-scroll.nav-step", JSONValue(step));
    chordScroll->pushSnapshot();
}

void AppDelegate::setAppNapPrevented(bool on) {
    // Written first because apply is given the settings object, not `on`.
    settings->config()->set("system.prevent-app-nap", JSONValue(on));
    // Written explicitly just now, so the switch follows `on`.
    appNap.apply(*settings, context_.host().processInfo());
}

void AppDelegate::setComputerUseCompatibility(bool on) {
    settings->config()->set("system.computer-use-compatibility", JSONValue(on));
    windowManager->applyComputerUseCompatibility();
}

// Reports the state as it stands: the summary is read, and the requirements are not evaluated
// again for it.
void AppDelegate::exportDiagnostics() {
    diagnostics->present({std::string("Window manager started: ") + (windowManager->startup.started ? "yes" : "no"),
                          "Launch requirements: " + launchRequirements->summary});
}

void AppDelegate::setQuickJumpEnabled(bool on) {
    settings->config()->set("general.quick-jump-enabled", JSONValue(on));
    // The labels are refreshed after applySettings, so that they are drawn from settings already
    // in effect. The other setters that touch quick jump keep the same order.
    windowManager->quickJump().applySettings();
    windowManager->refreshQuickJumpLabels();
}

// Compares the key code and modifiers, as chordOccupied does, so nothing else a KeyChord may hold
// affects the answer. The command must match too: another command's failure on the same chord does
// not count.
bool AppDelegate::registrationRefused(const CommandIdentity& command, const KeyChord& chord) {
    const auto& failures = hotkeys->failures();
    return std::any_of(failures.begin(), failures.end(), [&](const HotkeyManager::Failure& failure) {
        return failure.command == command && failure.chord.keyCode == chord.keyCode &&
               failure.chord.modifiers == chord.modifiers;
    });
}

void AppDelegate::setRecordingShortcut(bool on) {
    // A repeated call with the same value ends here, so keys are not registered again for nothing.
    if (on == hotkeys->isRecordingShortcut) return;
    hotkeys->isRecordingShortcut = on;
    // Registers none while recording.
    hotkeys->registerAll();
    if (on) {
        // Quick jump's keys are registered apart from the hot keys, so they need a call of their
        // own to be released while recording.
        windowManager->quickJump().unregisterAll();
        return;
    }
    // When recording ends the hot keys are back already, and quick jump then takes its own keys
    // again.
    windowManager->quickJump().applySettings();
    windowManager->refreshQuickJumpLabels();
}

// Runs whenever the window reports a change. The descriptor and the raise function are either both
// set or both empty, so a window without a descriptor also clears what was registered to raise it.
void AppDelegate::preferencesWindowChanged() {
    PreferencesWindowController& controller = preferences();
    std::optional<KestruneUtilityWindow> described = controller.utilityWindowDescriptor();
    std::function<void()> raise;
    if (described) {
        // The number is copied into the closure because `described` is moved away in the update
        // below.
        raise = [weak = weak_from_this(), number = described->id] {
            // A window of another number is no longer the one described.
            if (auto self = weak.lock()) self->preferences().raise(number);
        };
    }
    utilityWindows.update("preferences", std::move(described), std::move(raise));

    WindowManager& manager = *windowManager;
    // Before the manager has started only the utility window's entry is updated; minimaps and the
    // switcher are refreshed once it runs.
    if (!manager.startup.started) return;
    manager.publishAllMinimaps();
    if (const std::shared_ptr<SwitcherController> switcher = manager.collaborators.switcher)
        switcher->refreshForSettingsChange();
}

}  // namespace kestrune
