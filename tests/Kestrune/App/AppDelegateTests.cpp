/*
 * Takes the delegate from construction through the single-instance gate and the launch to its
 * shutdown, and checks what each stage leaves behind. The fixture's create() builds the delegate
 * and finishLaunching() runs both launch callbacks with the work due now; later stages are reached
 * by advancing the virtual clock. Results are read from the recorded steps, the log, the
 * application object's exits and the crash watcher's pipe. Since terminate() merely queues
 * will-terminate on the main queue, a test must advance the World, if only by 0, before it looks
 * at the outcome.
 */
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>

// The delegate's construction, the single-instance gate and the launch, the
// termination signals and the orderly shutdown, on the virtual clock.

namespace kestrune {
namespace {

// Kept without its level, which the test puts in front when it searches the log.
constexpr const char* recoveryLine = "recover-only: interrupted before recovery was confirmed, exiting 1";

/// Another instance of the program, connected to the same World.
Pid connectOtherInstance(sim::World& world, Pid pid) {
    // The returned pid is what a test later hands to disconnect to make this instance quit.
    sim::ClientSetup setup;
    setup.pid = pid;
    return world.connect(setup);
}

// Each program lives in its own scope, so one is torn down before the next starts. A recovery run
// may come without a pid, which leaves deadPID empty rather than zero, and construction alone
// records no step.
TEST(AppDelegateConstruction, ReadsTheRecoveryArgumentsAndTheAutoNameSettingAsTheFileSetsIt) {
    {
        DelegateProgram program({"kestrune", "--recover-only", "4321"});
        program.create();
        EXPECT_TRUE(program.delegate->recoverOnly);
        EXPECT_EQ(program.delegate->deadPID, 4321);
        EXPECT_FALSE(program.delegate->lastAutoNameSetting);
        EXPECT_TRUE(program.stepTexts().empty());
    }
    {
        DelegateProgram program({"kestrune", "--recover-only"});
        program.create();
        EXPECT_TRUE(program.delegate->recoverOnly);
        EXPECT_EQ(program.delegate->deadPID, std::nullopt);
    }
    // The setting counts as true just for a TOML boolean true: the quoted "yes" is a string and
    // reads as false, as does a missing key.
    for (const auto& [config, expected] : std::vector<std::pair<std::string, bool>>{
             {"", false},
             {"[desktops]\nauto-name = true\n", true},
             {"[desktops]\nauto-name = false\n", false},
             {"[desktops]\nauto-name = \"yes\"\n", false}}) {
        DelegateProgram program({"kestrune"}, config);
        program.create();
        EXPECT_EQ(program.delegate->lastAutoNameSetting, expected) << config;
        EXPECT_FALSE(program.delegate->recoverOnly);
    }
}

TEST(SingleInstanceGate, WithNoOtherInstanceTheLaunchRunsAtOnceInItsOrder) {
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    EXPECT_TRUE(program.context->launchStarted());
    EXPECT_FALSE(program.logged("launch waited"));
    // The watcher is told the pid of the program it watches; the 4242 in the log line is the pid
    // that the fixture's spawn returns.
    ASSERT_EQ(program.spawned, (std::vector<std::vector<std::string>>{
                                   {"--crash-watcher", std::to_string(program.host->pid())}}));
    EXPECT_TRUE(program.logged("INFO  crash-watcher spawned (pid 4242)"));
    EXPECT_GE(program.context->crashWatcherPipeFD, 0);
    EXPECT_EQ(program.application->policies, std::vector<ActivationPolicy>{ActivationPolicy::accessory});
    // The clean-up of what an earlier instance left, then the normal run in order.
    const std::vector<std::string> order{"adoptOrphanTileHosts false",
                                         "destroyStaleFloatHost",
                                         "recoverFrames",
                                         "installEditMenu",
                                         "wireManagerCollaborators",
                                         "wireSwitcher",
                                         "wireStores",
                                         "wireOverlays",
                                         "wireMinimap",
                                         "wirePreviews",
                                         "installStatusMenu",
                                         "wireQuickJump",
                                         "reapplySystemTweaks",
                                         "applyDockTimings",
                                         "startOnboardingOrSetupGate"};
    // A missing step has index -1, which can't exceed the last position, so absence fails as well
    // as wrong order. Other steps may come in between, as relative order is all that is compared.
    int last = -1;
    for (const std::string& step : order) {
        const int at = program.stepIndex(step);
        EXPECT_GT(at, last) << step;
        last = at;
    }
    EXPECT_EQ(program.stepIndex("GhostKeysController.show"), -1);
    EXPECT_TRUE(program.logged("INFO  Kestrune launched (LSUIElement accessory)."));
    // The control server listens and the hot keys are registered.
    EXPECT_TRUE(std::filesystem::exists(program.socketPath()));
    EXPECT_FALSE(program.delegate->hotkeys->refs().empty());
    EXPECT_EQ(program.delegate->windowManager->rules, program.delegate->rules);
}

TEST(SingleInstanceGate, WaitsOnTheRecheckGridForAnInstanceThatQuits) {
    DelegateProgram program;
    // Connected before the launch callbacks run, so the gate already finds it at its first look.
    const Pid other = connectOtherInstance(program.world, 7001);
    program.create();
    program.finishLaunching();
    EXPECT_FALSE(program.context->launchStarted());
    // The other instance quits at 1.3 s, the gate still holds at 1.4 s and opens at the recheck at
    // 1.5 s. The logged wait is therefore 1.5 s, the time of the recheck and not that of the exit.
    program.world.advance(1.3);
    program.world.disconnect(other, sim::ClientEnding::quit);
    program.world.advance(0.1);
    EXPECT_FALSE(program.context->launchStarted());
    program.world.advance(0.1);
    EXPECT_TRUE(program.context->launchStarted());
    EXPECT_EQ(program.logLines("launch waited").size(), 1u);
    EXPECT_TRUE(program.logged("INFO  launch waited 1.5 s for the other instance to exit"));
}

TEST(SingleInstanceGate, AnInstanceStillThereAfterFiveSecondsEndsTheLaunchWithNothingHandedBack) {
    DelegateProgram program;
    connectOtherInstance(program.world, 7001);
    program.create();
    program.finishLaunching();
    // The two advances straddle the limit: at 4.9 s nothing has been asked, at 5.1 s termination
    // has been requested once.
    program.world.advance(4.9);
    EXPECT_EQ(program.application->terminateRequests, 0);
    program.world.advance(0.2);
    EXPECT_TRUE(program.logged(
        "WARN  Kestrune is already running (1 other instance(s)) — exiting to avoid two window managers."));
    EXPECT_EQ(program.application->terminateRequests, 1);
    EXPECT_EQ(program.application->exits, std::vector<std::string>{"exit 0"});
    EXPECT_FALSE(program.context->launchStarted());
    // Will-terminate does run on this path, through the application object, but a launch that the
    // gate held back has nothing of its own to hand back.
    EXPECT_EQ(program.stepIndex("handBackForExit false"), -1);
    EXPECT_TRUE(program.spawned.empty());
    EXPECT_FALSE(program.logged("Kestrune launched"));
}

// The pid after --recover-only names the dead instance, so a client with that pid doesn't hold the
// launch back. Any other pid, here 7002, does count, and the recovery run ends at once, without
// the five seconds a normal launch waits.
TEST(SingleInstanceGate, ARecoveryInstanceNeverWaitsAndIgnoresTheDeadInstance) {
    {
        DelegateProgram program({"kestrune", "--recover-only", "7001"});
        connectOtherInstance(program.world, 7001);
        program.create();
        program.finishLaunching();
        EXPECT_TRUE(program.context->launchStarted());
    }
    {
        DelegateProgram program({"kestrune", "--recover-only", "7001"});
        connectOtherInstance(program.world, 7002);
        program.create();
        program.finishLaunching();
        EXPECT_FALSE(program.context->launchStarted());
        EXPECT_TRUE(program.logged("Kestrune is already running (1 other instance(s))"));
        // A direct exit with status 1 and no terminate request, unlike the normal instance, which
        // goes through terminate and ends with status 0.
        EXPECT_EQ(program.application->exits, std::vector<std::string>{"exit 1"});
        EXPECT_EQ(program.application->terminateRequests, 0);
    }
}

// A recovery run does the clean-up steps but goes no further: no crash watcher and so no pipe, no
// status menu, no onboarding and no control socket.
TEST(LaunchSequence, ARecoverOnlyRunStopsAfterTheCleanUp) {
    DelegateProgram program({"kestrune", "--recover-only", "7001"});
    program.create();
    program.finishLaunching();
    EXPECT_TRUE(program.spawned.empty());
    EXPECT_EQ(program.context->crashWatcherPipeFD, -1);
    EXPECT_FALSE(program.logged("crash-watcher spawned"));
    EXPECT_GE(program.stepIndex("LimelightController.recoverAtLaunch"), 0);
    EXPECT_EQ(program.stepIndex("installStatusMenu"), -1);
    EXPECT_EQ(program.stepIndex("startOnboardingOrSetupGate"), -1);
    EXPECT_FALSE(program.logged("Kestrune launched"));
    EXPECT_FALSE(std::filesystem::exists(program.socketPath()));
}

TEST(LaunchSequence, TheScratchpadSwitchOrdersTheFloatHostAndTheOrphanPass) {
    for (const bool labs : {false, true}) {
        DelegateProgram program;
        // The switch is written before the delegate exists, so the launch finds it set. The lambda
        // returns a value because onLane hands its result back.
        program.onLane([&] {
            program.host->defaults().userDefaults().standard()->setBool("labsScratchpadEnabled", labs);
            return true;
        });
        program.create();
        program.finishLaunching();
        const int orphans = program.stepIndex("adoptOrphanTileHosts false");
        const int floats = program.stepIndex("destroyStaleFloatHost");
        // Both steps must be present before their positions are compared, as an index of -1 would
        // pass for the earlier one.
        ASSERT_GE(orphans, 0);
        ASSERT_GE(floats, 0);
        // With the switch off the orphan pass comes first; with it on, the float host is destroyed
        // first.
        EXPECT_EQ(floats < orphans, labs) << labs;
    }
}

TEST(LaunchSequence, TheShortcutKeysHUDShowsOnlyWhenTheFileSetsItTrue) {
    for (const auto& [config, shown] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"[general]\nshow-shortcut-keys = true\n", true},
             {"[general]\nshow-shortcut-keys = false\n", false}}) {
        DelegateProgram program({"kestrune"}, config);
        program.create();
        program.finishLaunching();
        // An index of 0 or more means the step ran, so one comparison covers both the shown and
        // the hidden cases.
        EXPECT_EQ(program.stepIndex("GhostKeysController.show") >= 0, shown) << config;
    }
}

