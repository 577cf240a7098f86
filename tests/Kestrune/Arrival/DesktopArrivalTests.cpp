/*
 * Runs a started window manager in a simulated world, changes the Desktop and checks what it arms,
 * which number it shows and which window gets the focus. Each test changes the Desktop through the
 * world or the manager, advances the simulated clock, then reads log lines, the manager's state or
 * the overlay. The length of an advance is part of the check: advance(0) stops once an arrival is
 * armed, while half a second also lets the refresh settle it. State is planted before the change
 * it is meant to influence, and now() is used where the clock must stand still.
 */
#include "tests/Kestrune/Startup/StartupFixture.hpp"
#include "tests/Kestrune/Snooze/PlantedSnooze.hpp"

#include "Kestrune/Scratchpad/Scratchpad.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// Model keys use this whole string, while the expected log lines carry just the part before the
// hyphen.
constexpr const char* arrivalDisplayA = "AAAAAAAA-1111";

// Display A shows Desktop 1 (numbers: 1 and 5 on A are 1 and 2, 2 and 4 on B are 3 and 4).
// A sketch waits on Desktop 5.
constexpr const char* viewerWindows =
    R"({ "id": 41, "element": 1, "title": "photo", "frame": [1700, 60, 700, 600], "spaces": [4] },
       { "id": 42, "element": 2, "title": "sketch", "frame": [300, 100, 500, 400], "spaces": [5] })";

// A started manager on the two displays, with its own overlay.
struct Arrival {
    // The overlay controller is put in place before startNow, so the manager has it from its first
    // Desktop change on, and the test keeps a second reference to read it. Running until idle
    // afterwards uses up the startup work, so what a test sees later comes from its own steps.
    explicit Arrival(const std::string& config = "") : program(true, config, viewerWindows) {
        program.run([&](WindowManager& wm) {
            auto controller = std::make_shared<DesktopSwitchOverlayController>(wm.context());
            wm.collaborators.desktopSwitchOverlay = controller;
            overlay = controller;
            return true;
        });
        program.startNow();
        program.world.runUntilIdle();
    }
    template <class F>
    auto run(F f) {
        return program.run(f);
    }
    bool logged(std::string_view text) const { return program.logged(text); }
    /// The number the card shows last; none before the first show.
    std::optional<std::int64_t> shownNumber() const {
        return overlay->shown() ? std::optional(overlay->shown()->number) : std::nullopt;
    }
    /// Read from the World as it stands, without running it.
    bool panelShown() const {
        // The controller has no panel until one is made, which counts as not shown. After that the
        // visible flag is taken from the world's entry with the same id, so a fade is seen when it
        // has really ended there. A panel the world does not list counts as hidden too.
        if (!overlay->panel()) return false;
        for (const auto& [number, panel] : program.world.state().panels)
            if (panel.id == overlay->panel()->id()) return panel.visible;
        return false;
    }

    // Must stay a member built before the constructor body runs, because the body fills in the
    // overlay through it.
    StartupProgram program;
    std::shared_ptr<DesktopSwitchOverlayController> overlay;
};

// One native change has to leave two traces: the focused window stored under the Desktop left, and
// an arrival armed for the Desktop reached.
TEST(DesktopArrival, ANativeChangeRemembersTheLeftFocusAndArmsAnArrival) {
    Arrival arrival;
    // The last tiled window is noted first, because the index of 99 set next is expected to be
    // clamped to it.
    const WindowNumber focusedOnOne = arrival.run([](WindowManager& wm) {
        const auto canvas = wm.model.canvases.at(SpaceKey{arrivalDisplayA, 1});
        return canvas->tiledWindows().back()->windowID;
    });
    arrival.run([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{arrivalDisplayA, 1})->focusedIndex = 99;  // beyond the strip: the last one counts
        return true;
    });
    // advance(0) runs what is due now without moving the clock. The armed arrival can still be
    // read here; a longer advance would let the refresh settle and clear it.
    arrival.program.world.switchDesktop(5);
    arrival.program.world.advance(0);

    EXPECT_TRUE(arrival.logged("native space arrival → arm focus space=5 on AAAAAAAA"));
    arrival.run([&](WindowManager& wm) {
        EXPECT_EQ(wm.desktops.departedFocus.at(SpaceKey{arrivalDisplayA, 1}), focusedOnOne);
        EXPECT_EQ(wm.desktops.lastArrivalSpace.at(arrivalDisplayA), 5u);
        // The native flag tells a change seen in the world from one the program armed itself.
        EXPECT_TRUE(wm.desktops.pendingArrivalFocus && wm.desktops.pendingArrivalFocus->native);
        return true;
    });
    // Desktop 5 is the second Desktop of display A, so the card shows 2 and not the id. A
    // generation of 1 means this was the first show, so startup itself showed nothing.
    EXPECT_EQ(arrival.shownNumber(), 2);
    EXPECT_EQ(arrival.overlay->generation(), 1u);
}

