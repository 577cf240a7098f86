/*
 * Runs passes of updateFloatDim over a simulated Mac and reads back which floats carry scrims, the
 * scrims' panel states and the window order. The program is set up so that its first pass gives
 * float 21 a scrim; a test then changes the focus, the limelight or the bridge and looks at what
 * the next pass makes of it. Passes are throttled by the World's clock, so pass() moves time on
 * first, while refreshFloatDim works at once. Where hosting matters, sync() has to come before
 * pass(), because a scrim joins a float that is already in the float host.
 */
#include "tests/Kestrune/FloatingWindows/FloatHostFixture.hpp"

#include "Kestrune/FloatingWindows/FloatDimming.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"

#include <gtest/gtest.h>

// Scrims over the floats that stand in front of the limelight's dim sheet,
// hosted with their floats, and the limelight's focus candidates.

namespace kestrune {
namespace {

using FloatIds = std::set<WindowNumber>;

/// Display H's Desktop 1 with the editor's tiles 11 and 12 and the viewer's
/// float 21; the limelight dims H at intensity 0.5 and highlights nothing;
/// the viewer is frontmost with no focused window, so 21 stands in front of
/// the sheet.
struct DimFloatProgram : FloatHostProgram {
    // Prepares the state in which a pass finds something to scrim: the float, the dimming display
    // and the frontmost program without a focused window. No pass runs here, so a test can still
    // note the journal's size before the first scrim is made.
    DimFloatProgram() {
        canvas = canvasWith({11, 12, 21});
        run([&](WindowManager& wm) {
            // Index 2 is window 21, the third number given to canvasWith; highlight() relies on
            // the same index.
            canvas->windows[2]->setFloating(true);
            wm.collaborators.limelight = std::make_shared<LimelightController>(wm.context());
            // The callback keeps the window manager by reference, so the controller must not be
            // asked for candidates after the window manager is gone.
            wm.collaborators.limelight->focusCandidates = [&wm] { return wm.limelightFocusCandidates(); };
            wm.context().configStore().set("limelight.intensity", JSONValue(0.5));
            // Floats carry scrims only while the limelight dims with panels.
            wm.context().configStore().set("limelight.method", JSONValue("backdrop"));
            wm.collaborators.limelight->setEffectiveSelection({{hostDisplay}, {}, {}, false});
            // The fixture leaves the window manager unstarted, so the flag is set by hand instead
            // of running a launch.
            wm.startup.started = true;
            return true;
        });
        // No focused window: a focused float would not be hosted.
        world.activate(502);
        world.setFocusedWindow(502, std::nullopt);
    }
    /// One pass, past the throttle.
    void pass() {
        // A second pass within 0.05 s changes nothing; 0.06 s steps just over that.
        world.advance(0.06);
        run([](WindowManager& wm) {
            // A tick keeps what it has read, such as the current canvases. A new one for each pass
            // makes the pass see what the test has changed since.
            FloatPollTick tick(wm);
            wm.updateFloatDim(tick);
            return true;
        });
    }
    // Brings the float host up to date without moving the clock or touching scrims. Tests that
    // leave it out work with a float that is scrimmed but not hosted.
    void sync() {
        run([](WindowManager& wm) {
            FloatPollTick tick(wm);
            wm.syncFloatHost(tick);
            return true;
        });
    }
    // The keys are the floats' window numbers; the scrims' own numbers come from scrim().
    FloatIds scrimmed() {
        FloatIds out;
        for (const auto& [wid, scrim] : floats().floatDimOverlays) out.insert(wid);
        return out;
    }
    // Throws when the float has no scrim, so check scrimmed() first. The number belongs to the
    // present panel and has to be read before a step that takes the scrim down.
    WindowNumber scrim(WindowNumber forFloat = 21) {
        return run([&](WindowManager& wm) { return wm.floats.floatDimOverlays.at(forFloat)->windowNumber(); });
    }
    // Copies the state while on the lane, so the result is a snapshot: it stays valid when the
    // panel goes, but does not follow later changes. Empty when no panel has the number.
    std::optional<sim::PanelState> panel(WindowNumber number) {
        return onLane([&]() -> std::optional<sim::PanelState> {
            const sim::PanelState* state = world.panel(number);
            return state ? std::optional<sim::PanelState>(*state) : std::nullopt;
        });
    }
    /// The window numbers in the World's order, front first.
    std::vector<WindowNumber> order() {
        return onLane([&] {
            std::vector<WindowNumber> out;
            for (const auto& ref : world.windowsFrontToBack()) out.push_back(ref.window->id);
            return out;
        });
    }
    // Hands the change both the window manager and its controller, since some cases alter the
    // configuration and others the selection. It runs no pass; scrims follow at the next one.
    void setLimelight(const std::function<void(WindowManager&, LimelightController&)>& change) {
        run([&](WindowManager& wm) {
            change(wm, *wm.collaborators.limelight);
            return true;
        });
    }
    /// The limelight keeps 21 bright; 21 is raised back over the sheet, which
    /// the change ordered front.
    void highlight() {
        setLimelight([&](WindowManager& wm, LimelightController& l) {
            l.setEffectiveSelection({{hostDisplay}, {}, {21}, false});
            wm.context().axClient().raise(canvas->windows[2]->element);
        });
    }
    std::shared_ptr<Canvas> canvas;
};

// Index 0 is the front. A number that is not in the list gives order.size(), so a missing scrim
// yields size + 1 in the checks below and cannot pass for one directly above its float.
std::ptrdiff_t placeOf(const std::vector<WindowNumber>& order, WindowNumber id) {
    return std::find(order.begin(), order.end(), id) - order.begin();
}

TEST(FloatDimming, AFloatInFrontOfTheSheetGetsAScrimAtItsFrameAndTheDimLevelRightAboveIt) {
    DimFloatProgram program;
    // Taken before the pass, so that the search for the property call covers just what this pass
    // sent.
    const std::size_t first = program.journalSize();
    program.pass();
    ASSERT_EQ(program.scrimmed(), (FloatIds{21}));
    const WindowNumber scrim = program.scrim();
    const auto state = program.panel(scrim);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->visible);
    // The alpha follows the limelight's intensity: 0.92 × 0.5 = 0.46.
    EXPECT_DOUBLE_EQ(state->window.alpha, 0.92 * 0.5);
    EXPECT_EQ(state->window.frame, (Rect{100, 100, 600, 500})) << "the float's frame, top-left in the World";
    EXPECT_TRUE(state->ignoresMouse);
    EXPECT_TRUE(state->nonActivating);
    EXPECT_EQ(state->collection, FloatDimPanel::scrimCollection);
    EXPECT_EQ(state->window.layer, 0);
    bool excluded = false;
    // One and the same call must name both the property and this scrim's number; two calls that
    // each hold one of them do not count.
    for (const auto& call : program.calls("ws.setWindowProperty", first))
        excluded = excluded || (call.find("IgnoreForScreencaptureWindowSelection") != std::string::npos &&
                                call.find(std::to_string(scrim)) != std::string::npos);
    EXPECT_TRUE(excluded) << "kept out of the screenshot picker";
    const auto order = program.order();
    // With the front first, above means a smaller index: a scrim at 0 belongs to a float at 1.
    EXPECT_EQ(placeOf(order, scrim) + 1, placeOf(order, 21)) << "directly above its float";
    // Its view reaches the window server at the commit point, drawn at the float's size.
    program.world.advance(0.05);
    // Read again, because the earlier snapshot was copied before the content was committed.
    const auto drawn = program.panel(scrim);
    ASSERT_TRUE(drawn && drawn->content);
    // The size follows the content's own scale: at scale 2 the 600 by 500 float needs 1200 by 1000
    // pixels.
    EXPECT_EQ(drawn->content->pixelWidth, static_cast<int>(600 * drawn->content->scale));
    EXPECT_EQ(drawn->content->pixelHeight, static_cast<int>(500 * drawn->content->scale));
}

// Starts every case with a scrim on 21, applies one change and runs one more pass. An unreadable
// window list or focus leaves the scrim in place, whereas a definite reason, such as no intensity
// or no dimmed display, takes it down.
TEST(FloatDimming, WhichFloatsKeepTheirScrims) {
    struct Case {
        const char* what;
        std::function<void(DimFloatProgram&)> arrange;
        FloatIds scrimmed;
    };
    const std::vector<Case> cases{
        {"highlighted, with no focus and the global scope",
         [](DimFloatProgram& p) { p.highlight(); }, {21}},
        {"highlighted, with a focused window",
         [](DimFloatProgram& p) {
             // The sole difference from the case before: a highlighted float loses its scrim once
             // some window has the focus. The focus is set ahead of the highlight so that the
             // following pass sees both.
             p.world.setFocusedWindow(502, 21);
             p.highlight();
         },
         {}},
        {"intensity 0",
         [](DimFloatProgram& p) {
             p.setLimelight([](WindowManager& wm, LimelightController&) {
                 wm.context().configStore().set("limelight.intensity", JSONValue(0.0));
             });
         },
         {}},
        {"the display not dimmed",
         [](DimFloatProgram& p) {
             // An empty selection names no display, so there is no dim sheet for the float to
             // stand in front of.
             p.setLimelight([](WindowManager&, LimelightController& l) { l.setEffectiveSelection({}); });
         },
         {}},
        {"a send in flight", [](DimFloatProgram& p) { p.manager->desktops.isSendingWindow = true; }, {}},
        {"the window list unreadable",
         [](DimFloatProgram& p) { p.addFault(axFault("graphics.windowList", {}, "null")); }, {21}},
        {"a failed focus read", [](DimFloatProgram& p) { p.world.state().frontmost.reset(); }, {21}},
    };
    for (const Case& c : cases) {
        // Faults, focus and configuration outlast a pass, so each case gets a program of its own.
        DimFloatProgram program;
        program.pass();
        // Without this check an empty set at the end could also mean that there never was a scrim.
        ASSERT_EQ(program.scrimmed(), (FloatIds{21})) << c.what;
        c.arrange(program);
        program.pass();
        EXPECT_EQ(program.scrimmed(), c.scrimmed) << c.what;
    }
}

TEST(FloatDimming, TwoPassesCloseTogetherChangeNothingUnlessTheLimelightAsks) {
    DimFloatProgram program;
    program.pass();
    program.world.setFocusedWindow(502, 21);
    // Focused and highlighted, 21 should lose its scrim, as the table above shows. That it is
    // still there after the next call proves that the call was throttled.
    program.highlight();
    // Calls updateFloatDim directly, because pass() would move the clock beyond the throttle.
    program.run([](WindowManager& wm) {
        FloatPollTick tick(wm);
        wm.updateFloatDim(tick);
        return true;
    });
    EXPECT_EQ(program.scrimmed(), (FloatIds{21})) << "within 0.05 s";
    program.run([](WindowManager& wm) {
        wm.refreshFloatDim();
        return true;
    });
    EXPECT_TRUE(program.scrimmed().empty()) << "forced by the limelight";
}

// While the snooze picker shows, the poll takes the scrims down and a change
// of the limelight puts none back; after it closes the limelight's pass does.
TEST(FloatDimming, NoScrimWhileTheSnoozePickerShows) {
    DimFloatProgram program;
    program.pass();
    ASSERT_EQ(program.scrimmed(), (FloatIds{21}));
    program.run([](WindowManager& wm) {
        wm.snoozeSelectedWindow(11);
        wm.floatPollTick();
        // Cancels the work the tick leaves behind, so that no later poll steps in and the changes
        // that follow come from refreshFloatDim alone.
        wm.floats.floatPollWork->cancel();
        return true;
    });
    EXPECT_TRUE(program.scrimmed().empty());
    program.run([](WindowManager& wm) {
        wm.refreshFloatDim();
        return true;
    });
    EXPECT_TRUE(program.scrimmed().empty());
    // The picker activated the program and brought its windows forward: the
    // viewer is made frontmost again and 21 raised over the sheet.
    program.run([](WindowManager& wm) {
        wm.closeSnoozePicker();
        return true;
    });
    program.world.activate(502);
    program.world.setFocusedWindow(502, std::nullopt);
    program.run([&](WindowManager& wm) {
        wm.context().axClient().raise(program.canvas->windows[2]->element);
        wm.refreshFloatDim();
        return true;
    });
    EXPECT_EQ(program.scrimmed(), (FloatIds{21}));
}

TEST(FloatDimming, MissionControlOrdersScrimsOutWithoutTakingThemOffTheHost) {
    DimFloatProgram program;
    // The float is hosted first; the scrim made by the following pass then joins it in the host's
    // Space.
    program.sync();
    ASSERT_EQ(program.floats().floatHostState.confirmed, (FloatIds{21}));
    program.pass();
    const WindowNumber scrim = program.scrim();
    // This set holds the scrims' window numbers, not those of their floats.
    EXPECT_EQ(program.floats().floatHostScrimHosted, (FloatIds{scrim})) << "hosted with its float in the same pass";
    const auto order = program.order();
    EXPECT_EQ(placeOf(order, scrim) + 1, placeOf(order, 21));

    program.world.exposeAwake();
    // Gives Mission Control time to show, and carries the clock past the throttle as well.
    program.world.advance(1.0);
    const std::size_t first = program.journalSize();
    program.pass();
    EXPECT_TRUE(program.scrimmed().empty());
    // Counted from after the scrim was hosted, so a removal here could come only from taking it
    // down.
    EXPECT_EQ(program.bridged(bridgedClass::removeWindows, first), 0u) << "not taken off the float host";
}

TEST(FloatDimming, AScrimThatCannotBeHostedReleasesItsFloatOnce) {
    DimFloatProgram program;
    // Has to come before the fault: floats and scrims enter the host by the same bridged
    // operation, and a fault set earlier would keep the float itself out.
    program.sync();
    program.addFault(axFault("bridge.performSync", {{"class", std::string(bridgedClass::addWindowsAndRemove)}},
                             "refuse:silent"));
    program.pass();
    // The second pass meets the same refusal, yet the warning below is logged once, because the
    // float is already marked as blocked.
    program.pass();
    EXPECT_EQ(program.floats().floatHostScrimBlocked, (FloatIds{21}));
    EXPECT_EQ(program.lines("WARN  floatDim: scrim for 21 could not be hosted — releasing the float to dim under the sheet")
                  .size(),
              1u);
    // The pass only marks the float; it is the next sync that reads the mark and lets the float
    // go.
    program.sync();
    EXPECT_TRUE(program.floats().floatHostState.confirmed.empty()) << "the float leaves to dim under the sheet";
    EXPECT_EQ(program.floats().floatHostLastBlocked, (FloatIds{21}));
}

TEST(FloatDimming, FocusCandidatesAreTheShownDesktopsTilesThenFloats) {
    DimFloatProgram program;
    const auto [contexts, windows] = program.run([](WindowManager& wm) { return wm.limelightFocusCandidates(); });
    const LimelightFocus::Context here{hostDisplay, 1};
    EXPECT_EQ(contexts, (std::set<LimelightFocus::Context>{here}));
    // Each entry is the window's number, its program's pid and its context. The order matters as
    // well: tiles 11 and 12 precede float 21.
    EXPECT_EQ(windows, (std::vector<LimelightFocus::Window>{{11, 501, here}, {12, 501, here}, {21, 502, here}}));
    // Counted before the switch, so that asking for candidates on Desktop 2 shows up if it adds a
    // canvas to the model.
    const std::size_t canvases = program.manager->model.canvases.size();
    program.world.switchDesktop(2);
    program.run([](WindowManager& wm) { return wm.limelightFocusCandidates(); });
    EXPECT_EQ(program.manager->model.canvases.size(), canvases) << "no canvas made";
}

}  // namespace
}  // namespace kestrune
