/*
 * Starts the app delegate on a simulated Mac and checks which onboarding surface appears, whether
 * the window manager runs, and what is left in the stored defaults. A scenario string describes
 * the machine, OnboardingLaunch builds a program from it, and a test may change defaults or world
 * state before it calls launch(). User actions then go through now(), which hands the delegate to
 * a lambda, and results come from recorded step texts, the log and the defaults. Step texts
 * accumulate over a run, so shown() proves that a step happened at some point, not that it
 * happened last.
 */
#include "Kestrune/Onboarding/PracticeIdentity.hpp"
#include "Kestrune/Onboarding/WelcomeView.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include <gtest/gtest.h>

// What a launch shows first: nothing for a returning user whose Mac is in
// order, the setup gate, the welcome card or the tour; and the hand-over
// between them.

namespace kestrune {
namespace {

/// The tile-hosting Mac on macOS `major`, trusted or not.
std::string onboardingScenario(int major = 27, bool trusted = true) {
    // The scenario is edited as text, so both search fragments must match the JSON exactly,
    // spacing included. If one is not found, find gives npos and replace throws std::out_of_range,
    // so a changed fixture stops the test instead of quietly describing another Mac.
    std::string scenario = tileHostingScenario;
    const std::string version = R"("major": 27)";
    scenario.replace(scenario.find(version), version.size(), "\"major\": " + std::to_string(major));
    if (!trusted) {
        // The list is emptied rather than removed: the key stays in the JSON and simply names no
        // trusted application.
        const std::string trust = R"("accessibility": ["org.kestrune.Kestrune"])";
        scenario.replace(scenario.find(trust), trust.size(), R"("accessibility": [])");
    }
    return scenario;
}

/// A tour saved after its first lesson was shown.
PlistValue savedTour() {
    // Going through SavedState's own encoder keeps the stored data in the form the app reads back,
    // so the resume test does not depend on hand-written bytes.
    return PlistValue(*SavedState{OnboardingMachine::Snapshot{{"moveAlong"}, 0, std::nullopt}, std::nullopt}.encoded());
}

/// The welcome card's tree as it shows now.
ViewProbe cardProbe(AppDelegate& delegate) {
    // hosting() is dereferenced, so the card must have been shown before. The probe gets the
    // address of the card's focus chain; build it for one action inside a turn and do not keep it.
    ViewWindowHost& card = *delegate.welcome().hosting();
    return ViewProbe(card.view(), &card.focusChain());
}

// Separates creating the delegate from launching it, so that a test can plant defaults, alter the
// world or reach into the manager in between. What is set before launch() is what the launch
// decision sees.
struct OnboardingLaunch {
    explicit OnboardingLaunch(bool firstRun, std::string scenario = onboardingScenario())
        : program({"kestrune"}, "", scenario) {
        // The first-run state is in place before the delegate exists, so nothing read while it is
        // being built can still see a returning user.
        if (firstRun) program.firstRun();
        program.create();
    }
    void launch() { program.finishLaunching(); }
    // A step that was never recorded has a negative index; index 0 is the very first step and
    // counts as shown.
    bool shown(std::string_view step) const { return program.stepIndex(step) >= 0; }
    bool started() const { return program.delegate->windowManager->startup.started; }
    AppDelegate& delegate() { return *program.delegate; }
    template <class F>
    void now(F fn) {
        // fn is copied into a lambda that is not mutable, so it must be callable as const; a test
        // gets results out through captured references.
        program.now([fn](AppDelegate& delegate) { fn(delegate); });
    }