// Both passes raise window 42 and then arrive on its Desktop; a key press in between is the sole
// difference. Without it the raised window keeps the focus and no arrival is armed. With it the
// raise no longer counts and the arrival is handled like any other native one.
TEST(DesktopArrival, AnExplicitFocusStandsUnlessTheUserActedSinceItsRaise) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed after the raise" : "no input");
        Arrival arrival;
        arrival.program.now([](WindowManager& wm) {
            // Window 42 is planted on a canvas for Desktop 5 by hand, so the manager's model
            // places the raised window on the Desktop about to be reached.
            auto canvas = std::make_shared<Canvas>(SpaceKey{arrivalDisplayA, 5});
            const auto viewer = wm.context().host().workspace().application(viewerPid);
            canvas->windows.push_back(ManagedWindow::create(*viewer, AXElement{viewerPid, 2, 0}, 42, "sketch", 500));
            wm.model.canvases[canvas->key] = canvas;
            // The pin generation is advanced first and then copied into the intent, so the intent
            // belongs to the newest pin.
            wm.focus.focusPinGeneration += 1;
            FocusRaiseIntent intent;
            intent.windowID = 42;
            intent.pid = viewerPid;
            intent.generation = wm.focus.focusPinGeneration;
            intent.raisedAt = wm.context().host().processInfo().uptime();
            wm.focus.focusRaiseIntent = intent;
        });
        // Puts the key press 0.2 seconds after raisedAt, so it clearly counts as later input.
        arrival.program.world.advance(0.2);
        if (typed) {
            arrival.program.world.keyDown(0);
            arrival.program.world.keyUp(0);
        }
        arrival.program.world.switchDesktop(5);
        arrival.program.world.advance(0);

        EXPECT_EQ(arrival.logged("space arrival → keep explicit focus wid=42 target=5"), !typed);
        EXPECT_EQ(arrival.logged("native space arrival → arm focus space=5"), typed);
        arrival.run([&](WindowManager& wm) {
            // The active Desktop follows the change in both passes; the key press decides just the
            // focus.
            EXPECT_EQ(wm.model.activeDesktopKey, (SpaceKey{arrivalDisplayA, 5}));
            EXPECT_EQ(wm.desktops.pendingArrivalFocus.has_value(), typed);
            return true;
        });
    }
}

TEST(DesktopArrival, AnArrivalArmedByTheProgramIsLeftAlone) {
    Arrival arrival;
    arrival.program.now([](WindowManager& wm) {
        const double now = wm.context().host().processInfo().uptime();
        // The fifth field is the native flag, false here, and the time is two seconds ahead so the
        // arrival is still live at the change. The flag serves as the marker below: had the native
        // change armed its own arrival over this one, it would read true.
        wm.desktops.pendingArrivalFocus = ArrivalFocus{arrivalDisplayA, 5, std::nullopt, now + 2.0, false, std::nullopt};
    });
    arrival.program.world.switchDesktop(5);
    arrival.program.world.advance(0);
    EXPECT_FALSE(arrival.logged("native space arrival"));
    arrival.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.desktops.pendingArrivalFocus->native);
        return true;
    });
}

// The generation counts shows and fades together: 1 for Desktop 5, 2 for Desktop 4, 3 for the fade
// that the full-screen space causes.
TEST(DesktopArrival, AFullScreenSpaceIsSkippedAndFadesTheNumberOutOnce) {
    Arrival arrival;
    const SpaceId fullScreen = arrival.program.world.addFullscreenSpace(0);
    arrival.program.world.switchDesktop(5);
    arrival.program.world.advance(0.1);
    ASSERT_EQ(arrival.shownNumber(), 2);

    // A change on the other display leaves A's number as it is.
    arrival.program.world.switchDesktop(4);
    // Desktop 4 is on display B but numbered across both displays, so the card shows 4 as a new
    // show.
    arrival.program.world.advance(0.1);
    EXPECT_EQ(arrival.shownNumber(), 4);
    EXPECT_EQ(arrival.overlay->generation(), 2u);

    arrival.program.world.switchDesktop(fullScreen);
    arrival.program.world.advance(0);
    EXPECT_TRUE(arrival.logged("native space arrival → skip non-user space=" + std::to_string(fullScreen) +
                               " on AAAAAAAA"));
    // The fade has begun, which raises the generation at once, yet the panel is still visible
    // until the fade ends.
    EXPECT_EQ(arrival.overlay->generation(), 3u);
    EXPECT_TRUE(arrival.panelShown());
    // The two advances bracket the end of the fade: still visible at 0.44 seconds, gone at 0.46.
    arrival.program.world.advance(0.44);
    EXPECT_TRUE(arrival.panelShown());
    arrival.program.world.advance(0.02);
    EXPECT_FALSE(arrival.panelShown());
    arrival.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.desktops.pendingArrivalFocus.has_value());
        return true;
    });

    // Already faded for this display: another non-user change fades nothing more.
    arrival.program.world.switchDesktop(4);
    arrival.program.world.advance(1);
    // A further show or fade would have raised the generation to 4.
    EXPECT_EQ(arrival.overlay->generation(), 3u);
}