// The hand-back comes before the brightness restore, and the confirming byte reaches the watcher
// when both have succeeded.
TEST(OrderlyShutdown, HandsBackThenConfirmsWithOneByte) {
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    program.now([](AppDelegate&) {});
    program.application->terminate();
    program.world.advance(0);
    const int handBack = program.stepIndex("handBackForExit false");
    const int brightness = program.stepIndex("LimelightController.restoreBrightness");
    EXPECT_GE(handBack, 0);
    EXPECT_GT(brightness, handBack);
    // The order of the two reads matters: the first takes the single byte, the second finds the
    // write end closed. The fixture holds its own duplicate of the read end, so the pipe can still
    // be read after the shutdown.
    EXPECT_EQ(program.watcherPipeReads(), std::string(1, '\1'));
    EXPECT_EQ(program.watcherPipeReads(), "EOF");
    EXPECT_EQ(program.context->crashWatcherPipeFD, -1);
    EXPECT_FALSE(std::filesystem::exists(program.socketPath()));
    EXPECT_EQ(program.application->exits, std::vector<std::string>{"exit 0"});
}

// Either failure alone must withhold the byte, so each gets a program of its own. The control
// server has to stop in both cases.
TEST(OrderlyShutdown, AFailedHandBackOrBrightnessRestoreStillStopsTheServerButWritesNoByte) {
    for (const char* failure : {"hand-back", "brightness"}) {
        DelegateProgram program;
        program.create();
        program.finishLaunching();
        program.now([&](AppDelegate& delegate) {
            if (std::string(failure) == "hand-back") {
                // An entry for Space 9 is left pending, so the shutdown still has a destruction to
                // confirm; the fault added further down makes that confirmation fail.
                delegate.windowManager->tileHosting.tilePendingDestruction["org.kestrune.Kestrune.tile-host.x"] = 9;
                return;
            }
            // A window the limelight darkened refuses to come back.
            const LimelightFocus::Window dark{12, 501, {}};
            // The window is darkened before the fault exists, so this call succeeds and just the
            // later restore to normal fails.
            EXPECT_TRUE(delegate.limelightController->applyBrightness(std::span(&dark, 1), {}, -0.5f));
        });
        if (std::string(failure) == "brightness") {
            ASSERT_TRUE(program.world.addFault(axFault("ws.setWindowListBrightness", {{"window", "12"}}, "error:1001")));
        }
        // The destroyed Space's absence cannot be confirmed: its name is not found.
        if (std::string(failure) == "hand-back") {
            ASSERT_TRUE(program.world.addFault(
                axFault("bridge.performSync", {{"class", "SLSBridgedSpaceWithNameOperation"}}, "null")));
        }
        // Checked beforehand, so that the socket's absence afterwards proves that the shutdown
        // removed it.
        ASSERT_TRUE(std::filesystem::exists(program.socketPath())) << failure;
        program.application->terminate();
        program.world.advance(0);
        EXPECT_FALSE(std::filesystem::exists(program.socketPath())) << failure;
        // "nothing" means that the pipe is open but empty, where "EOF" would mean closed. The
        // descriptor stays with the program, as the next check shows.
        EXPECT_EQ(program.watcherPipeReads(), "nothing") << failure;
        EXPECT_GE(program.context->crashWatcherPipeFD, 0) << failure;
    }
}