    DelegateProgram program;
};

// Two separate programs cover the two ways out of the card, since either choice ends the first
// run. Start leaves a running tour and no completion flag; Escape records completion and begins no
// tour. The manager runs after both.
TEST(OnboardingFlow, AFirstRunShowsTheWelcomeCardWhoseStartBeginsTheTourAndWhoseSkipStartsTheManager) {
    {
        OnboardingLaunch run(true);
        run.launch();
        EXPECT_TRUE(run.shown("WelcomeWindowController.show lab"));
        EXPECT_FALSE(run.started());
        EXPECT_FALSE(run.shown("SetupGateController.show"));
        // The card's Scratchpad checkbox reaches the manager.
        run.now([](AppDelegate& delegate) { cardProbe(delegate).toggle("welcome.scratchpad"); });
        EXPECT_TRUE(run.program.standardDefaults().boolForKey("labsScratchpadEnabled"));

        // Start before the manager runs: it starts, and its start handler begins the tour.
        run.now([](AppDelegate& delegate) { cardProbe(delegate).click("welcome.start"); });
        EXPECT_TRUE(run.started());
        // A cleared flag beside the recorded fresh start means the pending request was used up.
        // Left set, it would begin the tour again at the next manager start.
        EXPECT_FALSE(run.delegate().tourRequestedOnStart);
        EXPECT_TRUE(run.shown("OnboardingCoordinator.startOrResume fresh"));
        EXPECT_FALSE(run.program.standardDefaults().object("onboardingCompleted"));
    }
    {
        OnboardingLaunch run(true);
        run.launch();
        run.now([](AppDelegate& delegate) {
            // The planted tour data gives the skip something to remove; without it the later check
            // for an absent value would hold trivially. It is written after the launch so that it
            // has no say in what the launch shows.
            delegate.settings->defaults()->setObject("onboardingTourState", PlistValue(PlistData{1, 2}));
            cardProbe(delegate).pressEscape();
        });
        EXPECT_EQ(run.program.standardDefaults().object("onboardingCompleted"), PlistValue(true));
        EXPECT_FALSE(run.program.standardDefaults().object("onboardingTourState"));
        EXPECT_TRUE(run.started());
        EXPECT_FALSE(run.delegate().tourRequestedOnStart);
        EXPECT_TRUE(run.shown("OnboardingBackdrop.hide"));
        EXPECT_FALSE(run.shown("OnboardingCoordinator.startOrResume fresh"));
    }
}

// Accessibility trust alone does not make the Mac ready. The welcome card still comes first, and
// it is the click on Start that leads to the gate in place of the tour, with the manager left
// stopped.
TEST(OnboardingFlow, TrustWithBrokenReadsIsNotReadyGetStartedShowsTheGate) {
    OnboardingLaunch run(true);
    // Every window reads as a dialog: trusted, but nothing reads as a standard window.
    for (auto& app : run.program.world.state().apps)
        for (auto& window : app.windows) window.subrole = "AXDialog";
    run.launch();
    run.now([](AppDelegate& delegate) { cardProbe(delegate).click("welcome.start"); });
    EXPECT_TRUE(run.shown("SetupGateController.show"));
    EXPECT_FALSE(run.started());
    EXPECT_FALSE(run.shown("OnboardingCoordinator.startOrResume fresh"));
    // The stored step lets a later launch return to the gate with the tour still to come; the test
    // about quitting inside the gate begins from this same value.
    EXPECT_EQ(run.program.standardDefaults().object("onboardingResumeStep"), PlistValue("gate"));
}

TEST(OnboardingFlow, AReturningUserWithEverythingInOrderSeesNothingAndTheManagerStarts) {
    // Without firstRun() the program's defaults already count as finished onboarding.
    OnboardingLaunch run(false);
    run.launch();
    EXPECT_TRUE(run.started());
    EXPECT_FALSE(run.shown("WelcomeWindowController.show lab"));
    EXPECT_FALSE(run.shown("SetupGateController.show"));
    EXPECT_FALSE(run.delegate().hotkeys->refs().empty());
    // The line runs from facts to verdict: version, Spaces preference and mode, the derived
    // spansDisplays, trust, then the open requirements. Here an absent preference with mode 1
    // gives spansDisplays=false, and with ax=true the list stays empty.
    EXPECT_EQ(run.delegate().launchRequirements->summary,
              "macOS 27 spans-displays pref=absent mode=1 → spansDisplays=false ax=true → []");

    // A completion flag of another kind is no completion.
    OnboardingLaunch odd(false);
    odd.program.onLane([&] {
        // The flag is the one thing that differs from the launch above, so the card's appearance
        // can be traced to the value being a string and not a boolean.
        odd.program.standardDefaults().setObject("onboardingCompleted", PlistValue("yes"));
        return true;
    });
    odd.launch();
    EXPECT_TRUE(odd.shown("WelcomeWindowController.show lab"));
}

// Nothing sets separateSpaces back before onContinue, so the second half shows that leaving the
// gate is enough to release the hot keys and start the manager, even though the condition that
// opened it still holds.
TEST(OnboardingFlow, SharedSpacesShowTheGateWithoutTheTourAndKeepHotKeysOffUntilItIsLeft) {
    OnboardingLaunch run(false);
    run.program.world.state().separateSpaces = false;
    run.launch();
    EXPECT_TRUE(run.shown("SetupGateController.show"));
    EXPECT_FALSE(run.delegate().setupGateLeadsToTour);
    EXPECT_FALSE(run.started());
    // Both sides are checked: the suspended flag and the empty list of registrations. Each must
    // flip once the gate is left.
    EXPECT_TRUE(run.delegate().hotkeys->isSuspended);
    EXPECT_TRUE(run.delegate().hotkeys->refs().empty());
    // Only a gate that leads to the tour stores a resume step; this user has finished onboarding,
    // so there is nothing to come back to.
    EXPECT_FALSE(run.program.standardDefaults().object("onboardingResumeStep"));

    run.now([](AppDelegate& delegate) { delegate.setupGate().onContinue(); });
    EXPECT_TRUE(run.shown("SetupGateController.close"));
    EXPECT_FALSE(run.delegate().hotkeys->isSuspended);
    EXPECT_FALSE(run.delegate().hotkeys->refs().empty());
    EXPECT_TRUE(run.started());
    EXPECT_FALSE(run.delegate().tourRequestedOnStart);
}

// Set against the shared-Spaces gate: the manager is held back in both, but a lack of trust does
// not suspend the hot keys.
TEST(OnboardingFlow, AMissingPermissionAloneShowsTheGateButKeepsTheHotKeys) {
    OnboardingLaunch run(false, onboardingScenario(27, false));
    run.launch();
    EXPECT_TRUE(run.shown("SetupGateController.show"));
    EXPECT_FALSE(run.delegate().hotkeys->isSuspended);
    EXPECT_FALSE(run.started());
}

TEST(OnboardingFlow, QuittingInsideTheGateOnTheWayToTheTourShowsItAgainWithTheTourPending) {
    OnboardingLaunch run(true);
    run.program.onLane([&] {
        // Planting the step stands in for a previous run that ended inside the gate, so one
        // program is enough to test the relaunch.
        run.program.standardDefaults().setObject("onboardingResumeStep", PlistValue("gate"));
        return true;
    });
    run.launch();
    EXPECT_TRUE(run.shown("SetupGateController.show"));
    EXPECT_TRUE(run.delegate().setupGateLeadsToTour);
    // Showing the gate does not use the step up, so quitting here a second time would lead back to
    // the gate again.
    EXPECT_EQ(run.program.standardDefaults().object("onboardingResumeStep"), PlistValue("gate"));

    run.now([](AppDelegate& delegate) { delegate.setupGate().onContinue(); });
    // The gate's step is gone; the tour, now running, stores its own.
    EXPECT_EQ(run.program.standardDefaults().object("onboardingResumeStep"), PlistValue("tour"));
    EXPECT_TRUE(run.started());
    // The manager's start handler began the tour.
    EXPECT_FALSE(run.delegate().tourRequestedOnStart);
    EXPECT_TRUE(run.shown("OnboardingCoordinator.startOrResume fresh"));

    // Shown from the status menu without the tour: the pending step is dropped.
    run.now([](AppDelegate& delegate) {
        // The running tour has replaced the stored step with "tour" by now, so "gate" is put back
        // to give the menu entry something to drop.
        delegate.settings->defaults()->setObject("onboardingResumeStep", PlistValue("gate"));
        delegate.menuBar().onFixPermission();
    });
    EXPECT_FALSE(run.delegate().setupGateLeadsToTour);
    EXPECT_FALSE(run.program.standardDefaults().object("onboardingResumeStep"));
}

// The three blocks vary trust and whether the stored data can be read. Readable data on a trusted
// Mac resumes the tour, readable data without trust waits behind the gate, and unreadable data
// leads to the welcome card.
TEST(OnboardingFlow, ASavedTourResumesAtOnceOrAfterTheGate) {
    {
        OnboardingLaunch run(true);
        run.program.onLane([&] {
            run.program.standardDefaults().setObject("onboardingTourState", savedTour());
            return true;
        });
        run.launch();
        EXPECT_FALSE(run.shown("SetupGateController.show"));
        EXPECT_FALSE(run.shown("WelcomeWindowController.show lab"));
        EXPECT_TRUE(run.started());
        // The manager's start handler resumed the saved tour.
        EXPECT_FALSE(run.delegate().tourRequestedOnStart);
        EXPECT_TRUE(run.shown("OnboardingCoordinator.startOrResume resume"));
        // A started manager resumes the saved tour rather than starting afresh.
        run.now([](AppDelegate& delegate) { delegate.continueAfterSetupGate(true); });
        EXPECT_TRUE(run.shown("OnboardingCoordinator.startOrResume resume"));
    }
    {
        OnboardingLaunch run(true, onboardingScenario(27, false));
        run.program.onLane([&] {
            run.program.standardDefaults().setObject("onboardingTourState", savedTour());
            return true;
        });
        run.launch();
        EXPECT_TRUE(run.shown("SetupGateController.show"));
        // The gate does not discard the saved tour; this flag records that leaving the gate should
        // lead on to it.
        EXPECT_TRUE(run.delegate().setupGateLeadsToTour);
        EXPECT_FALSE(run.started());
    }
    {
        // Data that is not a saved tour counts as none: a first run.
        OnboardingLaunch run(true);
        run.program.onLane([&] {
            run.program.standardDefaults().setObject("onboardingTourState", PlistValue(PlistData{7}));
            return true;
        });
        run.launch();
        EXPECT_TRUE(run.shown("WelcomeWindowController.show lab"));
        EXPECT_FALSE(run.shown("OnboardingCoordinator.startOrResume resume"));
    }
}

TEST(OnboardingFlow, TheOlderMacOSNoticeRunsOnTheNextTurnBeforeTheDecision) {
    OnboardingLaunch run(true, onboardingScenario(26));
    // The answer is queued before the launch because the alert runs modally during it, when the
    // test has no turn of its own in which to press a button.
    run.program.world.scriptAlertAnswer(0);
    WindowManager& manager = *run.delegate().windowManager;
    // A hosted floating window, 11 on Space 77, is set up by hand so that un-hosting has a visible
    // effect to check.
    manager.floats.floatHostSpace = 77;
    manager.floats.floatHostState.confirmed = {11};
    run.launch();
    // The alert's modal run takes its time.
    run.program.world.advance(1.0);
    const int launched = run.program.stepIndex("startOnboardingOrSetupGate");
    const int welcome = run.program.stepIndex("WelcomeWindowController.show lab");
    // A step that was never recorded gives a negative index, and any recorded welcome step would
    // then compare as later. The assertion rules that out before the order is judged.
    ASSERT_GE(launched, 0);
    EXPECT_GT(welcome, launched);
    // The launch's modal notice un-hosts the floating windows.
    EXPECT_TRUE(manager.floats.floatHostState.empty());
    EXPECT_TRUE(run.program.logged("INFO  floatHost: un-hosted all"));
    EXPECT_EQ(run.program.standardDefaults().object("olderMacOSNoticeMajor"), PlistValue(26));
    // The older version is listed as a requirement, yet the welcome card appeared all the same:
    // this entry brings up a notice and does not block like an unmet setup requirement.
    EXPECT_TRUE(run.program.logged("launch requirements: macOS 26 spans-displays pref=absent mode=1 → "
                                   "spansDisplays=false ax=true → [olderMacOS(26)]"));
}

TEST(OnboardingFlow, ReplayEndsARunningTourAndShowsTheCardWithoutTheLabSwitch) {
    OnboardingLaunch run(false);
    run.launch();
    run.now([](AppDelegate& delegate) {
        // The tour has to be running before the replay is asked for, or there would be nothing to
        // end. Ending it this way records completion and logs the exit, and only then is the card
        // of interest.
        delegate.onboarding().startOrResume(true);
        delegate.menuBar().onReplayTour();
    });
    EXPECT_FALSE(run.delegate().onboarding().active);
    EXPECT_EQ(run.program.standardDefaults().object("onboardingCompleted"), PlistValue(true));
    EXPECT_TRUE(run.program.logged("INFO  onboarding: exited"));
    EXPECT_TRUE(run.shown("WelcomeWindowController.show"));
    run.now([](AppDelegate& delegate) { EXPECT_FALSE(cardProbe(delegate).byID("welcome.scratchpad")); });
    EXPECT_TRUE(run.delegate().menuBar().tourItems().empty());

    run.now([](AppDelegate& delegate) {
        delegate.menuBar().onOpenAbout();
        delegate.menuBar().onOpenPreferences();
    });
    // About, then Settings on the tab it was left on.
    EXPECT_EQ(run.delegate().preferences().model().tab(), PreferencesWindowController::Tab::about);
    EXPECT_TRUE(run.delegate().preferences().model().isVisible());
}

// The phases build on each other: Settings tabs, a welcome request with no window to raise, the
// card, the gate over it, and last the backdrop modes with both windows up. The final list needs
// the window numbers gathered on the way.
TEST(OnboardingFlow, TheBridgeOpensSettingsAndBringsTheOnboardingWindowForwardWithTheBackdropAboveIt) {
    OnboardingLaunch run(false);
    run.launch();
    using Tab = PreferencesWindowController::Tab;
    run.now([](AppDelegate& delegate) {
        delegate.bridge->onOpenPrefsKeyboard();
        delegate.bridge->onOpenPrefsPane(Tab::rules);
        // This opening names no tab, so the model stays on rules, chosen by the call before it. It
        // comes last to show that a plain opening does not reset the tab.
        delegate.bridge->onOpenPrefs();
    });
    EXPECT_EQ(run.delegate().preferences().model().tab(), Tab::rules);
    EXPECT_TRUE(run.delegate().preferences().model().isVisible());

    // Neither the gate nor the card has a window: nothing comes forward.
    const std::size_t before = run.program.stepTexts().size();
    run.now([](AppDelegate& delegate) { delegate.bridge->onWelcome(); });
    // Equal counts mean that no step of any kind was recorded, which is stronger than looking for
    // one particular step.
    EXPECT_EQ(run.program.stepTexts().size(), before);

    // The card, then the gate over it: the gate's window comes first.
    const WindowNumber card = run.program.onLaneNow([&] {
        run.delegate().welcome().show(nullptr);
        run.delegate().bridge->onWelcome();
        // The number is read after show() has made the window. The backdrop's step text carries
        // it, which is how the test tells the card from the gate.
        return run.program.host->panels().windowNumber(*run.delegate().welcome().window);
    });
    EXPECT_TRUE(run.shown("OnboardingBackdrop.show front " + std::to_string(card)));
    const WindowNumber gate = run.program.onLaneNow([&] {
        run.delegate().setupGate().show();
        run.delegate().bridge->onWelcome();
        return run.program.host->panels().windowNumber(*run.delegate().setupGate().window);
    });
    EXPECT_TRUE(run.shown("OnboardingBackdrop.show front " + std::to_string(gate)));
    EXPECT_TRUE(run.program.onLaneNow([&] { return run.program.host->panels().isKey(*run.delegate().setupGate().window); }));

    // Letting a moment pass before counting keeps late steps of the previous phase out of the list
    // compared below.
    run.program.world.advance(0.1);
    const std::size_t from = run.program.stepTexts().size();
    run.now([](AppDelegate& delegate) {
        delegate.bridge->onBackdrop("behind");
        delegate.bridge->onBackdrop("front");
        delegate.bridge->onBackdrop("none");
        delegate.bridge->onReplayOnboarding();
    });
    auto steps = run.program.stepTexts();
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(from));
    // The manager's notices to the switcher are not the onboarding's.
    std::erase(steps, "SwitcherController.groupsChanged");
    // "front" goes above the program's key window; the replay finds the card still up and raises it.
    EXPECT_EQ(steps, (std::vector<std::string>{"OnboardingBackdrop.show behind",
                                               "OnboardingBackdrop.show front " + std::to_string(gate),
                                               "OnboardingBackdrop.hide", "SetupGateController.close",
                                               "WelcomeWindowController.show raise",
                                               "OnboardingBackdrop.show front " + std::to_string(card)}));
}

}  // namespace
}  // namespace kestrune
