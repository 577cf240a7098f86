/*
 * Chooses at launch between a system notice, the setup gate, the tour, the welcome card or no
 * window, from the saved defaults and from whether the requirements are met at that moment.
 * startOnboardingOrSetupGate evaluates the requirements and leads to resolveOnboarding, which
 * picks the window; the windows' callbacks then come back through showSetupGate and
 * continueAfterSetupGate. setupGateLeadsToTour carries across the gate whether a tour follows, and
 * tourRequestedOnStart keeps a request for the tour until the window manager has started.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/OnboardingCardRaise.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

// What the user sees first after launch (nothing, the setup gate, the welcome
// card or the tour), the hand-over between them, and the callbacks the
// onboarding coordinator and the status menu reach the delegate by.

namespace kestrune {

namespace {

// Holds "gate" from the time a gate that leads to the tour is shown until the flow moves past it,
// so a relaunch in between comes back to the gate.
constexpr const char* resumeStepKey = "onboardingResumeStep";
constexpr const char* completedKey = "onboardingCompleted";
constexpr const char* tourStateKey = "onboardingTourState";

// Only the values this flow writes count: a string "gate" and a Boolean true.
bool resumesAtGate(const UserDefaults& defaults) {
    const PlistValue* value = defaults.find(resumeStepKey);
    return value && value->asString() && *value->asString() == "gate";
}

bool onboardingCompleted(const UserDefaults& defaults) {
    const PlistValue* value = defaults.find(completedKey);
    return value && value->asBool() && *value->asBool();
}

}  // namespace

// Builds the coordinator on the first call and returns the same one afterwards. Code that must not
// create it tests onboarding_ directly, as replayTour and the tourItems callback do.
OnboardingCoordinator& AppDelegate::onboarding() {
    if (!onboarding_) {
        onboarding_ = std::make_shared<OnboardingCoordinator>(windowManager, keybindings, switcher, onboardingBackdrop);
        onboarding_->onStep = [steps = steps_](const std::string& text) { steps->note(text); };
    }
    return *onboarding_;
}

WelcomeWindowController& AppDelegate::welcome() {
    if (!welcome_) {
        // The delegate owns the controller that receives these closures, so a strong pointer in
        // them would form a cycle and keep both alive.
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        auto onStart = [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (self->readyToManage()) self->continueAfterSetupGate(true);
            else self->showSetupGate(true);
        };
        auto onSkip = [weak] {
            auto self = weak.lock();
            if (!self) return;
            UserDefaults& defaults = *self->settings->defaults();
            // Skipping counts as finishing. The resume step has to go too, because
            // resolveOnboarding looks at it before the completed flag and a leftover "gate" would
            // win at the next launch.
            defaults.setBool(completedKey, true);
            defaults.removeObject(resumeStepKey);
            defaults.removeObject(tourStateKey);
            if (self->readyToManage()) self->continueAfterSetupGate(false);
            else self->showSetupGate(false);
        };
        welcome_ = std::make_unique<WelcomeWindowController>(context_, *settings, onboardingBackdrop, std::move(onStart),
                                                             std::move(onSkip));
        welcome_->onStep = [steps = steps_](const std::string& text) { steps->note(text); };
    }
    return *welcome_;
}

SetupGateController& AppDelegate::setupGate() {
    if (!setupGate_) {
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        auto onContinue = [weak] {
            // The flag is read when the gate continues, not when the controller is built, because
            // one controller serves both the gate that leads to the tour and the one that does
            // not.
            if (auto self = weak.lock()) self->continueAfterSetupGate(self->setupGateLeadsToTour);
        };
        auto onQuit = [weak] {
            if (auto self = weak.lock()) self->application_.terminate();
        };
        setupGate_ = std::make_unique<SetupGateController>(context_, *settings, onboardingBackdrop, std::move(onContinue),
                                                           std::move(onQuit));
        setupGate_->onStep = [steps = steps_](const std::string& text) { steps->note(text); };
        // With the delegate gone no alert is shown and a default answer goes back, whereas the
        // launch requirements' hook falls back to the host's panels.
        setupGate_->runModal = [weak](const AlertDescription& alert) {
            if (auto self = weak.lock()) return self->runModalAlert(alert);
            return AlertAnswer{};
        };
    }
    return *setupGate_;
}

void AppDelegate::startOnboardingOrSetupGate() {
    noteStep("startOnboardingOrSetupGate");
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    ProcessContext& context = context_;
    // The context is captured by reference, so it has to outlive launchRequirements.
    launchRequirements->runModal = [weak, &context](const AlertDescription& alert) {
        if (auto self = weak.lock()) return self->runModalAlert(alert).response;
        return context.host().panels().runAlert(alert).response;
    };
    const std::vector<LaunchRequirement> unmet = launchRequirements->evaluate();
    if (!unmet.empty()) {
        if (const auto* older = std::get_if<LaunchRequirement::OlderMacOS>(&unmet.front().value)) {
            const int major = older->major;
            // The notice is queued on the main queue, and resolveOnboarding follows it there; the
            // return below keeps it from running a second time now. The number is copied out
            // because `unmet` is a local that will be gone by then.
            context_.host().mainQueue().async([weak, major] {
                auto self = weak.lock();
                if (!self) return;
                self->launchRequirements->showOlderMacOSNotice(major);
                self->resolveOnboarding();
            });
            return;
        }
    }
    // The setup gate covers the other two.
    resolveOnboarding();
}

// The order settles what happens when several states are saved. After a finished tour is replayed
// and left at the gate, the defaults hold both "gate" and a true completed flag: the first test
// wins, and the gate still leads to the tour.
void AppDelegate::resolveOnboarding() {
    const UserDefaults& defaults = *settings->defaults();
    if (resumesAtGate(defaults)) {
        showSetupGate(true);
        return;
    }
    if (OnboardingCoordinator::loadSavedState(defaults)) {
        // A saved tour does not skip the requirements: if one is no longer met, the gate comes
        // first and the tour resumes after it.
        if (readyToManage()) continueAfterSetupGate(true);
        else showSetupGate(true);
        return;
    }
    if (onboardingCompleted(defaults)) {
        if (readyToManage()) windowManager->awaitAccessibilityTrust();
        else showSetupGate(false);
        return;
    }
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The handler passes on what setLabsScratchpad answers, and false once the delegate is gone.
    // replayTour shows the same card without a handler.
    welcome().show([weak](bool on) {
        auto self = weak.lock();
        return self && self->setScratchpadLabEnabled(on);
    });
}

bool AppDelegate::readyToManage() { return SetupGateController::requirementsMet(context_); }

void AppDelegate::showSetupGate(bool leadsToTour) {
    setupGateLeadsToTour = leadsToTour;
    UserDefaults& defaults = *settings->defaults();
    // Written before the gate appears, so that quitting from it resumes there. A gate that leads
    // to no tour clears an older "gate", or the next launch would go on to a tour nobody asked
    // for.
    if (leadsToTour) defaults.setObject(resumeStepKey, PlistValue("gate"));
    else if (resumesAtGate(defaults)) defaults.removeObject(resumeStepKey);
    // Shared Spaces keep the hot keys off; a missing permission alone does not.
    const SpansDisplaysReading spans = readSpansDisplays(context_);
    // registerAll has to follow the change of isSuspended to put it into effect. Testing the flag
    // first avoids a second registration when the gate is shown again, and continueAfterSetupGate
    // lifts the suspension.
    if (blocksManaging(LaunchRequirements::separateSpaces(spans.preference, spans.runningMode)) &&
        !hotkeys->isSuspended) {
        hotkeys->isSuspended = true;
        hotkeys->registerAll();
    }
    setupGate().show();
}

// Also reached without a gate on screen, from the welcome card or a saved tour. setupGate() may
// then build the controller only to close it, so close() has to cope with a window that was not
// shown.
void AppDelegate::continueAfterSetupGate(bool startTour) {
    setupGate().close();
    UserDefaults& defaults = *settings->defaults();
    if (resumesAtGate(defaults)) defaults.removeObject(resumeStepKey);
    // With tiling paused the suspension stays as it is, so passing the gate does not override the
    // pause.
    if (!windowManager->tileHosting.tilingPaused && hotkeys->isSuspended) {
        hotkeys->isSuspended = false;
        hotkeys->registerAll();
    }
    const bool started = windowManager->startup.started;
    if (startTour) {
        if (started) {
            // The argument is true only when no saved state loads: a fresh tour passes true, an
            // interrupted one false.
            onboarding().startOrResume(!OnboardingCoordinator::loadSavedState(defaults));
        } else {
            // The manager's start handler starts the tour and clears the flag.
            tourRequestedOnStart = true;
            // The flag is raised before this call, so that a start it brings about already finds
            // the request in managerStarted.
            windowManager->awaitAccessibilityTrust();
        }
        return;
    }
    onboardingBackdrop->hide();
    if (!started) {
        // Withdraws a tour requested earlier but not yet run; otherwise the coming start would
        // still open it.
        tourRequestedOnStart = false;
        windowManager->awaitAccessibilityTrust();
    }
}

void AppDelegate::openSettings(std::optional<PreferencesWindowController::Tab> tab) {
    preferences().show(tab, std::nullopt);
}

void AppDelegate::replayTour() {
    // A running tour is ended as an exit and counts as completed. With none running the completed
    // flag is left alone, and no coordinator is built just to be stopped.
    if (onboarding_ && onboarding_->active) {
        onboarding_->stop();
        onboardingBackdrop->hide();
        settings->defaults()->setBool(completedKey, true);
        context_.logger().log(LogLevel::info, "onboarding: exited");
    }
    setupGate().close();
    if (preferences_) preferences_->close();
    welcome().show(nullptr);
}

bool AppDelegate::setScratchpadLabEnabled(bool on) { return windowManager->setLabsScratchpad(on); }

AlertAnswer AppDelegate::runModalAlert(const AlertDescription& alert) {
    // Comes first because runAlert returns only with the answer, when the alert is already over.
    noteModalWillPresent();
    return context_.host().panels().runAlert(alert);
}

void AppDelegate::bringOnboardingWindowForward() {
    // The gate's window takes precedence over the welcome card's, and with neither open nothing is
    // raised. The members are tested directly so that asking does not build a controller.
    std::optional<PanelId> window = setupGate_ ? setupGate_->window : std::nullopt;
    if (!window && welcome_) window = welcome_->window;
    if (window) raiseOnboardingCard(context_, *onboardingBackdrop, *window);
}

// Any word other than "front" or "behind" hides the backdrop, unknown ones included.
void AppDelegate::showOnboardingBackdrop(const std::string& where) {
    if (where == "front") {
        onboardingBackdrop->show(OnboardingBackdrop::Layer::front, ownKeyWindow_);
    } else if (where == "behind") {
        onboardingBackdrop->show(OnboardingBackdrop::Layer::behind, std::nullopt);
    } else {
        onboardingBackdrop->hide();
    }
}

void AppDelegate::wireOnboardingCallbacks() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    OnboardingCoordinator& coordinator = onboarding();
    coordinator.setHotkeysSuspended = [weak](bool suspended) {
        auto self = weak.lock();
        if (!self) return;
        // The tour uses the recording flag, not isSuspended, so it leaves the gate's suspension
        // untouched. While the flag is set quickJumpCanRun answers false as well.
        self->hotkeys->isRecordingShortcut = suspended;
        self->hotkeys->registerAll();
    };
    coordinator.registrationRefused = [weak](const CommandIdentity& command, const KeyChord& chord) {
        auto self = weak.lock();
        if (!self) return false;
        for (const HotkeyManager::Failure& failure : self->hotkeys->failures())
            if (failure.command == command && failure.chord == chord) return true;
        return false;
    };

    MenuBarController& menu = menuBar();
    menu.onOpenSettingsTab = [weak](PreferencesWindowController::Tab tab) {
        if (auto self = weak.lock()) self->openSettings(tab);
    };
    menu.onOpenPreferences = [weak] {
        if (auto self = weak.lock()) self->openSettings(std::nullopt);
    };
    menu.onOpenAbout = [weak] {
        if (auto self = weak.lock()) self->openSettings(PreferencesWindowController::Tab::about);
    };
    menu.onFixPermission = [weak] {
        // False means that fixing a permission is not followed by the tour; it also drops a saved
        // "gate" step.
        if (auto self = weak.lock()) self->showSetupGate(false);
    };
    menu.onReplayTour = [weak] {
        if (auto self = weak.lock()) self->replayTour();
    };
    menu.onToggleTiling = [weak] {
        // The paused flag is read at the click and passed as the new enabled state, which makes
        // this a toggle: paused gives true and tiling resumes, running gives false.
        if (auto self = weak.lock()) self->setTilingEnabled(self->windowManager->tileHosting.tilingPaused);
    };
    menu.tourItems = [weak] {
        auto self = weak.lock();
        // Asking for the entries must not create the coordinator, so without one the list is
        // empty.
        if (!self || !self->onboarding_) return std::vector<MenuBarController::TourMenuEntry>{};
        return self->onboarding_->menuEntries();
    };

    CommandBridge& developer = *bridge;
    developer.onOpenPrefs = [weak] {
        if (auto self = weak.lock()) self->openSettings(std::nullopt);
    };
    developer.onOpenPrefsKeyboard = [weak] {
        if (auto self = weak.lock()) self->openSettings(PreferencesWindowController::Tab::keyboard);
    };
    developer.onOpenPrefsPane = [weak](PreferencesWindowController::Tab tab) {
        if (auto self = weak.lock()) self->openSettings(tab);
    };
    developer.onWelcome = [weak] {
        if (auto self = weak.lock()) self->bringOnboardingWindowForward();
    };
    developer.onBackdrop = [weak](const std::string& where) {
        if (auto self = weak.lock()) self->showOnboardingBackdrop(where);
    };
    developer.onReplayOnboarding = [weak] {
        if (auto self = weak.lock()) self->replayTour();
    };
}

}  // namespace kestrune