// At 1.0 s the gate is still inside its five-second wait. Will-terminate runs, yet neither the
// hand-back nor the brightness restore is recorded, because the launch never began.
TEST(OrderlyShutdown, AQuitWhileTheGateWaitsHandsNothingBack) {
    DelegateProgram program;
    connectOtherInstance(program.world, 7001);
    program.create();
    program.finishLaunching();
    program.world.advance(1.0);
    program.application->terminate();
    program.world.advance(0);
    EXPECT_EQ(program.stepIndex("handBackForExit false"), -1);
    EXPECT_EQ(program.stepIndex("LimelightController.restoreBrightness"), -1);
    EXPECT_TRUE(program.spawned.empty());
}

TEST(OrderlyShutdown, ATapThatDoesNotStopIsLoggedAndTheShutdownGoesOn) {
    // Listen access granted: the overview-key tap runs on its thread.
    std::string scenario = tileHostingScenario;
    const std::string trust = R"("accessibility": ["org.kestrune.Kestrune"])";
    // The grant is spliced in right after the accessibility entry. If the scenario text no longer
    // held that entry, find would return npos and replace would throw, so the test can't run on
    // without the grant.
    scenario.replace(scenario.find(trust), trust.size(), trust + R"(, "inputMonitoring": ["org.kestrune.Kestrune"])");
    DelegateProgram program({"kestrune"}, "", scenario);
    program.create();
    program.finishLaunching();
    program.world.advance(1.0);
    bool started = false;
    program.now([&](AppDelegate& delegate) {
        JQX246PhysicalOverviewTap& tap = delegate.physicalOverviewTap();
        started = tap.threadStarted;
        // The tap thread is kept busy past the stop's second.
        tap.engine->performOnTapThread([&program](PhysicalOverviewTapEngine&) { program.host->executors().sleep(3); });
    });
    // Without a running tap thread the stop would have nothing to wait for and the test would
    // prove nothing.
    ASSERT_TRUE(started);
    program.application->terminate();
    // The stop waits its second on the virtual clock.
    program.world.advance(1.5);
    EXPECT_TRUE(program.logged("WARN  JQX246-MC physical-key tap did not stop within 1 second"));
    // A tap that doesn't stop is not counted as a failed hand-back: the confirming byte is still
    // written.
    EXPECT_EQ(program.watcherPipeReads(), std::string(1, '\1'));
    // Brings the total to 3.5 s, past the three-second sleep, so the tap thread's work, which
    // refers to the program, ends before the program is destroyed.
    program.world.advance(2);
}