TEST(DesktopArrival, TheOverlayStaysOffWhenTheSettingIsExplicitlyFalse) {
    Arrival arrival("[desktops]\nswitch-overlay = false\n");
    arrival.program.world.switchDesktop(5);
    arrival.program.world.advance(1);
    // The first test passes no config and does get a number, so leaving the key out keeps the card
    // on; it takes a written false to stop it.
    EXPECT_FALSE(arrival.shownNumber());
}

TEST(DesktopArrival, ADesktopPassedThroughWithinHalfASecondIsNotRecordedAsVisited) {
    Arrival arrival;
    // Read without letting the clock run.
    const auto visits = [&] {
        std::vector<std::uint64_t> stack;
        arrival.program.now([&](WindowManager& wm) { stack = wm.desktops.spaceVisits.stack(); });
        return stack;
    };
    // A full-screen space serves as the third stop, which also shows that such a space is recorded
    // as a visit although it gets no arrival focus.
    const SpaceId third = arrival.program.world.addFullscreenSpace(0);
    const auto before = visits();
    arrival.program.world.switchDesktop(5);
    arrival.program.world.advance(0.3);
    arrival.program.world.switchDesktop(third);
    // The half second counts from the latest change. By now 0.79 seconds have passed since Desktop
    // 5 was reached, but just 0.49 since the third space, so the stack is unchanged.
    arrival.program.world.advance(0.49);
    EXPECT_EQ(visits(), before);
    // At 0.51 seconds the third space is recorded and stands at the front, newest first. Desktop 5
    // was left after 0.3 seconds, so its own visit must have been dropped and not merely delayed.
    arrival.program.world.advance(0.02);
    const auto after = visits();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), third);
    EXPECT_EQ(std::count(after.begin(), after.end(), 5u), 0);
}

