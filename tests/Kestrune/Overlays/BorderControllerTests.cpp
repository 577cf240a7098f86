/*
 * Runs a BorderController in a simulated world and checks the ring panel it leaves on screen. A
 * test changes the world, the configuration or a hook, lets the controller react through update or
 * its move and raise calls, then reads back panels, stacking places or journal entries. The
 * controller is reached through now, which runs a closure on the lane and returns its result. The
 * update that makes a ring has to come before steps that move it, and a journal mark before the
 * calls it counts. Window frames start from the top left, panel frames from the bottom left;
 * ringAround converts.
 */
#include "tests/Kestrune/Overlays/BorderFixture.hpp"

#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"

#include <gtest/gtest.h>

// The focus border on the simulated Mac: which display rings the window,
// where the ring panel stands and in which order, what the settings change,
// and how the ring follows moves, Spaces, Mission Control and samples.

namespace kestrune {
namespace {

using B = BorderController;

// Display A covers x 0 to 1600 and B 1600 to 3200, so a 400 wide window at x 1400 has 200 on each,
// and at x 1500 has 100 on A and 300 on B. Enough of it must also show: at x -398 that is 2 x 300
// = 600 square points and there is no ring, at x -395 it is 5 x 300 = 1500 and there is one.
TEST(BorderController, TheWindowIsRingedOnTheDisplayHoldingMoreOfItOrNotAtAll) {
    struct Case {
        const char* what;
        Rect frame;
        // Empty when no ring may show.
        std::optional<std::string> display;
    };
    const Case cases[] = {
        {"equal parts: the earlier display", {1400, 100, 400, 300}, borderDisplayA},
        {"more on B", {1500, 100, 400, 300}, borderDisplayB},
        {"on no display: the first is chosen, and shows too little", {5000, 5000, 400, 300}, std::nullopt},
        {"parked almost off screen: 600 square points", {-398, 100, 400, 300}, std::nullopt},
        {"just enough: 1500 square points", {-395, 100, 400, 300}, borderDisplayA},
        {"not finite", {NAN, 100, 400, 300}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh program for each case, so no panel from an earlier one can be counted.
        BorderProgram p;
        // The frame is handed in with the focus. Window 4 itself stays at its scenario place, so
        // the result can only come from the frame given here.
        p.update(B::WindowFocus{4, p.element(4), c.frame});
        const auto shown = p.shown();
        if (!c.display) {
            EXPECT_TRUE(shown.empty()) << c.what;
            EXPECT_FALSE(p.visible(4)) << c.what;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown.front().first, *c.display) << c.what;
        // The ring is not cut at a display edge: for the first case it is {1397, 597, 406, 306},
        // which reaches 203 points past x 1600.
        EXPECT_EQ(p.ring(), ringAround(c.frame)) << c.what;
        EXPECT_TRUE(p.visible(4)) << c.what;
    }
}

TEST(BorderController, TheRingSitsAtLevelZeroDirectlyAboveTheFocusedWindowCutToItsClip) {
    BorderProgram p;
    // The first point lies only in window 4 and the second only in window 7, so 7 ends up in
    // front. Focusing 4 then moves the focus without raising it, which gives a focused window with
    // another one over it.
    p.world.click({110, 110});
    p.world.click({650, 400});
    p.focus(4);
    ASSERT_LT(p.place(7), p.place(4));
    p.update();
    const auto shown = p.shown();
    ASSERT_EQ(shown.size(), 1u);
    const WindowNumber ring = shown.front().second;
    EXPECT_EQ(p.ring(), ringAround({100, 100, 400, 300}));
    EXPECT_EQ(p.world.panel(ring)->window.layer, 0);
    // Places count from 0 at the front, so one less is one step nearer the viewer.
    EXPECT_EQ(p.place(ring), p.place(4) - 1) << "directly in front of the focused window";
    EXPECT_LT(p.place(7), p.place(ring)) << "the window stacked over it stays over its ring";
    EXPECT_TRUE(p.world.panel(ring)->ignoresMouse) << "clicks pass through";
    EXPECT_FALSE(p.world.panel(ring)->canBecomeKey);

    // A hosted window: its presented frame, cut to the host's clip.
    p.now([](B& b) {
        // The hook's frame takes the place of the window's own {100, 100, 400, 300}; the second
        // rectangle is the clip, which ends at x 300.
        b.presentationForWindow = [](WindowNumber) {
            return std::optional<BorderPresentation>(BorderPresentation{{120, 110, 400, 300}, {0, 0, 300, 1000}, {}});
        };
        return true;
    });
    p.update();
    // Uncut, the ring would run from x 117 to 523. The clip leaves 300 - 117 = 183 of its width,
    // and the full height of 300 + 2 x 3 stays.
    EXPECT_EQ(p.ring(), (Rect{117, 1000 - 110 - 300 - 3, 183, 306}));
}

TEST(BorderController, SettingsChooseTheStyleAndTheSwitch) {
    {
        // With nothing but the switch configured, the style falls back to width 3, radius 10 and
        // the system blue.
        BorderProgram p;
        p.update();
        EXPECT_EQ(p.now([](B& b) { return b.styleWidth; }), 3);
        EXPECT_EQ(p.now([](B& b) { return b.styleRadius; }), 10);
        EXPECT_EQ(p.now([](B& b) { return b.styleColor; }), AccentColor::systemBlue);
        EXPECT_EQ(p.now([](B& b) { return b.panels.at(borderDisplayA)->ring().shape().lineWidth; }), 3);
    }
    {
        BorderProgram p("[border]\nenabled = true\ncolor = \"#FF0000\"\ncorner-radius = 6\n");
        p.onLane([&] {
            p.context->configStore().config.border->width = 25;
            return true;
        });
        p.update();
        // Window 4 flips to y 1000 - 100 - 300 = 600, so a width of 25 gives the panel {75, 575,
        // 450, 350}.
        EXPECT_EQ(p.ring(), ringAround({100, 100, 400, 300}, 25)) << "the border itself does not clamp";
        const BorderShape shape = p.now([](B& b) { return b.panels.at(borderDisplayA)->ring().shape(); });
        EXPECT_EQ(shape.stroke, (SRGBColor{1, 0, 0, 1}));
        EXPECT_EQ(shape.cornerSize, 6);
        EXPECT_EQ(shape.lineWidth, 25);
    }
    // The border is off unless it is switched on: a configuration without a border section acts
    // like one that disables it.
    for (const char* config : {"", "[border]\nenabled = false\n"}) {
        BorderProgram p(config);
        p.update();
        EXPECT_TRUE(p.shown().empty()) << config;
    }
}

// A panel belongs to the Space it was made on. Passing through a full-screen Space only hides it,
// while an update on another Desktop replaces it, which the window numbers tell apart.
TEST(BorderController, ASpaceThatIsNoUserSpaceHidesTheRingAndANewDesktopGetsAFreshPanel) {
    BorderProgram p;
    p.update();
    const WindowNumber first = p.shown().at(0).second;
    p.world.switchDesktop(5);
    // Window 4 lives on Desktop 1, so the focus is passed with its frame; what changes from step
    // to step is the Space in front.
    p.update(B::WindowFocus{4, p.element(4), Rect{100, 100, 400, 300}});
    EXPECT_TRUE(p.shown().empty()) << "a full-screen Space";
    EXPECT_FALSE(p.visible(4));
    p.world.switchDesktop(1);
    p.update(B::WindowFocus{4, p.element(4), Rect{100, 100, 400, 300}});
    ASSERT_EQ(p.shown().size(), 1u) << "back on a user Space";
    EXPECT_EQ(p.shown().at(0).second, first) << "the same Space keeps its panel";

    p.world.switchDesktop(2);
    p.update(B::WindowFocus{4, p.element(4), Rect{100, 100, 400, 300}});
    const auto onTwo = p.shown();
    ASSERT_EQ(onTwo.size(), 1u);
    EXPECT_NE(onTwo.at(0).second, first) << "a fresh panel for another Desktop";
    EXPECT_EQ(p.world.panel(first), nullptr) << "the old one went";
    // The recorded Space must change along with the panel, or the next update would judge the new
    // panel by the old Desktop.
    EXPECT_EQ(p.now([](B& b) { return b.panelSpaceID.at(borderDisplayA); }), 2u);
}

TEST(BorderController, MovesOfTheTrackedWindowFollowWithoutRereadingAndOthersChangeNothing) {
    BorderProgram p;
    p.update();
    const auto before = p.ring();
    p.now([](B& b) {
        // Both ways of moving the ring have to check the window number, since window 4 is the
        // tracked one.
        b.moveRing(7, {500, 500, 100, 100});
        b.trackMove(7, {500, 500, 100, 100});
        return true;
    });
    EXPECT_EQ(p.ring(), before) << "another window";

    // Taken after the first update, whose own reads would otherwise be counted against the move.
    const std::size_t mark = p.journalSize();
    p.now([](B& b) {
        b.trackMove(4, {200, 120, 500, 320});
        return true;
    });
    EXPECT_EQ(p.ring(), ringAround({200, 120, 500, 320}));
    for (const char* read : {"ax.copyAttribute", "ax.copyMultipleAttributes", "ws.managedDisplayGetCurrentSpace",
                             "ws.spaceGetType"})
        EXPECT_TRUE(p.calls(read, mark).empty()) << read << ": a move inside the display reads nothing";

    // Onto the other display: a full update, which re-reads the focus (4 still at its own frame).
    p.now([](B& b) {
        // At x 1700 the frame lies wholly on B, so the move cannot be handled by shifting A's
        // panel.
        b.trackMove(4, {1700, 120, 500, 320});
        return true;
    });
    EXPECT_EQ(p.ring(), ringAround({100, 100, 400, 300}));
    EXPECT_EQ(p.shown().at(0).first, borderDisplayA);

    p.now([](B& b) {
        b.moveRing(4, {150, 100, 400, 300});
        return true;
    });
    EXPECT_EQ(p.ring(), ringAround({150, 100, 400, 300}));
}

// A move notification is dropped when suppressesMoveEcho answers true for the window; otherwise
// the ring goes to the window's new frame.
TEST(BorderController, MoveNotificationsFollowTheWindowUnlessTheyAreTheProgramsOwnEcho) {
    BorderProgram p;
    bool echo = true;
    p.now([&](B& b) {
        // The hook captures echo by reference, so changing the variable later changes its answer
        // without setting the hook again.
        b.suppressesMoveEcho = [&](WindowNumber) { return echo; };
        return true;
    });
    p.update();
    p.world.selfMove(4, {140, 100, 400, 300});
    // An empty job on the lane gives the notification its turn before the ring is read.
    p.onLane([] { return true; });
    // The window now stands at x 140 and the ring still at 100: a suppressed move is dropped, not
    // put off.
    EXPECT_EQ(p.ring(), ringAround({100, 100, 400, 300})) << "the program's own echo";
    echo = false;
    p.world.selfMove(4, {160, 100, 400, 300});
    p.onLane([] { return true; });
    EXPECT_EQ(p.ring(), ringAround({160, 100, 400, 300}));

    // A window of unknown number: ringed, ordered front, and nothing subscribed.
    p.update(B::WindowFocus{std::nullopt, p.element(7), std::nullopt});
    const auto shown = p.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(p.place(shown.at(0).second), 0);
    // An empty tracked number is what keeps the later move of window 4 from reaching the ring.
    EXPECT_FALSE(p.now([](B& b) { return b.trackedWID; }));
    p.world.selfMove(4, {180, 100, 400, 300});
    p.onLane([] { return true; });
    EXPECT_EQ(p.ring(), ringAround({300, 150, 400, 300})) << "4 is no longer followed";
}

TEST(BorderController, HidingConfigurationAndMissionControlShowOrHideTheRing) {
    BorderProgram p;
    p.update();
    p.now([](B& b) {
        b.hideAll();
        return true;
    });
    EXPECT_TRUE(p.shown().empty());
    for (WindowNumber window : {4, 7, 9}) EXPECT_FALSE(p.visible(window));

    p.set("border.enabled", JSONValue(false));
    p.update();
    p.now([](B& b) {
        b.applyConfiguration();
        return true;
    });
    EXPECT_TRUE(p.shown().empty());
    // The hide, the update and the applied configuration together interrupt the corner radii just
    // once.
    EXPECT_EQ(p.now([](B& b) { return b.cornerRadii.interruptions; }), 1u);
    int active = 0;
    p.now([&](B& b) {
        // Set only after the switch-off, so the count covers the switch-on alone.
        b.onActiveChanged = [&] { ++active; };
        return true;
    });
    p.set("border.enabled", JSONValue(true));
    p.now([](B& b) {
        b.applyConfiguration();
        return true;
    });
    EXPECT_TRUE(p.visible(4)) << "switched on: the ring shows at once";
    EXPECT_EQ(active, 1);

    p.now([](B& b) {
        // Hiding clears only what shows now. The flag is what makes the update below leave the
        // ring hidden, so it must be set as well.
        b.missionControlOpen = true;
        b.hideAll();
        return true;
    });
    p.update();
    EXPECT_TRUE(p.shown().empty()) << "no ring while Mission Control shows";
    p.now([](B& b) {
        // The flag has to be cleared before the update, which would otherwise still show nothing.
        b.missionControlOpen = false;
        b.update(B::reread);
        return true;
    });
    EXPECT_TRUE(p.visible(4));
    // With no focused window there is nothing to ring, even though the border is on.
    p.update(B::nilFocus);
    EXPECT_TRUE(p.shown().empty());
}

TEST(BorderController, AnUpdatePushesItsWatchdogLabelWhileLabellingIsOn) {
    BorderProgram p;
    std::vector<std::string> seen;
    p.now([&](B& b) {
        p.context->benchSwitches().set(BenchSwitch::benchlog, true);
        // The hook runs in the middle of an update, while the label is still pushed; a snapshot
        // taken after the update could miss it. The empty result offers no presentation.
        b.presentationForWindow = [&](WindowNumber) {
            seen = p.context->operationLabels().snapshot();
            return std::optional<BorderPresentation>{};
        };
        return true;
    });
    p.update();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "border refresh"), seen.end());
}

// The border's scenario with window 4's corners rounded at 12 points and
// screen capture granted, so the corner sampler measures it.
std::string sampledBorderScenario() {
    std::string scenario = borderScenario;
    const std::string four = R"("frame": [100, 100, 400, 300], "spaces": [1])";
    // The searched text must match the fixture's scenario to the letter: if it is not found,
    // replace gets a position past the end and throws std::out_of_range.
    scenario.replace(scenario.find(four), four.size(), four + R"(, "cornerRadius": 12)");
    const std::string trust = R"("accessibility": ["org.kestrune.Kestrune"])";
    scenario.replace(scenario.find(trust), trust.size(), trust + R"(, "screenCapture": ["org.kestrune.Kestrune"])");
    return scenario;
}

TEST(BorderController, ACornerSampleRedrawsTheRingedWindowInPlaceAndIsIgnoredOnceFocusMoved) {
    BorderProgram p("[border]\nenabled = true\n", sampledBorderScenario());
    // Window 7's corner cannot be had: it keeps the configured radius.
    p.addFault(axFault("capture.region", {{"window", "7"}}, "error:-3805"));
    std::optional<double> before;
    // Update and reading share one job, so the sample cannot land between them and the configured
    // radius is still seen.
    p.now([&](B& b) {
        b.update(B::reread);
        before = b.panels.at(borderDisplayA)->ring().shape().cornerSize;
        return true;
    });
    EXPECT_EQ(before, 10) << "the configured radius until the sample lands";
    const Rect drawnAt = *p.now([](B& b) { return b.panels.at(borderDisplayA)->ring().lastWindowRect; });
    // The fit measures a 12-point corner drawn at scale 2 within its 0.1 step.
    EXPECT_NEAR(p.now([](B& b) { return b.panels.at(borderDisplayA)->ring().shape().cornerSize; }), 12, 0.1);
    // Only the corner changes when the sample arrives; the rectangle drawn stays the same.
    EXPECT_EQ(p.now([](B& b) { return *b.panels.at(borderDisplayA)->ring().lastWindowRect; }), drawnAt);
    EXPECT_NEAR(p.now([](B& b) { return b.styleRadius; }), 12, 0.1);

    // Focus moves on before window 4's new sample lands.
    const AXElement seven = p.element(7);
    p.now([&](B& b) {
        // Dropping the cached radius makes the next update sample window 4 again. The focus moves
        // to 7 within the same job, so that sample arrives when 4 is no longer ringed.
        b.cornerRadii.forget(4);
        b.update(B::reread);
        b.update(B::WindowFocus{7, seven, std::nullopt});
        return true;
    });
    EXPECT_EQ(p.now([](B& b) { return b.styleRadius; }), 10);
    EXPECT_EQ(p.now([](B& b) { return b.panels.at(borderDisplayA)->ring().shape().cornerSize; }), 10)
        << "a sample for a window no longer ringed";
    // The late sample is not drawn, but it is still kept for window 4.
    EXPECT_TRUE(p.now([](B& b) { return b.cornerRadii.cachedRadius(4).has_value(); }));
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

TEST(BorderPanel, IsMadeInOrderAndHandsOnlyWhatChanged) {
    BorderProgram p;
    const std::size_t mark = p.journalSize();
    p.update();
    const auto made = p.calls("panel.create", mark);
    ASSERT_EQ(made.size(), 1u);
    for (const char* option : {"nonActivating=true", "opaque=false", "shadow=false", "ignoresMouse=true",
                               "collection=72"})
        EXPECT_NE(made.front().find(option), std::string::npos) << option << " in " << made.front();
    // Collects the attribute calls in journal order, one entry for each name found, so the indexes
    // below stand for the order in which the panel was set up.
    std::vector<std::string> attributes;
    for (const std::string& set : p.calls("panel.set", mark))
        for (const char* name : {"shadow", "animationBehavior", "ignoresMouse", "level", "collection"})
            if (set.find(name) != std::string::npos) attributes.push_back(set);
    // Stops the test here if there are too few entries, since index 5 is read below.
    ASSERT_GE(attributes.size(), 6u);
    for (std::size_t i = 0; const char* name : {"shadow", "animationBehavior", "ignoresMouse", "level", "collection"})
        EXPECT_NE(attributes[i++].find(name), std::string::npos) << name << " in its place";
    EXPECT_NE(attributes[5].find("level"), std::string::npos) << "then lowered to the normal level";
    EXPECT_FALSE(p.calls("ws.setWindowProperty", mark).empty())
        << "kept out of the screenshot picker";
    EXPECT_FALSE(p.now([](B& b) { return b.panels.at(borderDisplayA)->canBecomeKeyWindow(); }));
    EXPECT_FALSE(p.now([](B& b) { return b.panels.at(borderDisplayA)->canBecomeMainWindow(); }));
    EXPECT_FALSE(p.calls("panel.setContent", mark).empty()) << "the first ring is handed whole";

    // The same ring elsewhere: the panel moves, nothing is handed; a new size hands a new surface.
    const std::size_t moved = p.journalSize();
    // Only the origin differs from the first placement, so the picture already handed over still
    // fits.
    p.now([](B& b) {
        b.trackMove(4, {150, 130, 400, 300});
        return true;
    });
    EXPECT_EQ(p.ring(), ringAround({150, 130, 400, 300}));
    EXPECT_TRUE(p.calls("panel.setContent", moved).empty());
    const std::size_t resized = p.journalSize();
    const auto layer = p.now([](B& b) { return b.panels.at(borderDisplayA)->ring().layerChanges(); });
    p.now([](B& b) {
        b.trackMove(4, {150, 130, 400, 300});
        return true;
    });
    EXPECT_EQ(p.now([](B& b) { return b.panels.at(borderDisplayA)->ring().layerChanges(); }), layer)
        << "an identical placement touches neither the layer nor the panel";
    EXPECT_TRUE(p.calls("panel.setFrame", resized).empty());
    p.now([](B& b) {
        b.trackMove(4, {150, 130, 500, 300});
        return true;
    });
    // Counted from before the repeated placement, so the single call belongs to the change of
    // width from 400 to 500.
    EXPECT_EQ(p.calls("panel.setContent", resized).size(), 1u);
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Window 7 is raised first and the ring ordered between it and window 4. The click on 4 then
// brings that window over both, and reporting its raise must put the ring in front again.
TEST(BorderController, ARaiseAfterTheRingWasOrderedPutsTheRingBackDirectlyAboveTheWindow) {
    BorderProgram p;
    p.world.click({650, 400});
    p.focus(4);
    p.update();
    const WindowNumber ring = p.shown().at(0).second;
    p.world.click({110, 110});
    ASSERT_GT(p.place(ring), p.place(4)) << "the raise buried the ring";
    p.now([](B& b) {
        // The raise of another window is reported too, and the ring must still end up against
        // window 4.
        b.windowRaised(7);
        b.windowRaised(4);
        return true;
    });
    EXPECT_EQ(p.place(ring), p.place(4) - 1);
}

}  // namespace
}  // namespace kestrune