// Reopen is answered here by a delegate that was created but not launched. The answer starts as
// true, so the false must come from the delegate.
TEST(OrderlyShutdown, ReopenOpensSettingsAndAnswersFalse) {
    DelegateProgram program;
    program.create();
    bool answer = true;
    program.now([&](AppDelegate& delegate) { answer = delegate.applicationShouldHandleReopen(true); });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(program.logged("INFO  reopen: opening Settings › General"));
    EXPECT_EQ(program.delegate->preferences().model().tab(), PreferencesWindowController::Tab::general);
    EXPECT_TRUE(program.delegate->preferences().model().isVisible());
}

TEST(TerminationSignals, ANormalInstanceTerminatesWithAFallbackThatNeverHandsBack) {
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    RecordingApplication& app = *program.application;
    ASSERT_TRUE(app.signalHandler);
    // A termination that hangs: the request is made, the fallback armed.
    app.terminating = true;
    program.now([&](AppDelegate&) {
        app.signalHandler();
        app.signalHandler();
    });
    // The handler doesn't merge repeated signals: two calls give two requests and two fallbacks.
    EXPECT_EQ(app.terminateRequests, 2);
    ASSERT_EQ(app.globalWork.size(), 2u);
    EXPECT_EQ(app.globalWork[0].first, 5.0);
    // The application object stores the fallback instead of running it after its five seconds, so
    // the test calls it by hand.
    program.now([&](AppDelegate&) { app.globalWork[0].second(); });
    EXPECT_EQ(app.alarms, std::vector<unsigned>{2});
    // The fallback sets an alarm, restores the brightness and leaves through _exit, skipping the
    // hand-back. No byte is written either, so the watcher gets no confirmation.
    EXPECT_GE(program.stepIndex("LimelightController.restoreBrightness"), 0);
    EXPECT_EQ(program.stepIndex("handBackForExit false"), -1);
    EXPECT_EQ(app.exits, std::vector<std::string>{"_exit 0"});
    EXPECT_EQ(program.watcherPipeReads(), "nothing");
}