// With tiling paused, a Desktop change hands back the windows noted as pending and does none of
// the usual arrival work.
TEST(DesktopArrival, WithTilingOffOnlyOwedWindowsAreReturnedAndCounted) {
    struct Row {
        const char* name;
        std::vector<WindowNumber> owed;
        // No value means that no hand-back line may be logged at all.
        std::optional<std::string> line;
    };
    const Row rows[] = {
        {"nothing owed", {}, std::nullopt},
        {"two back and one gone unconfirmed", {11, 12, 99},
         "tiling: off — returned 3 window(s) on-screen on arrival (1 unconfirmed)"},
        {"all back", {11, 12}, "tiling: off — returned 2 window(s) on-screen on arrival"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Arrival arrival;
        arrival.run([&](WindowManager& wm) {
            // Set before the switch, since the manager chooses between hand-back and normal
            // arrival when the change comes in.
            wm.tileHosting.tilingPaused = true;
            // A window whose element no longer answers cannot be confirmed.
            auto canvas = wm.model.canvases.at(SpaceKey{arrivalDisplayA, 1});
            const auto viewer = wm.context().host().workspace().application(viewerPid);
            // Window 99 joins the canvas in each row but is owed in just one. There the count is 3
            // returned, of which 1 is unconfirmed: 11 and 12 answer, 99 does not.
            canvas->windows.push_back(ManagedWindow::create(*viewer, AXElement{viewerPid, 99, 0}, 99, "gone", 500));
            // Owed windows stand outside every display; one inside is not counted.
            for (const auto& window : canvas->windows)
                if (std::count(row.owed.begin(), row.owed.end(), window->windowID)) {
                    wm.tileHosting.pausedHandBackPending.insert(window);
                    // The x position of 5000 lies beyond both displays, so the window has to be
                    // moved to come back. Window 99 is left out because its element has nothing to
                    // move.
                    if (window->windowID != 99) wm.context().axClient().setPosition(window->element, Point{5000, 60});
                }
            return true;
        });
        // Marks the end of the step list, so the startup's own publishing and refreshing are not
        // counted below.
        const std::size_t first = arrival.program.steps.size();
        arrival.program.world.switchDesktop(4);
        arrival.program.world.advance(1);

        if (row.line) {
            EXPECT_TRUE(arrival.logged(*row.line));
            // The line for a full return is also the beginning of the unconfirmed one, so finding
            // it does not prove that all windows were confirmed. The ending has to be ruled out
            // separately.
            if (row.line->find("unconfirmed") == std::string::npos) {
                EXPECT_FALSE(arrival.logged("unconfirmed)"));
            }
        } else {
            EXPECT_FALSE(arrival.logged("tiling: off"));
        }
        // The menu bar is published once for the change, but no refresh follows, no number is
        // shown and no arrival is armed.
        EXPECT_EQ(arrival.program.stepsStarting("publishMenuBarState", first).size(), 1u);
        EXPECT_TRUE(arrival.program.stepsStarting("refresh ", first).empty());
        EXPECT_FALSE(arrival.shownNumber());
        EXPECT_FALSE(arrival.logged("native space arrival"));
    }
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// The refresh after a native change settles the arrival it armed.
TEST(ArrivalFocus, FocusLeftOnTheDesktopLeftMovesToTheArrivedDesktopsWindow) {
    Arrival arrival;
    // The editor's window 11 is focused before the change, so the focus is still on the Desktop
    // left when the refresh settles the arrival. Window 42 is the one window waiting on Desktop 5
    // and must take over both the focus and the flow anchor.
    arrival.program.world.activate(editorPid);
    arrival.program.world.setFocusedWindow(editorPid, 11);
    arrival.program.world.advance(0.1);
    arrival.program.world.switchDesktop(5);
    arrival.program.world.advance(0.5);

    EXPECT_TRUE(arrival.logged("desktop arrival → focus last-active wid=42 on AAAAAAAA: 'sketch'"));
    EXPECT_TRUE(arrival.logged("desktop arrival offset: have="));
    arrival.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.desktops.pendingArrivalFocus.has_value());
        EXPECT_EQ(wm.flowAnchorID(), std::optional<WindowNumber>(42));
        return true;
    });
}

TEST(ArrivalFocus, AnEmptyDesktopReachedNativelyFocusesNothing) {
    // Started without the viewer's windows, so there is nothing on Desktop 5 to focus. The arrival
    // is still armed, and the refresh then clears it without logging a focus.
    StartupProgram program;
    program.startNow();
    program.world.advance(2);
    program.world.switchDesktop(5);
    program.world.advance(0.5);
    EXPECT_TRUE(program.logged("native space arrival → arm focus space=5"));
    EXPECT_FALSE(program.logged("desktop arrival →"));
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.desktops.pendingArrivalFocus.has_value());
        return true;
    });
}

TEST(ArrivalFocus, AnArrivalWaitsWhileAWindowIsBeingSentAndLapsesAfterTwoSeconds) {
    Arrival arrival;
    arrival.program.world.switchDesktop(5);
    arrival.program.world.advance(0);
    // Set straight after arming and before the clock moves, so the refresh already finds a send in
    // progress and cannot settle the arrival.
    arrival.program.now([](WindowManager& wm) { wm.desktops.isSendingWindow = true; });
    arrival.program.world.advance(0.5);
    arrival.program.now([](WindowManager& wm) {
        // The outcome is idle both while waiting and after lapsing. Whether the pending arrival is
        // still there is what tells the two apart.
        EXPECT_EQ(wm.handleDesktopArrival(), WindowManager::ArrivalOutcome::idle);
        EXPECT_TRUE(wm.desktops.pendingArrivalFocus.has_value());
    });
    // Together with the earlier half second this makes 2.1 seconds since arming, just past the
    // limit. Ending the send now must not revive the arrival; the next call drops it without
    // focusing anything.
    arrival.program.world.advance(1.6);
    EXPECT_FALSE(arrival.logged("desktop arrival →"));
    arrival.program.now([](WindowManager& wm) {
        wm.desktops.isSendingWindow = false;
        EXPECT_EQ(wm.handleDesktopArrival(), WindowManager::ArrivalOutcome::idle);
        EXPECT_FALSE(wm.desktops.pendingArrivalFocus.has_value());
    });
}


