/*
 * Switches tiling off and on through the delegate and checks the result from several sides: the
 * controllers' flags, the recorded steps, the log and the Spaces the world reports for a window.
 * Calls into the program go through now() or onLane(), while world.advance() lets retries and
 * hosting take place. Apart from the checks of a manager not yet started, a test calls start()
 * first, since the switch is ignored until then. Failing releases are brought about by environment
 * variables handed to the constructor, other failures by faults or planted state.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "KestruneControl/CLI/CLIParser.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

// The tiling master switch on a started program of macOS 27 whose windows are
// hosted: the window manager's pause and resume, the controllers fanned out
// to, the canvas switcher's suspension, the paused release retries, recovering
// every window, and both requests over the control socket.

namespace kestrune {
namespace {

/// Tile hosting with listen access granted, so that the overview-key tap runs.
const std::string& tilingSwitchScenario() {
    // Built once and shared. The second grant is inserted right behind the accessibility one, so
    // the base scenario must contain that exact text: if find() came back empty-handed, replace()
    // would throw.
    static const std::string text = [] {
        std::string scenario = tileHostingScenario;
        const std::string trust = R"("accessibility": ["org.kestrune.Kestrune"])";
        scenario.replace(scenario.find(trust), trust.size(), trust + R"(, "inputMonitoring": ["org.kestrune.Kestrune"])");
        return scenario;
    }();
    return text;
}

/// The delegate's program, launched and started, its windows hosted, with a
/// border, a limelight, a minimap and a switcher connected.
class TilingProgram : public DelegateProgram {
public:
    // The environment is fixed here because the program is created in this constructor; a test
    // cannot add a failure variable afterwards.
    explicit TilingProgram(const std::map<std::string, std::string>& environment = {})
        : DelegateProgram({"kestrune"}, "", tilingSwitchScenario(), environment) {
        // A reply is written by the server's thread after the main lane routed it.
        world.scheduler().setRealWaitLimit(0.05);
        create();
        now([&](AppDelegate& delegate) {
            // Connected before the launch, so the manager's start already reaches these
            // controllers. The members keep the same objects, which lets a test read the very
            // state that the manager changes.
            auto& collaborators = delegate.windowManager->collaborators;
            border = delegate.border;
            limelight = delegate.limelightController;
            minimap = delegate.minimap;
            switcher = delegate.switcher;
            collaborators.border = border;
            collaborators.limelight = limelight;
            collaborators.minimap = minimap;
            collaborators.switcher = switcher;
        });
    }
    /// Launches and waits for the manager's start and its first hosting.
    void start() {
        finishLaunching();
        world.advanceUntil([&] { return manager().startup.started; }, 5);
        // Started does not yet mean hosted: this second gives the windows time to enter their
        // containers, which several tests require at once.
        world.advance(1.0);
    }
    WindowManager& manager() { return *delegate->windowManager; }
    void setTiling(bool enabled) {
        now([&](AppDelegate& delegate) { delegate.setTilingEnabled(enabled); });
    }
    // Counts the windows of all canvases, the number the "tiling: off" line is expected to give.
    std::size_t canvasWindows() {
        return onLane([&] {
            std::size_t count = 0;
            for (const auto& [key, canvas] : manager().model.canvases) count += canvas->windows.size();
            return count;
        });
    }
    /// The steps from `from` on.
    std::vector<std::string> stepsFrom(std::size_t from) const {
        // The index is cut to the number of steps, so one taken too high gives an empty list
        // instead of a range past the end.
        auto texts = stepTexts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(std::min(from, texts.size())), texts.end()};
    }
    std::vector<SpaceId> spacesOf(WindowNumber window) { return world.spacesOfWindow(world.window(window)); }
    /// The window's host is admitted (in its container).
    bool admitted(WindowNumber window) {
        // False both for a window without a host and for one whose host is not admitted yet.
        return onLane([&] {
            const auto host = manager().model.tileHosts.host(window);
            return host && host->admitted;
        });
    }
    /// The Space of the window's host; 0 without one.
    SpaceId hostSpace(WindowNumber window) {
        return onLane([&] {
            const auto host = manager().model.tileHosts.host(window);
            return host ? host->space : SpaceId{0};
        });
    }

    std::shared_ptr<BorderController> border;
    std::shared_ptr<LimelightController> limelight;
    std::shared_ptr<MinimapController> minimap;
    std::shared_ptr<SwitcherController> switcher;
};

/// The pointer controllers' suspension flags: edge scroll, chord scroll, chord drag.
std::vector<bool> pointerSuspension(AppDelegate& delegate) {
    // The order matters to the tests, which compare the whole list with three expected values.
    return {delegate.edgeScroll().suspended, delegate.chordScroll->suspended, delegate.chordDrag->suspended};
}

TEST(TilingSwitch, ActsOnlyOnAStartedManagerAndOnlyForARealChange) {
    TilingProgram program;
    std::uint64_t headerRefreshes = 0;
    // Header refreshes asked by the switch alone, the poll's left out.
    const auto switchTiling = [&](std::vector<bool> settings) {
        // The counter is read before and after within one call on the main lane, so a refresh by
        // the poll cannot fall in between.
        program.now([&](AppDelegate& delegate) {
            const std::uint64_t before = delegate.menuBar().headerRefreshes();
            for (bool enabled : settings) delegate.setTilingEnabled(enabled);
            headerRefreshes += delegate.menuBar().headerRefreshes() - before;
        });
    };
    switchTiling({false});
    EXPECT_FALSE(program.manager().tileHosting.tilingPaused) << "not started yet";
    program.start();
    switchTiling({true});
    EXPECT_FALSE(program.logged("tiling: on")) << "on while on";
    // Both requests come in the same call; the second finds tiling off already and must neither
    // log nor refresh.
    switchTiling({false, false});
    EXPECT_TRUE(program.manager().tileHosting.tilingPaused);
    EXPECT_EQ(program.logLines("tiling: off").size(), 1u) << "off twice";
    // Four requests were made in all: off before the start, on while on, and off twice. One of
    // them was a real change.
    EXPECT_EQ(headerRefreshes, 1u) << "only the real change reached the controllers";
}

TEST(TilingSwitch, OffHandsBackFirstThenSuspendsEveryControllerInOrder) {
    TilingProgram program;
    program.start();
    // Without this the hand-back would have nothing to release, and the last check of the test
    // would prove nothing.
    ASSERT_TRUE(program.admitted(11));
    const std::size_t windows = program.canvasWindows();
    // Marks where the switch's steps begin, so that the same steps recorded during the launch do
    // not count.
    const std::size_t first = program.stepTexts().size();
    const std::size_t interruptions = program.border->cornerRadii.interruptions;
    // The tap must be running beforehand for its stop to mean something.
    program.now([&](AppDelegate& delegate) { EXPECT_TRUE(delegate.physicalOverviewTap().threadStarted); });
    std::uint64_t headerRefreshes = 0;
    program.now([&](AppDelegate& delegate) {
        const std::uint64_t before = delegate.menuBar().headerRefreshes();
        delegate.setTilingEnabled(false);
        headerRefreshes = delegate.menuBar().headerRefreshes() - before;
    });
    EXPECT_EQ(headerRefreshes, 1u) << "the status item shows the pause";

    const std::vector<std::string> order{"handBackForExit true",
                                         "ChordDragController.cancelDrag",
                                         "ChordDragController.publishState suspended",
                                         "refreshQuickJumpLabels"};
    const auto steps = program.stepsFrom(first);
    auto at = steps.begin();
    // Each search begins at the previous match, so the steps must come in this order while others
    // may lie between them. Once a step is missing, `at` stays at the end and the later ones fail
    // too.
    for (const std::string& step : order) {
        at = std::find(at, steps.end(), step);
        EXPECT_NE(at, steps.end()) << step << " missing or out of order";
    }
    EXPECT_TRUE(program.logged("INFO  tiling: off — " + std::to_string(windows) + " window(s) handed back"));
    EXPECT_FALSE(program.logged("release unresolved")) << "a hand-back that succeeds is not retried";
    program.now([&](AppDelegate& delegate) {
        EXPECT_TRUE(delegate.hotkeys->isSuspended);
        // Suspending does more than set a flag: the registered hot keys are given up as well.
        EXPECT_TRUE(delegate.hotkeys->refs().empty()) << "nothing registers while suspended";
        EXPECT_TRUE(delegate.edgeWarp().suspended);
        EXPECT_EQ(pointerSuspension(delegate), (std::vector<bool>{true, true, true}));
        EXPECT_FALSE(delegate.edgeScroll().heartbeatRunning());
        EXPECT_FALSE(delegate.physicalOverviewTap().threadStarted);
    });
    program.now([&](AppDelegate& delegate) {
        EXPECT_FALSE(delegate.physicalOverviewTap().engine->tapRef.get().tap) << "the tap thread ended";
    });
    EXPECT_TRUE(program.limelight->suspended);
    EXPECT_EQ(program.limelight->effectiveSelection(), LimelightController::Selection{}) << "the dim cleared";
    EXPECT_TRUE(program.border->suspended);
    // Exactly one interruption: the border is suspended once by the switch, not again by each
    // controller's change.
    EXPECT_EQ(program.border->cornerRadii.interruptions, interruptions + 1);
    EXPECT_FALSE(program.border->trackedWID);
    EXPECT_TRUE(program.minimap->suspended());
    EXPECT_FALSE(program.admitted(11)) << "the window left its container";
}

TEST(TilingSwitch, TogglingTwiceRestoresEveryController) {
    TilingProgram program;
    program.start();
    // Shows that hot keys were registered to begin with, so that "registered again" below is a
    // real return.
    ASSERT_FALSE(program.onLane([&] { return program.delegate->hotkeys->refs().empty(); }));
    program.setTiling(false);
    const std::size_t first = program.stepTexts().size();
    // The manager's start applied both once already.
    // Each configuration's remembered intensity is scheduled, or dropped, once.
    const std::uint64_t limelightBefore = program.limelight->rememberToken;
    // Both baselines are taken after tiling went off, so the single step up that is expected below
    // belongs to the resume alone.
    const std::size_t borderBefore = program.border->cornerRadii.interruptions;
    std::uint64_t headerRefreshes = 0;
    program.now([&](AppDelegate& delegate) {
        const std::uint64_t before = delegate.menuBar().headerRefreshes();
        delegate.setTilingEnabled(true);
        headerRefreshes = delegate.menuBar().headerRefreshes() - before;
    });
    EXPECT_EQ(headerRefreshes, 1u);
    EXPECT_TRUE(program.logged("INFO  tiling: on"));
    program.now([&](AppDelegate& delegate) {
        EXPECT_FALSE(delegate.windowManager->tileHosting.tilingPaused);
        EXPECT_FALSE(delegate.hotkeys->isSuspended);
        EXPECT_FALSE(delegate.hotkeys->refs().empty()) << "registered again";
        EXPECT_FALSE(delegate.edgeWarp().suspended);
        // No canvas switcher shows here, so nothing else holds the pointer controllers and all
        // three come free.
        EXPECT_EQ(pointerSuspension(delegate), (std::vector<bool>{false, false, false}));
        EXPECT_TRUE(delegate.chordScroll->threadStarted()) << "chord scroll applied its setting";
        EXPECT_TRUE(delegate.physicalOverviewTap().threadStarted) << "macOS 27 with hosting";
    });
    const auto steps = program.stepsFrom(first);
    for (const char* step : {"ChordDragController.publishState"})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    EXPECT_FALSE(program.limelight->suspended);
    EXPECT_EQ(program.limelight->rememberToken, limelightBefore + 1);
    EXPECT_FALSE(program.border->suspended);
    EXPECT_EQ(program.border->cornerRadii.interruptions, borderBefore + 1);
    EXPECT_FALSE(program.minimap->suspended());
    // The flags turn at once, but entering the containers again takes time on the clock.
    program.world.advance(1.0);
    EXPECT_TRUE(program.admitted(11)) << "hosted again";
}

// A window opened and focused while tiling was off sent its events to no one:
// on resuming, the strip's focus follows the keyboard to it.
TEST(TilingSwitch, AWindowFocusedWhileTilingWasOffBecomesItsStripsFocus) {
    TilingProgram program;
    program.start();
    program.setTiling(false);
    sim::WindowState state;
    state.title = "new.md";
    state.frame = Rect{200, 120, 700, 600};
    state.spaces = {1};
    // Opened while paused, on Space 1. The number it returns is the one the strip's focus must
    // have in the end.
    const WindowNumber opened = *program.world.openWindow(501, state);
    // The application, its main window and its focused window are all set, so that the keyboard is
    // plainly on the new window before tiling resumes.
    program.world.activate(501);
    program.world.setMainWindow(501, opened);
    program.world.setFocusedWindow(501, opened);
    // Lets the events of the opening and the focus run out while tiling is still off; the resume
    // has to find the focus by itself.
    program.world.advance(0.5);
    program.setTiling(true);
    program.world.advance(1.0);
    // Gives the focused window of the canvas that holds the new one, or 0 when no canvas has it or
    // that canvas has no focus. A failure to adopt the window therefore shows as 0.
    const auto stripFocus = program.onLane([&]() -> WindowNumber {
        const auto& canvases = program.manager().model.canvases;
        for (const auto& [key, canvas] : canvases)
            if (canvas->containsWindow(opened))
                if (const auto focused = canvas->focusedWindow()) return focused->windowID;
        return 0;
    });
    EXPECT_EQ(stripFocus, opened);
}

TEST(TilingSwitch, TheCanvasSwitcherHoldsThePointerControllersOnlyWhileTilingRuns) {
    TilingProgram program;
    program.start();
    // Shown while running: the three are suspended, hot keys and edge warp untouched.
    program.now([&](AppDelegate& delegate) {
        // The switcher is not really opened: its visible flag and presentation are set by hand,
        // since these are what the resume goes by, and the delegate is told separately.
        program.switcher->visible = true;
        program.switcher->model.setPresentation(SwitcherPresentation::canvas);
        delegate.setPointerControllersSuspended(true);
        EXPECT_EQ(pointerSuspension(delegate), (std::vector<bool>{true, true, true}));
        EXPECT_FALSE(delegate.hotkeys->isSuspended);
        EXPECT_FALSE(delegate.edgeWarp().suspended);
    });
    // Tiling off and on while it shows: they stay suspended until it closes.
    program.setTiling(false);
    program.setTiling(true);
    program.now([&](AppDelegate& delegate) {
        // Two things can hold the pointer controllers, the pause and a visible canvas switcher,
        // and they run only when neither does. Edge warp answers to the pause alone, so it is
        // already back.
        EXPECT_EQ(pointerSuspension(delegate), (std::vector<bool>{true, true, true}));
        EXPECT_FALSE(delegate.edgeWarp().suspended);
        // Hidden first and released second, so that the delegate no longer finds a canvas switcher
        // showing when it is asked to free the controllers.
        program.switcher->visible = false;
        delegate.setPointerControllersSuspended(false);
        EXPECT_EQ(pointerSuspension(delegate), (std::vector<bool>{false, false, false}));
    });
    // Opened and closed while tiling is off: still suspended.
    program.setTiling(false);
    program.now([&](AppDelegate& delegate) {
        // The closing would normally free them, but the pause still holds: the release must not
        // undo it.
        delegate.setPointerControllersSuspended(true);
        delegate.setPointerControllersSuspended(false);
        EXPECT_EQ(pointerSuspension(delegate), (std::vector<bool>{true, true, true}));
    });
    // A card switcher does not hold them when tiling comes back on.
    program.now([&](AppDelegate&) {
        // Visible again, but as a card; visibility without the canvas presentation must not count
        // as a hold.
        program.switcher->visible = true;
        program.switcher->model.setPresentation(SwitcherPresentation::card);
    });
    program.setTiling(true);
    program.now([&](AppDelegate& delegate) {
        EXPECT_EQ(pointerSuspension(delegate), (std::vector<bool>{false, false, false}));
    });
}

TEST(PausedReleaseRetry, AFailedHandBackIsRetriedAfterOneTwoAndThreeSecondsThenLeftAlone) {
    // The variable makes the release fail on each retry, so the whole series can be watched to its
    // end.
    TilingProgram program(std::map<std::string, std::string>{{"KESTRUNE_FAIL_TILE_RELEASE", "1"}});
    program.start();
    const std::size_t windows = program.canvasWindows();
    program.setTiling(false);
    EXPECT_TRUE(program.logged("INFO  tiling: off — " + std::to_string(windows) + " window(s) handed back"))
        << "the count of all canvases even when the hand-back failed";
    // The text stops before the retry's number, so this counts the warnings of all retries
    // together.
    const auto warnings = [&] { return program.logLines("WARN  tiling: release unresolved after retry ").size(); };
    // The waits follow one another: retry 1 at 1 s, retry 2 two seconds later at 3 s, retry 3
    // three seconds later at 6 s. The test looks at 0.99, 1.01, 2.99, 3.01 and 6.01 s, so a retry
    // that is early or late is noticed.
    program.world.advance(0.99);
    EXPECT_EQ(warnings(), 0u);
    program.world.advance(0.02);
    EXPECT_TRUE(program.logged("WARN  tiling: release unresolved after retry 1"));
    program.world.advance(1.98);
    EXPECT_EQ(warnings(), 1u);
    program.world.advance(0.02);
    EXPECT_TRUE(program.logged("WARN  tiling: release unresolved after retry 2"));
    program.world.advance(3.0);
    EXPECT_TRUE(program.logged("WARN  tiling: release unresolved after retry 3"));
    program.world.advance(30);
    EXPECT_EQ(warnings(), 3u) << "nothing after the third";
    // An empty value means that no retry is pending; a finished series must not leave one behind.
    EXPECT_FALSE(program.onLane([&] { return program.manager().tileHosting.pausedReleaseRetry.has_value(); }));
}

TEST(PausedReleaseRetry, ResumingCancelsThePendingRetryAndTheNextPauseCountsFromOne) {
    TilingProgram program(std::map<std::string, std::string>{{"KESTRUNE_FAIL_TILE_RELEASE", "1"}});
    program.start();
    program.setTiling(false);
    // Half a second before the first retry is due, so that one is surely pending when tiling
    // resumes.
    program.world.advance(0.5);
    program.setTiling(true);
    EXPECT_FALSE(program.onLane([&] { return program.manager().tileHosting.pausedReleaseRetry.has_value(); }));
    // Longer than the 6 s of the full series: had any retry survived the resume, its warning would
    // be in the log.
    program.world.advance(10);
    EXPECT_FALSE(program.logged("release unresolved")) << "the retry was cancelled";
    program.setTiling(false);
    program.world.advance(1.01);
    // One warning, numbered 1, at 1.01 s after the second pause: neither the count nor the delay
    // carries on from the cancelled series.
    EXPECT_EQ(program.logLines("WARN  tiling: release unresolved after retry ").size(), 1u);
    EXPECT_TRUE(program.logged("after retry 1"));
}

TEST(RecoverWindows, AnswersNoneWhenEverythingCameBackAlsoOnAPausedManager) {
    for (const bool pausedFirst : {false, true}) {
        TilingProgram program;
        program.start();
        if (pausedFirst) program.setTiling(false);
        // Starts as a text, because an empty result is the success answer and could not be told
        // from a call that never ran.
        std::optional<std::string> result = std::string("not run");
        const std::size_t first = program.stepTexts().size();
        program.now([&](AppDelegate& delegate) { result = delegate.recoverWindows(); });
        EXPECT_EQ(result, std::nullopt) << pausedFirst;
        // Recovering leaves tiling off in both rounds, also when it was running before.
        EXPECT_TRUE(program.manager().tileHosting.tilingPaused);
        // On a running manager the pause hands back once and the forced hand-back does so again,
        // which makes 2. On a paused one the pause changes nothing, so the forced one alone makes
        // 1.
        const auto steps = program.stepsFrom(first);
        // Paused already, the forced hand-back still hands the windows back.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "handBackForExit true"), pausedFirst ? 1 : 2) << pausedFirst;
        EXPECT_NE(std::find(steps.begin(), steps.end(), "LimelightController.restoreRecordedBrightness"), steps.end());
        // The exact list {1} means that a window is back on its Space and also out of its
        // container.
        for (WindowNumber window : {11, 12, 21})
            EXPECT_EQ(program.spacesOf(window), std::vector<SpaceId>{1}) << window << " paused=" << pausedFirst;
    }
}

TEST(RecoverWindows, ReportsWhatDidNotComeBack) {
    {
        // The hand-back deferred a frame that its retry cannot read either (no
        // process of that pid has the window): the frame reason, though frame
        // recovery itself succeeded.
        TilingProgram program;
        program.start();
        program.now([&](AppDelegate& delegate) {
            WindowManager& manager = *delegate.windowManager;
            // The hook plants the deferred frame at the moment of the hand-back, so recovery meets
            // it as if the hand-back had left it. It holds a reference to the manager and must not
            // outlive it.
            manager.collaborators.onStep = [&manager](const std::string& step) {
                if (step == "handBackForExit true")
                    manager.tileHosting.staleFramesDeferred[11] = {11, 999, hostDisplay, 1, 99};
            };
        });
        std::optional<std::string> result;
        program.now([&](AppDelegate& delegate) { result = delegate.recoverWindows(); });
        ASSERT_TRUE(result);
        EXPECT_NE(result->find("a window frame is unconfirmed"), std::string::npos) << *result;
    }
    {
        TilingProgram program;
        program.start();
        // A window the limelight darkened refuses to come back.
        program.now([&](AppDelegate& delegate) {
            const LimelightFocus::Window dark{12, 501, {}};
            // Darkened before the fault is added: the fault hits the same brightness call and
            // would make this one fail too.
            EXPECT_TRUE(delegate.limelightController->applyBrightness(std::span(&dark, 1), {}, -0.5f));
        });
        // Limited to window 12, the one darkened above, so restoring its brightness is what fails.
        ASSERT_TRUE(program.world.addFault(axFault("ws.setWindowListBrightness", {{"window", "12"}}, "error:1001")));
        std::optional<std::string> result;
        program.now([&](AppDelegate& delegate) { result = delegate.recoverWindows(); });
        ASSERT_TRUE(result);
        EXPECT_NE(result->find("Limelight brightness was not reset"), std::string::npos) << *result;
    }
}

TEST(RecoverWindows, WithTheExitReleaseFailingTheHostedWindowsAreNamedAndNoCleanByteIsWritten) {
    TilingProgram program(std::map<std::string, std::string>{{"KESTRUNE_FAIL_EXIT_RELEASE", "1"}});
    program.start();
    // The window has to be hosted for a failed release to leave anything to name.
    ASSERT_TRUE(program.admitted(11));
    std::optional<std::string> result;
    program.now([&](AppDelegate& delegate) { result = delegate.recoverWindows(); });
    ASSERT_TRUE(result);
    // Matches at the start of the text: the answer opens with this phrase, and the reasons follow
    // it.
    EXPECT_EQ(result->rfind("recovery unconfirmed: ", 0), 0u) << *result;
    EXPECT_NE(result->find(" window(s) still hosted"), std::string::npos) << *result;
    EXPECT_TRUE(program.admitted(11)) << "nothing released";
    EXPECT_TRUE(program.logged("WARN  exit: container release FAILED for 11 '"));
    program.application->terminate();
    // Moves no time, but lets what the termination has queued run before the pipe is read.
    program.world.advance(0);
    EXPECT_EQ(program.watcherPipeReads(), "nothing") << "no clean-exit byte: the pipe stays open";
}

TEST(TilingControl, TheCommandLineTogglesHostingAndRecoverAnswersSuccess) {
    TilingProgram program;
    // Before the manager's start the toggle changes nothing and answers false.
    EXPECT_FALSE(program.onLane([&] {
        // The router is wired by hand, since the launch has not happened yet, and asked directly
        // instead of over the socket.
        program.delegate->wireTilingControl();
        return program.delegate->controlRouter->toggleTiling();
    }));
    EXPECT_FALSE(program.manager().tileHosting.tilingPaused);
    program.start();
    // Asks for the host anew at each use, because a window may be in another container after it
    // was released and hosted again.
    const auto hostedSpace = [&](WindowNumber window) { return program.hostSpace(window); };
    const std::vector<WindowNumber> windows{11, 12, 21};
    for (WindowNumber window : windows) {
        const auto spaces = program.spacesOf(window);
        ASSERT_NE(std::find(spaces.begin(), spaces.end(), hostedSpace(window)), spaces.end()) << window;
    }

    // Goes the whole way from parsing the command line through the control socket to the delegate,
    // so the reply and the state are checked separately: "ok" alone would not show that tiling
    // changed.
    const auto off = program.command({"tiling", "toggle"});
    ASSERT_TRUE(off);
    EXPECT_NE(off->find("\"ok\":true"), std::string::npos) << *off;
    EXPECT_TRUE(program.manager().tileHosting.tilingPaused);
    for (WindowNumber window : windows)
        EXPECT_EQ(program.spacesOf(window), std::vector<SpaceId>{1}) << window << " out of its container";

    const auto on = program.command({"tiling", "toggle"});
    ASSERT_TRUE(on);
    EXPECT_NE(on->find("\"ok\":true"), std::string::npos) << *on;
    // The reply comes before the windows are hosted again; they need this second to return to
    // their containers.
    program.world.advance(1.0);
    EXPECT_FALSE(program.manager().tileHosting.tilingPaused);
    for (WindowNumber window : windows) {
        const auto spaces = program.spacesOf(window);
        EXPECT_NE(std::find(spaces.begin(), spaces.end(), hostedSpace(window)), spaces.end())
            << window << " hosted again";
    }

    // Tiling is on and the windows are hosted at this point, so the success answer covers a real
    // release, after which Space 1 is all that is left for each of the three.
    const auto recovered = program.command({"recover"});
    ASSERT_TRUE(recovered);
    EXPECT_NE(recovered->find("\"ok\":true"), std::string::npos) << *recovered;
    for (WindowNumber window : windows) EXPECT_EQ(program.spacesOf(window), std::vector<SpaceId>{1}) << window;
}

}  // namespace
}  // namespace kestrune