// The signal handler is in place even while the gate waits. There the fallback goes straight to
// _exit 0, with no alarm and no brightness restore. A recovery instance logs its line and ends
// with status 1 inside the handler, with no terminate request and no fallback.
TEST(TerminationSignals, BeforeTheLaunchTheFallbackOnlyExitsAndARecoveryInstanceEndsAtOnce) {
    {
        DelegateProgram program;
        connectOtherInstance(program.world, 7001);
        program.create();
        program.finishLaunching();
        program.application->terminating = true;
        program.now([&](AppDelegate&) {
            program.application->signalHandler();
            program.application->globalWork.at(0).second();
        });
        EXPECT_TRUE(program.application->alarms.empty());
        EXPECT_EQ(program.stepIndex("LimelightController.restoreBrightness"), -1);
        EXPECT_EQ(program.application->exits, std::vector<std::string>{"_exit 0"});
    }
    {
        DelegateProgram program({"kestrune", "--recover-only", "7001"});
        program.create();
        program.finishLaunching();
        program.now([&](AppDelegate&) { program.application->signalHandler(); });
        EXPECT_TRUE(program.logged(std::string("WARN  ") + recoveryLine));
        // Recorded exits don't end the test process, so earlier ones may be in the list and the
        // last is the one that counts. The assertion keeps back() from being called on an empty
        // vector.
        ASSERT_FALSE(program.application->exits.empty());
        EXPECT_EQ(program.application->exits.back(), "_exit 1");
        EXPECT_TRUE(program.application->globalWork.empty());
        EXPECT_EQ(program.application->terminateRequests, 0);
    }
}

}  // namespace
}  // namespace kestrune