// A switch the program makes to an empty Desktop hands the keyboard to the
// Finder every Mac runs; the native switch above focuses nothing.
TEST(ArrivalFocus, AProgramSwitchToAnEmptyDesktopHandsTheKeyboardToTheFinder) {
    StartupProgram program;
    sim::AppState finderApp;
    finderApp.bundle = "com.apple.finder";
    finderApp.name = "Finder";
    const Pid finder = program.world.launch(finderApp);
    program.startNow();
    program.world.advance(2);
    // If the Finder were in front already, the wait below would end at once and prove nothing.
    ASSERT_NE(program.world.state().frontmost, std::optional(finder));
    program.now([](WindowManager& wm) { wm.gotoSpace(2); });
    // Copies the two ids out inside the run, so no pointer into the manager's state is kept while
    // the world goes on.
    const auto intent = [&] {
        return program.run([](WindowManager& wm) -> std::optional<std::pair<WindowNumber, Pid>> {
            const FocusRaiseIntent* current = wm.currentFocusIntent();
            if (!current) return std::nullopt;
            return std::pair(current->windowID, current->pid);
        });
    };
    program.world.advanceUntil([&] { return program.world.state().frontmost == std::optional(finder); }, 1);
    EXPECT_EQ(program.world.state().frontmost, std::optional(finder));
    // Window number 0 with the Finder's pid means the intent is for the application as a whole and
    // not for one of its windows.
    EXPECT_EQ(intent(), std::optional(std::pair(WindowNumber{0}, finder)));
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.desktops.pendingArrivalFocus.has_value());
        return true;
    });
    EXPECT_FALSE(program.logged("desktop arrival →"));
}

// The scratchpad shown on the arrival's display takes the arrival over: a
// redraw owed to this Desktop reactivates its window, else its focus is synced.
TEST(ArrivalFocus, TheScratchpadOnTheArrivalsDisplayTakesTheArrivalOver) {
    for (const bool redraw : {true, false}) {
        SCOPED_TRACE(redraw);
        Arrival arrival;
        arrival.program.world.switchDesktop(5);
        // Lets the native arrival settle first, so the one planted below is the only one the
        // direct call can act on.
        arrival.program.world.advance(0.5);
        const std::size_t first = arrival.program.steps.size();
        const auto outcome = arrival.run([&](WindowManager& wm) {
            const double now = wm.context().host().processInfo().uptime();
            Scratchpad& pad = wm.scratchpad();
            pad.displayUUID = arrivalDisplayA;
            pad.setVisible(true);
            // The redraw names Desktop 5, the same as the arrival, and its time lies ahead, so it
            // is owed here and now. The other pass leaves it empty.
            if (redraw) pad.redrawOnArrival = Scratchpad::Redraw{5, now + 5, 77};
            wm.desktops.pendingArrivalFocus = ArrivalFocus{arrivalDisplayA, 5, 11, now + 2, false, std::nullopt};
            return wm.handleDesktopArrival();
        });
        EXPECT_EQ(outcome, WindowManager::ArrivalOutcome::idle);
        (void)first;
        arrival.run([&](WindowManager& wm) {
            EXPECT_FALSE(wm.desktops.pendingArrivalFocus.has_value());
            EXPECT_FALSE(wm.scratchpad().redrawOnArrival.has_value());
            EXPECT_FALSE(wm.scratchpad().handBackOwed) << "the empty shelf attaches at once";
            if (!redraw) {
                // The empty shelf's focus: the program itself.
                Workspace& workspace = wm.context().host().workspace();
                EXPECT_EQ(workspace.frontmostApplication()->pid, workspace.currentApplication().pid);
            }
            return true;
        });
    }
}

// A window snoozed until the user selects it is passed over.
TEST(ArrivalFocus, AQuietSnoozedWindowIsPassedOver) {
    Arrival snoozed;
    // The pid comes from the world because an element is identified by its application as well as
    // by its number.
    const Pid sketchPid = snoozed.program.world.window(42).app->pid;
    snoozed.run([&](WindowManager& wm) {
        plantSnooze(wm, AXElement{sketchPid, 2, 0}, true);
        return true;
    });
    // The same steps as in the test that does focus window 42, so the planted snooze alone
    // accounts for the missing focus line.
    snoozed.program.world.activate(editorPid);
    snoozed.program.world.setFocusedWindow(editorPid, 11);
    snoozed.program.world.advance(0.1);
    snoozed.program.world.switchDesktop(5);
    snoozed.program.world.advance(0.5);
    EXPECT_FALSE(snoozed.logged("desktop arrival → focus last-active wid=42"));
}

}  // namespace
}  // namespace kestrune
