/*
 * Launches a whole simulated program for a test and checks which controllers a launch connects to
 * one another, and what travels along those connections. Input enters as swipe events posted to
 * the simulated world, as changes of its windows, or by calling a callback where the launch left
 * it. The effect is read from controller state, panel visibility, log lines and the recorded order
 * of launch steps. Program state is mostly read and changed through onLane and now, and the world
 * is advanced where an effect needs time to arrive. The last test needs no program, as it checks a
 * plain merge of two maps.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// The focus border, the limelight, the portrait peeks and the Mission Control
// detector as the launch wires them: what each callback reaches, the border
// following the program's own key window, the bridge's close request, and
// when Mission Control must be watched.

namespace kestrune {
namespace {

// Works by replacing text in the hosting scenario, so the exact spelling of the version entry
// matters: if it is not found, replace throws instead of quietly leaving version 27 in place. With
// 26 the entry becomes "major": 26 and the rest of the scenario stays as it is.
std::string scenarioOnMacOS(int major) {
    std::string scenario = tileHostingScenario;
    const std::string from = "\"major\": 27";
    scenario.replace(scenario.find(from), from.size(), "\"major\": " + std::to_string(major));
    return scenario;
}

/// A launched and started program of macOS 27 whose windows are hosted.
class ChromeProgram : public DelegateProgram {
public:
    // Returns to the test only after the window manager had up to 5 seconds to report its startup
    // as done, plus one more second for work that follows it. Tests can therefore act on a settled
    // program.
    explicit ChromeProgram(const std::map<std::string, std::string>& environment = {}, bool frameMeterHUD = false)
        : DelegateProgram({"kestrune"}, "", tileHostingScenario, environment) {
        create();
        // Has to come after create() and before finishLaunching(): the launch decides between
        // showing and hiding the meter, so the default must already be there.
        if (frameMeterHUD) onLane([&] {
                standardDefaults().setBool("diagnosticsFrameMeterHUD", true);
                return true;
            });
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1.0);
    }
    BorderController& border() { return *delegate->border; }
    // Goes through the configuration store and not straight to the controller, so the border
    // learns of it the way it learns of any settings change.
    void enableBorder() {
        now([&](AppDelegate&) { context->configStore().set("border.enabled", JSONValue(true)); });
    }
    /// A ring panel is on screen.
    bool ringShown() {
        // A panel may stay in the map while it is ordered out, so being present there is not
        // enough and visibility is asked panel by panel.
        return onLane([&] {
            for (const auto& [uuid, panel] : delegate->border->panels)
                if (panel->isVisible()) return true;
            return false;
        });
    }
    /// The shown ring panel's frame (bottom-left); none without one.
    std::optional<Rect> ringFrame() {
        // With rings on several displays this gives the first visible one in map order; the tests
        // here that compare frames work with one display's ring.
        return onLane([&]() -> std::optional<Rect> {
            for (const auto& [uuid, panel] : delegate->border->panels)
                if (panel->isVisible()) return panel->frame();
            return std::nullopt;
        });
    }
    Panels& panels() { return host->panels(); }
    /// An own window shown and made key; its panel.
    PanelId keyWindow(Rect frame) {
        PanelId panel = 0;
        now([&](AppDelegate&) {
            PanelOptions options;
            options.title = "Kestrune Settings";
            options.frame = frame;
            panel = panels().create(options);
            panels().orderFront(panel);
            panels().makeKey(panel);
        });
        return panel;
    }
    // Panels are addressed by their id, while the border knows windows by number; this converts
    // one to the other for isRingVisible.
    WindowNumber number(PanelId panel) {
        return onLane([&] { return panels().windowNumber(panel); });
    }
};

TEST(ChromeWiring, LaunchFillsEverySlotAndRunsTheRecoveryProbeAndMeterInOrder) {
    // Both the bridge variable and the HUD default are given, since the meter is shown only with
    // the two together; the default alone leads to a hide step.
    ChromeProgram program({{"KESTRUNE_BRIDGE", "1"}}, true);
    AppDelegate& delegate = *program.delegate;
    WindowManager& manager = *delegate.windowManager;
    EXPECT_EQ(manager.collaborators.border, delegate.border);
    EXPECT_EQ(manager.collaborators.limelight, delegate.limelightController);
    const int recovery = program.stepIndex("LimelightController.recoverAtLaunch");
    const int probe = program.stepIndex("WindowManager.installTileProbe");
    const int meter = program.stepIndex("FrameMeterHUD.show");
    // A step that never ran has index -1. Recovery being at 0 or later, followed by two strict
    // comparisons, therefore proves that all three steps ran as well as their order.
    EXPECT_GE(recovery, 0);
    EXPECT_LT(recovery, probe);
    EXPECT_LT(probe, meter);
    EXPECT_EQ(program.stepIndex("FrameMeterHUD.hide"), -1);
    EXPECT_TRUE(program.logged("command bridge listening on org.kestrune.Kestrune.command"));

    program.onLane([&] {
        // The ring rides with an admitted, unshaped container only.
        const auto host = manager.model.tileHosts.host(11);
        EXPECT_TRUE(host && host->admitted);
        if (!host) return false;
        EXPECT_EQ(delegate.border->glideSpaceForWindow(11), std::optional<SpaceId>(host->space));
        // Only the shape differs from the host that just gave an answer, so the shape alone is
        // what makes the ring stay behind. Window 9999, which has no container, gets the same
        // empty answer.
        TileHost shaped = *host;
        shaped.shape = Rect{0, 0, 10, 10};
        manager.model.tileHosts.store(shaped);
        EXPECT_EQ(delegate.border->glideSpaceForWindow(11), std::nullopt);
        EXPECT_EQ(delegate.border->glideSpaceForWindow(9999), std::nullopt);
        EXPECT_EQ(delegate.border->navigationTarget(), manager.flowAnchorID());
        // Space 5 has nothing to carry along, and the answer is then an empty collection.
        EXPECT_TRUE(program.context->hostGlide().riderSource({{5, HostGlide::Span{}}}).empty());
        EXPECT_TRUE(delegate.limelightController->canRefreshAfterAnchorLoss());
        // Each of the two flags is raised alone and lowered again before the next, so every
        // refusal has a single cause.
        manager.tileHosting.tileOverviewHeld = true;
        EXPECT_FALSE(delegate.limelightController->canRefreshAfterAnchorLoss()) << "containers held for the overview";
        manager.tileHosting.tileOverviewHeld = false;
        manager.desktops.isSendingWindow = true;
        EXPECT_FALSE(delegate.limelightController->canRefreshAfterAnchorLoss()) << "a window being sent";
        manager.desktops.isSendingWindow = false;
        // An overview swipe's phase reaches the plates: each began or ended one starts their watch again.
        const std::int64_t swipes = manager.missionControl.overviewPlateSwipeGeneration;
        // Calls the callback directly with phase 8, the one the swipes below end with. The
        // generation must grow by exactly one, so a single phase may not restart the watch twice.
        delegate.limelightController->onOverviewSwipePhase(8);
        EXPECT_EQ(manager.missionControl.overviewPlateSwipeGeneration, swipes + 1);
        // No expectation follows these two calls; they only have to run through on a launched
        // program.
        delegate.limelightController->tearDownFloatScrims();
        delegate.limelightController->onActiveChanged(true);
        return true;
    });
}

/// One phase of the user's three-finger dock swipe at the pointer: motion 1
/// across the Desktops (negative progress toward the next on macOS 27), 2 up.
void userDockSwipe(sim::World& world, std::int64_t motion, std::int64_t phase, double progress) {
    Event event;
    // The location is copied from the world's pointer at the moment of the call, so a test places
    // the pointer before it posts the swipe.
    event.location = world.state().pointer;
    event.integerFields[eventField::gestureEventType] = 30;
    event.integerFields[eventField::gestureHIDType] = 23;
    event.integerFields[eventField::gestureSwipeMotion] = motion;
    event.integerFields[eventField::gesturePhase] = phase;
    event.doubleFields[eventField::gestureSwipeProgress] = progress;
    // Enters at the HID tap and not at a controller, so the limelight's own tap has to pick the
    // event up and pass it on before anything else can react.
    world.postEvent(0, EventTapLocation::hid, event);
}

// The limelight's tap hands the swipe to the desktop transition: the hosts
// slide from the swipe's start, the scratchpad of that display notes the
// swipe, and while the fingers stay down the transition is not taken as
// landed, even with the Desktops back at rest.
TEST(ChromeWiring, ADockSwipeBeginsTheTransitionAndHoldsItUntilTheFingersLift) {
    ChromeProgram program;
    program.world.state().pointer = Point{800, 500};
    program.world.advance(1.0);
    // Read on the lane as a count: 1 while the fingers hold a transition, 0 once it is released.
    const auto held = [&] {
        return program.onLane([&] { return program.delegate->windowManager->desktopTransition().gestureHeld.size(); });
    };
    const auto swipedAt = [&] {
        return program.onLane([&] { return program.delegate->windowManager->scratchpad().lastDesktopSwipeAt; });
    };
    program.onLane([&] {
        // Puts the scratchpad on the display that is about to be swiped, as it notes the swipes of
        // its own display. The earlier time is read after this, so a later value can only come
        // from the swipe.
        program.delegate->windowManager->scratchpad().displayUUID = "HHHHHHHH-7777";
        return true;
    });
    const double before = swipedAt();
    userDockSwipe(program.world, 1, 1, 0);
    program.world.advance(0.02);
    EXPECT_TRUE(program.logged("desktop transition began display=HHHHHHHH")) << "at the swipe's start";
    EXPECT_TRUE(program.logged(" via=gesture"));
    EXPECT_EQ(held(), 1u);
    EXPECT_GT(swipedAt(), before) << "the shelf's display";
    // The fingers drag the Desktops 0.3 of the way and then almost back to 0. From the position
    // alone the transition would look finished for the 0.6 seconds that follow, but the phase is
    // still 2, so no end may be logged.
    userDockSwipe(program.world, 1, 2, -0.3);
    program.world.advance(0.2);
    userDockSwipe(program.world, 1, 2, -0.0001);
    program.world.advance(0.6);
    EXPECT_FALSE(program.logged("desktop transition ended")) << "held at rest, not landed";
    // Same progress as before, with only the phase changed to 8, so the lifting itself is what
    // frees the transition. The hold is gone before any time is advanced, while the logged end
    // gets up to a second to follow.
    userDockSwipe(program.world, 1, 8, -0.0001);
    EXPECT_EQ(held(), 0u);
    program.world.advance(1.0);
    EXPECT_TRUE(program.logged("desktop transition ended display=HHHHHHHH"));
}

// A vertical swipe suspends the transitions at once; ended without Mission
// Control, they come back.
TEST(ChromeWiring, AMissionControlSwipeSuspendsTheTransitionsUntilItEnds) {
    ChromeProgram program;
    program.world.state().pointer = Point{800, 500};
    const auto suspended = [&] {
        return program.onLane([&] { return program.delegate->windowManager->desktopTransition().suspended; });
    };
    // Starting out unsuspended is required; otherwise the check after the swipe would prove
    // nothing.
    ASSERT_FALSE(suspended());
    userDockSwipe(program.world, 2, 1, 0);
    program.world.advance(0.02);
    EXPECT_TRUE(suspended());
    // Progress never left 0, so Mission Control did not open and no close will be reported. The
    // transitions have to come back by the timed recovery, which the 0.5 seconds below comfortably
    // include.
    userDockSwipe(program.world, 2, 8, 0);
    program.world.advance(0.5);
    EXPECT_FALSE(suspended()) << "the overview recovery 0.3 s after the end";
}

// The same swipe puts the pending plates up over the hosted windows, when
// the screen may be captured.
TEST(ChromeWiring, AnOverviewSwipePutsThePendingPlatesUp) {
    // Builds its own scenario because the shared one does not grant screen capture. The grant is
    // inserted straight after the accessibility entry, and the search text must match that entry
    // exactly or replace throws.
    std::string scenario = tileHostingScenario;
    const std::string trust = R"("accessibility": ["org.kestrune.Kestrune"])";
    scenario.replace(scenario.find(trust), trust.size(), trust + R"(, "screenCapture": ["org.kestrune.Kestrune"])");
    DelegateProgram program({"kestrune"}, "", scenario);
    program.create();
    program.finishLaunching();
    // Stops here if startup did not finish, since the plates go over hosted windows and those
    // exist only once the manager has started.
    ASSERT_TRUE(program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5));
    program.world.advance(1.0);
    program.world.state().pointer = Point{800, 500};
    userDockSwipe(program.world, 2, 1, 0);
    program.world.advance(0.02);
    // Checked 0.02 seconds after the swipe's start, with no end posted and Mission Control not
    // open yet: the plates must not wait for either.
    EXPECT_TRUE(program.onLane(
        [&] { return program.delegate->windowManager->reactiveMissionControlCurtain().pendingSpace.has_value(); }));
}

// A transition's start hides the minimap's Desktop preview card, on every display.
TEST(ChromeWiring, ATransitionsStartHidesTheMinimapsDesktopCard) {
    ChromeProgram program;
    program.world.state().pointer = Point{800, 500};
    program.world.advance(1.0);
    // The card of a pill hovered on the display.
    const auto cardUp = [&] {
        return program.onLane([&] { return program.delegate->minimap->previewController.anchor.has_value(); });
    };
    program.onLane([&] {
        MinimapPreviewController& card = program.delegate->minimap->previewController;
        // Sets the state of a shown card by hand instead of moving the pointer over a pill. The
        // card's owner and its anchor both name the display that the swipe will run on.
        card.owningUUID = "HHHHHHHH-7777";
        card.anchor = MinimapPreviewController::Anchor{};
        card.anchor->uuid = "HHHHHHHH-7777";
        return true;
    });
    ASSERT_TRUE(cardUp());
    userDockSwipe(program.world, 1, 1, 0);
    program.world.advance(0.02);
    // Makes sure a transition really started, so that the card's disappearance below can be put
    // down to it.
    ASSERT_TRUE(program.logged("desktop transition began"));
    EXPECT_FALSE(cardUp());
}

TEST(ChromeWiring, WithoutTheBridgeTheMeterStopsAndNothingListens) {
    ChromeProgram program({}, true);
    // The launch takes an explicit hide step here and does not merely leave the show step out, so
    // an index of 0 or more is expected. The tile probe belongs to the bridge as well and stays
    // out.
    EXPECT_GE(program.stepIndex("FrameMeterHUD.hide"), 0) << "the HUD default alone does not start it";
    EXPECT_EQ(program.stepIndex("FrameMeterHUD.show"), -1);
    EXPECT_EQ(program.stepIndex("WindowManager.installTileProbe"), -1);
    EXPECT_TRUE(program.logged("command bridge DISABLED — no distributed-notification listener installed "
                               "(production-safe launch). Set KESTRUNE_BRIDGE=1 at launch for dev/e2e."));
    EXPECT_FALSE(program.delegate->bridge->listening());
}

TEST(ChromeWiring, TheRingFollowsTheProgramsOwnKeyWindow) {
    ChromeProgram program;
    BorderController& border = program.border();
    program.enableBorder();
    const PanelId settings = program.keyWindow({100, 100, 920, 720});
    const WindowNumber number = program.number(settings);
    // Becoming key does not ring the window by itself. It makes the border ask for the focus
    // again, and that answer is still the frontmost application's window.
    EXPECT_FALSE(program.onLane([&] { return border.isRingVisible(number); }))
        << "becoming key re-reads the focus: the frontmost application's window";

    // With its ring shown, a move carries the ring along, read in top-left coordinates.
    program.now([&](AppDelegate&) {
        // The border takes top-left rectangles, so the bottom-left y of 100 is turned over on a
        // screen 1000 high: 1000 - 100 - 720 = 180. This gives the window the ring that the key
        // change did not.
        border.update(BorderController::WindowFocus{number, AXElement{}, Rect{100, 1000 - 100 - 720, 920, 720}});
    });
    ASSERT_TRUE(program.onLane([&] { return border.isRingVisible(number); }));
    program.now([&](AppDelegate&) { program.panels().setFrame(settings, {200, 150, 920, 720}, true); });
    // The ring reaches 3 points beyond the window on each side: 200 - 3 = 197 and 150 - 3 = 147
    // for the origin, 920 + 6 = 926 and 720 + 6 = 726 for the size.
    EXPECT_EQ(program.ringFrame(), (Rect{197, 147, 926, 726}));

    // Another own window becoming key re-reads; the first one moving no longer counts.
    program.keyWindow({300, 300, 400, 300});
    EXPECT_FALSE(program.onLane([&] { return border.isRingVisible(number); }));
    // May be a frame or nothing, depending on what the re-read found. Either way the first
    // window's move must leave it unchanged, so the comparison holds for both.
    const auto before = program.ringFrame();
    program.now([&](AppDelegate&) { program.panels().setFrame(settings, {0, 0, 920, 720}, true); });
    EXPECT_EQ(program.ringFrame(), before);
}

TEST(ChromeWiring, BridgeCloseRequestPressesAManagedWindowsButtonAndWarnsOtherwise) {
    ChromeProgram program;
    program.now([](AppDelegate& delegate) {
        // Window 12 is one the manager holds, 9999 is one it does not; both go through the same
        // callback, so a refused request must not stop anything.
        delegate.bridge->onCloseWindow(12);
        delegate.bridge->onCloseWindow(9999);
    });
    EXPECT_TRUE(program.logged("INFO  bridge closeWindow wid=12 pressed=true"));
    EXPECT_TRUE(program.logged("WARN  bridge closeWindow: wid=9999 is not managed"));
    // The line for a press has no colon after closeWindow, the warning has one. Searching for the
    // form without it shows that no press was reported for the unmanaged window.
    EXPECT_FALSE(program.logged("bridge closeWindow wid=9999"));
}

TEST(ChromeWiring, MissionControlHidesRingsAndPeeksAndClosingBringsThemBack) {
    ChromeProgram program;
    AppDelegate& delegate = *program.delegate;
    PanelId peek = 0;
    program.now([&](AppDelegate&) {
        auto window = ManagedWindow::create(RunningApp{}, AXElement{}, 21, "peek", 600);
        window->parked = true;
        // The second rectangle is the part of the first from y = 10 downwards: the first runs from
        // -300 to 300, the second from 10 to 300, which leaves 290 of the 600 points.
        window->portraitPeek = PortraitPeek{Rect{10, -300, 200, 600}, Rect{10, 10, 200, 290}};
        PortraitPeekController& peeks = delegate.windowManager->portraitPeeks();
        peeks.show({window}, "peek-display", 1, false, {});
        // The panel's id is kept because the last check asks for its visibility after dismissal
        // has emptied the controller's map.
        peek = peeks.panels.at(21).panel();
    });
    program.enableBorder();
    // Enabling the border and then re-reading the focus gives it a window to ring; the ring must
    // be up first for its hiding to mean anything.
    program.now([&](AppDelegate&) { delegate.border->update(BorderController::reread); });
    ASSERT_TRUE(program.ringShown());
    // A drag seen inside Mission Control is looked at when it closes, not when it opens.
    delegate.windowManager->recovery.recoveryMCDragConfirmed = true;
    // Calls the callback itself, so this covers how one report spreads to border, limelight, peeks
    // and layout recovery, not how the opening is detected.
    program.now([&](AppDelegate&) { delegate.missionControlLabels->onMissionControlOpenChanged(true); });
    EXPECT_FALSE(program.ringShown());
    EXPECT_TRUE(delegate.border->missionControlOpen);
    EXPECT_TRUE(delegate.limelightController->missionControlOpen);
    EXPECT_TRUE(delegate.windowManager->portraitPeeks().missionControlOpen);
    EXPECT_FALSE(program.onLane([&] { return program.panels().isVisible(peek); }));
    EXPECT_TRUE(delegate.windowManager->recovery.recoveryMCDragConfirmed);

    program.now([&](AppDelegate&) { delegate.missionControlLabels->onMissionControlOpenChanged(false); });
    EXPECT_FALSE(delegate.border->missionControlOpen);
    EXPECT_TRUE(program.ringShown()) << "closing re-reads the focus and rings it";
    EXPECT_FALSE(delegate.limelightController->missionControlOpen);
    // The same panel id is visible again: opening only hid the peek's panel and kept it, so
    // closing can bring it back without a new show().
    EXPECT_TRUE(program.onLane([&] { return program.panels().isVisible(peek); }));
    EXPECT_FALSE(delegate.windowManager->recovery.recoveryMCDragConfirmed) << "layout recovery saw the close";

    program.now([&](AppDelegate&) { delegate.windowManager->dismissPortraitPeeks(); });
    EXPECT_TRUE(delegate.windowManager->portraitPeeks().panels.empty());
    EXPECT_FALSE(program.onLane([&] { return program.panels().isVisible(peek); })) << "dismissed peeks are ordered out";
}

TEST(ChromeWiring, MissionControlIsWatchedWhileAnyChromeDependsOnIt) {
    struct Case {
        const char* name;
        int major;
        std::string config;
        bool peek;
        bool requested;
    };
    // The off rows include values written out explicitly, which must count the same as missing
    // ones, and each later row turns on one thing alone. All of them use macOS 26, because ready
    // tile hosting on 27 asks for detection on its own.
    const Case cases[] = {
        {"nothing on, macOS 26", 26, "", false, false},
        {"limelight at zero", 26, "[limelight]\nintensity = 0\n", false, false},
        {"border off explicitly", 26, "[border]\nenabled = false\n", false, false},
        {"border on", 26, "[border]\nenabled = true\n", false, true},
        {"limelight on", 26, "[limelight]\nintensity = 0.5\n", false, true},
        {"a portrait peek", 26, "", true, true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh program that is created but not launched, so nothing but the
        // configuration and the peek entry can influence the decision.
        DelegateProgram program({"kestrune"}, c.config, scenarioOnMacOS(c.major));
        program.create();
        program.now([&](AppDelegate& delegate) {
            // An empty entry is enough, with no window or panel behind it: the decision rests on
            // whether the map has entries.
            if (c.peek) delegate.windowManager->portraitPeeks().panels[21] = {};
            delegate.updateMissionControlDetection();
        });
        EXPECT_EQ(program.delegate->missionControlLabels->detectorRequested, c.requested) << c.name;
        // Expected off in every row, including those that request the detector: wanting detection
        // does not by itself bring the faster polling.
        EXPECT_FALSE(program.delegate->missionControlLabels->fastTilePolling) << c.name;
    }
}

TEST(ChromeWiring, ReadyTileHostingRequestsDetectionAndFastPolling) {
    ChromeProgram program;
    // The configuration is empty, which the table above shows to request nothing, so here the
    // request comes from the hosted windows. The last check shows that polling is really running
    // and not merely asked for.
    program.now([](AppDelegate& delegate) { delegate.updateMissionControlDetection(); });
    EXPECT_TRUE(program.delegate->missionControlLabels->detectorRequested);
    EXPECT_TRUE(program.delegate->missionControlLabels->fastTilePolling);
    EXPECT_TRUE(program.delegate->missionControlLabels->isPolling());
}

TEST(ChromeWiring, MissionControlOpenedAndClosedOnTheMacReachesTheReceiversOnceEach) {
    for (int major : {26, 27}) {
        std::string scenario = scenarioOnMacOS(major);
        const std::string apps = "\"apps\": [";
        // Adds the Dock and WindowManager processes at the front of the application list. The
        // inserted text ends with a comma, which keeps the JSON valid because the scenario's own
        // applications follow.
        scenario.replace(scenario.find(apps), apps.size(),
                         apps + R"({"pid": 90, "bundle": "com.apple.dock", "name": "Dock", "policy": "accessory"},
                                  {"pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager",
                                   "policy": "accessory"},)");
        // The border is enabled so that detection is requested on macOS 26 too, where no tile
        // hosting would ask for it.
        DelegateProgram program({"kestrune"}, "[border]\nenabled = true\n", scenario);
        program.create();
        program.finishLaunching();
        program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5);
        program.world.advance(1.0);
        std::vector<bool> reports;
        program.now([&](AppDelegate& delegate) {
            // The launch's callback is copied before the slot is overwritten, and the replacement
            // calls that copy. Calling through the slot would make it call itself without end, and
            // leaving the call out would cut off the receivers checked below.
            auto forward = delegate.missionControlLabels->onMissionControlOpenChanged;
            delegate.missionControlLabels->onMissionControlOpenChanged = [&reports, forward](bool open) {
                reports.push_back(open);
                forward(open);
            };
        });
        program.world.exposeAwake();
        program.world.advance(1.5);
        EXPECT_TRUE(program.delegate->border->missionControlOpen) << major;
        EXPECT_TRUE(program.delegate->limelightController->missionControlOpen) << major;
        // The same call as the opening: it toggles, so the second one closes Mission Control.
        program.world.exposeAwake();
        program.world.advance(1.5);
        // Comparing the whole list catches a repeated report as well as a missing one, which the
        // receivers' flags could not show.
        EXPECT_EQ(reports, (std::vector<bool>{true, false})) << major;
        EXPECT_FALSE(program.delegate->border->missionControlOpen) << major;
        EXPECT_FALSE(program.delegate->windowManager->portraitPeeks().missionControlOpen) << major;
        EXPECT_FALSE(program.context->missionControlPresence().isOpen) << major;
    }
}

TEST(ChromeWiring, GlideRidersAppendTheBordersAfterTheStackChromesPerSpace) {
    const auto rider = [](WindowNumber window, const char* label) {
        HostGlide::Rider made;
        made.window = window;
        made.label = label;
        return made;
    };
    // Reduces the riders to their labels so that maps can be compared. A space with an empty list
    // would leave no entry, as entries arise only when a label is added.
    const auto labels = [](const AppDelegate::GlideRiders& riders) {
        std::map<SpaceId, std::vector<std::string>> out;
        for (const auto& [space, list] : riders)
            for (const auto& each : list) out[space].push_back(each.label);
        return out;
    };
    // Space 1 occurs in both maps, 2 only in the first and 3 only in the second. Space 1 must come
    // out as backdrop, scrollbar, border, and the other two unchanged.
    AppDelegate::GlideRiders chrome{{1, {rider(1, "backdrop"), rider(2, "scrollbar")}}, {2, {rider(3, "backdrop")}}};
    AppDelegate::GlideRiders ring{{1, {rider(4, "border")}}, {3, {rider(5, "border")}}};
    EXPECT_EQ(labels(AppDelegate::mergeGlideRiders(chrome, ring)),
              (std::map<SpaceId, std::vector<std::string>>{
                  {1, {"backdrop", "scrollbar", "border"}}, {2, {"backdrop"}}, {3, {"border"}}}));
    EXPECT_TRUE(AppDelegate::mergeGlideRiders({}, {}).empty());
}

}  // namespace
}  // namespace kestrune
