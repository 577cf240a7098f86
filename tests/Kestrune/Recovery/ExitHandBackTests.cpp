/*
 * Runs a window manager in a simulated desktop and checks what its hand-back leaves behind. A test
 * takes a world from a scenario, arranges the manager's model, read or write failures and hidden
 * applications, and then calls handBackForExit for the whole sequence or exitHandBackFrames for
 * the frame pass alone. Closures given to run() work on the manager and return their answer.
 * Results are read from both sides: frames and Spaces from the world, flags, counts and owed
 * windows from the manager, and lines from the log.
 */
#include "tests/Kestrune/Recovery/HiddenHandBackFixture.hpp"

#include "Kestrune/Overlays/DragDestinationCue.hpp"

#include <gtest/gtest.h>

// The hand-back on quit, tiling off and the recover request: its steps in
// order, the frame pass, the containers it cannot release, what it reports,
// and the windows still owed while tiling stays off.

namespace kestrune {
namespace {

// A coroutine that ends without doing any work; it gives an optional task member a value, so that
// a test can see the hand-back reset it.
Task<> preparationStandIn() { co_return; }

// The editor's windows on display H (Desktops 1, 2 and a system Space 4):
// 11 inside the display, 12 and 13 outside it (13 on Desktop 2), 14
// minimised outside, 15 outside on the system Space only, 16 floating and 17
// in native full screen, both outside.
std::string framesScenario() {
    // The menu bar takes 25 of the display's 1000 points, so the visible frame the tests compare
    // with is 0, 25, 1600, 975, and x = 3000 is wholly past its right edge. 16 and 17 look like
    // ordinary windows of Desktop 1 here; FramesProgram sets their floating and full-screen flags
    // in the model.
    return R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25,
      "desktops": [1, 2, { "id": 4, "type": "system" }], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "in", "frame": [40, 60, 800, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "out", "frame": [3000, 60, 700, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "away", "frame": [3000, 80, 700, 600], "spaces": [2] },
        { "id": 14, "element": 4, "title": "docked", "frame": [3000, 60, 700, 600], "spaces": [1],
          "minimized": true },
        { "id": 15, "element": 5, "title": "system", "frame": [3000, 60, 700, 600], "spaces": [4] },
        { "id": 16, "element": 6, "title": "float", "frame": [3000, 60, 700, 600], "spaces": [1] },
        { "id": 17, "element": 7, "title": "full", "frame": [3000, 60, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

// Pairs the world of framesScenario with a model filled in by hand, so that a test can make the
// two disagree, for instance with a minimised flag on a window the world shows.
struct FramesProgram : HiddenHandBackProgram {
    explicit FramesProgram(bool parkMinimized) : HiddenHandBackProgram(framesScenario()) {
        run([&](WindowManager& wm) {
            const auto app = wm.context().host().workspace().application(501);
            for (const SpaceId desktop : {SpaceId{1}, SpaceId{2}})
                wm.model.canvases[SpaceKey{hostDisplay, desktop}] =
                    std::make_shared<Canvas>(SpaceKey{hostDisplay, desktop});
            for (const WindowNumber id : {11, 12, 13, 14, 15, 16, 17, 99}) {
                // The element number is the window number less 10, as in the scenario: 11 has
                // element 1 and 17 has element 7. 99 becomes element 89, which the scenario does
                // not have, and so supplies a managed window that cannot be read.
                auto window = ManagedWindow::create(*app, AXElement{501, id - 10u, 0}, id, "", 700);
                window->minimized = id == 14;
                window->parked = id == 14 && parkMinimized;
                window->nativeFullscreenSuspended = id == 17;
                if (id == 16) window->setFloating(true);
                // 13 goes to the canvas of Desktop 2 and the others to Desktop 1, even 15, which
                // the world holds on Space 4 alone. The order of insertion matters: 11 is the
                // front window of Desktop 1 and 13 that of Desktop 2, and tests fetch them with
                // front().
                wm.model.canvases.at(SpaceKey{hostDisplay, id == 13 ? SpaceId{2} : SpaceId{1}})->windows.push_back(window);
            }
            return true;
        });
    }
    std::vector<std::shared_ptr<Canvas>> canvases() {
        return run([](WindowManager& wm) {
            std::vector<std::shared_ptr<Canvas>> out;
            for (const auto& [key, canvas] : wm.model.canvases) out.push_back(canvas);
            return out;
        });
    }
    // Reads the frame from the world, not from the manager, so a refused move does not show. The
    // window must exist there; 99 does not.
    Rect frameOf(WindowNumber window) { return world.window(window).window->frame; }
    std::set<WindowNumber> pending() {
        return run([](WindowManager& wm) {
            std::set<WindowNumber> out;
            // The list holds weak references: an entry whose window is gone fails to lock and is
            // left out.
            for (const auto& owed : wm.tileHosting.pausedHandBackPending)
                if (const auto window = owed.lock()) out.insert(window->windowID);
            return out;
        });
    }
};

TEST(ExitHandBackFrames, WindowsOutsideTheirDisplayComeBackOnTheirOwnDesktopsAndNothingElseMoves) {
    for (const bool parked : {false, true}) {
        SCOPED_TRACE(parked ? "the minimised window is parked" : "the minimised window is not parked");
        FramesProgram program(parked);
        // 11 stands at its recorded home: the record goes, uncounted.
        program.run([&](WindowManager& wm) {
            // front() is 11, the first window added to Desktop 1. The home given here equals its
            // frame in the scenario, so the pass has nothing to move and drops the record.
            const auto window = wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows.front();
            return wm.context().windowFrameRecovery().recordBeforePark(
                window, {hostDisplay, 1, true, Rect{40, 60, 800, 600}, Rect{0, 25, 1600, 975}});
        });
        const auto canvases = program.canvases();
        const auto counts = program.run([&](WindowManager& wm) { return wm.exitHandBackFrames(canvases, true, false); });
        // The three numbers are returned, unconfirmed and left in place. Returned is 12 and 13,
        // plus 14 when it is parked; unconfirmed is 99; left in place is 15, whose Space is not a
        // Desktop. 11, 16 and 17 enter none of them.
        EXPECT_EQ(counts, (WindowManager::HandBackCount{parked ? 3 : 2, 1, 1}));
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.context().windowFrameRecovery().hasRecord(11); }));

        const Rect visible{0, 25, 1600, 975};
        // Both are 700 × 600 and fit in the visible 1600 × 975, so coming back takes a new origin
        // and no resize.
        for (const WindowNumber back : {12, 13}) {
            EXPECT_TRUE(visible.contains(program.frameOf(back))) << back;
            EXPECT_EQ(program.frameOf(back).size, (Size{700, 600})) << "at its own size";
        }
        EXPECT_EQ(program.spacesOf(13), std::vector<SpaceId>{2}) << "on its own Desktop, not the current one";
        EXPECT_EQ(visible.contains(program.frameOf(14)), parked);
        for (const WindowNumber untouched : {15, 16, 17})
            EXPECT_EQ(program.frameOf(untouched).origin.x, 3000) << untouched;
        EXPECT_EQ(program.frameOf(11).origin, (Point{40, 60}));
        // The unreadable one stays owed; the one left in place too.
        EXPECT_EQ(program.pending(), (std::set<WindowNumber>{15, 99}));
    }
}

// A window restored from the Dock while its Desktop was not shown keeps its
// minimised flag until the program sees it; it stands outside its display
// (turned since, say) and is handed back all the same. One that still
// answers minimised, or cannot tell, is left alone.
TEST(ExitHandBackFrames, AWindowRecordedMinimisedThatIsNotComesBackInside) {
    FramesProgram program(false);
    program.run([](WindowManager& wm) {
        for (const SpaceId desktop : {SpaceId{1}, SpaceId{2}})
            for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, desktop})->windows)
                if (window->windowID == 12 || window->windowID == 13) window->minimized = true;
        return true;
    });
    // Reading AXMinimized fails for 13 alone, so the pass gets no answer about it and must not
    // take that for a no.
    program.addFault(axFault("ax.copyAttribute", {{"window", "13"}, {"attribute", "AXMinimized"}}, "error:-25204"));
    const auto canvases = program.canvases();
    const auto counts = program.run([&](WindowManager& wm) { return wm.exitHandBackFrames(canvases, false, false); });
    EXPECT_EQ(counts.returned, 1) << "12 alone: 13 cannot tell, 14 is minimised";
    const Rect visible{0, 25, 1600, 975};
    EXPECT_TRUE(visible.contains(program.frameOf(12)));
    EXPECT_EQ(program.frameOf(13).origin.x, 3000);
    EXPECT_EQ(program.frameOf(14).origin.x, 3000);
    program.run([](WindowManager& wm) {
        for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (window->windowID == 12) {
                EXPECT_FALSE(window->minimized) << "the stale flag goes";
            }
        return true;
    });
}

// Likewise a window recorded hidden with its application, shown again while
// its Desktop was not: it comes back inside, and loses the stale flag. While
// the application is still hidden, or cannot tell, the window stays.
TEST(ExitHandBackFrames, AWindowRecordedHiddenWhoseApplicationIsShownComesBackInside) {
    enum class App { shown, hidden, unreadable };
    for (const App app : {App::shown, App::hidden, App::unreadable}) {
        SCOPED_TRACE(static_cast<int>(app));
        FramesProgram program(false);
        // Both windows get the flag in every round; what differs is the application's answer. The
        // flag by itself must therefore not settle the outcome.
        program.run([](WindowManager& wm) {
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows)
                    if (window->windowID == 12 || window->windowID == 13) window->hiddenByApp = true;
            return true;
        });
        if (app == App::hidden) program.world.hide(501);
        if (app == App::unreadable)
            program.addFault(axFault("ax.copyAttribute", {{"app", "501"}, {"attribute", "AXHidden"}}, "error:-25204"));
        const auto canvases = program.canvases();
        const auto counts = program.run([&](WindowManager& wm) { return wm.exitHandBackFrames(canvases, false, false); });
        const bool back = app == App::shown;
        EXPECT_EQ(counts.returned, back ? 2 : 0);
        const Rect visible{0, 25, 1600, 975};
        for (const WindowNumber window : {12, 13}) EXPECT_EQ(visible.contains(program.frameOf(window)), back) << window;
        // front() on Desktop 2 is 13, a window whose Desktop is not the current one. Its flag has
        // to go exactly when the window came back.
        const bool flagged = program.run([](WindowManager& wm) {
            return wm.model.canvases.at(SpaceKey{hostDisplay, 2})->windows.front()->hiddenByApp;
        });
        EXPECT_EQ(flagged, !back);
    }
}

// A window sent to a Desktop of another display before the canvas it left
// was laid out again is judged by the display that now holds it: inside
// the first display, it is outside its own and comes back inside that one.
TEST(ExitHandBackFrames, AWindowSentToAnotherDisplaysDesktopComesBackInsideThatDisplay) {
    HiddenHandBackProgram program(R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1], "current": 1 },
    { "id": 2, "uuid": "SSSSSSSS-7777", "frame": [1600, 0, 800, 600], "desktops": [3], "current": 3 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [ { "id": 21, "element": 1, "title": "sent", "frame": [100, 100, 700, 500], "spaces": [3] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })");
    // Builds the disagreement: the canvas belongs to Desktop 1 of the first display, while the
    // world has 21 on Desktop 3 of the second. Judged by its canvas, the frame 100, 100, 700, 500
    // would be inside and nothing would move.
    const auto canvases = program.run([](WindowManager& wm) {
        const SpaceKey left{hostDisplay, 1};
        auto canvas = std::make_shared<Canvas>(left);
        canvas->windows.push_back(ManagedWindow::create(*wm.context().host().workspace().application(501),
                                                        AXElement{501, 1, 0}, 21, "sent", 700));
        wm.model.canvases[left] = canvas;
        return std::vector<std::shared_ptr<Canvas>>{canvas};
    });
    const auto counts = program.run([&](WindowManager& wm) { return wm.exitHandBackFrames(canvases, false, false); });
    EXPECT_EQ(counts.returned, 1);
    const Rect frame = program.world.window(21).window->frame;
    // A window of 700 × 500 fits in this 800 × 600 display with x from 1600 to 1700 and y from 0
    // to 100. Any such place passes, since the exact origin is not checked.
    EXPECT_TRUE((Rect{1600, 0, 800, 600}).contains(frame)) << frame.origin.x << "," << frame.origin.y;
    EXPECT_EQ(program.spacesOf(21), std::vector<SpaceId>{3});
}

TEST(ExitHandBack, TheStepsRunInOrderAndEachAreaIsReported) {
    HiddenHandBackProgram program;
    const SpaceId cueSpace = program.run([](WindowManager& wm) {
        const auto space = wm.context().spaceMover().createTileHostSpace(DragDestinationCue::spaceName(), {0, 0, 10, 10}).value_or(0);
        wm.dragCue().stage = DragDestinationCue::Stage{space, 0, 0, 1, 0};
        wm.dragCue().shownText = "Desktop 2";
        wm.missionControl.physicalOverviewPreparationTask = preparationStandIn();
        return space;
    });
    const auto generation = program.run([](WindowManager& wm) { return wm.model.minimizedLandingGeneration; });
    // Steps noted so far belong to the setup. The search below starts after them, so that an
    // earlier step cannot satisfy it.
    const std::size_t first = program.steps.size();
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.handBackForExit(false); }));

    const std::vector<std::string> order{"handBackForExit false", "exitZoom exit",
                                         "DragDestinationCue.hide", "DragDestinationCue.closeStage",
                                         "DragDestinationCue.retireSpace", "StackBackdropController.removeAll",
                                         "cleanUpGestures", "tearDownFloatHost", "handBackHiddenApps true",
                                         "teardownTileHosts", "exitHandBackFrames",
                                         "recoverFrames"};
    // Each search starts where the last one matched, so the names must appear in this order, while
    // other steps may come between them. Once a name is missing, the position is the end of the
    // list and the later names are reported too; the first message is the one to read.
    auto at = program.steps.begin() + static_cast<std::ptrdiff_t>(first);
    for (const std::string& step : order) {
        at = std::find(at, program.steps.end(), step);
        EXPECT_NE(at, program.steps.end()) << step << " missing or out of order";
    }
    program.run([&](WindowManager& wm) {
        EXPECT_EQ(wm.model.minimizedLandingGeneration, generation + 1);
        EXPECT_FALSE(wm.missionControl.physicalOverviewPreparationTask.has_value());
        EXPECT_FALSE(wm.dragCue().stage.has_value());
        EXPECT_FALSE(wm.dragCue().shownText.has_value());
        EXPECT_EQ(wm.dragCue().closing, std::nullopt) << "the retired stage's Space is gone";
        // The first value tells whether the containers were released and the third whether the
        // frame pass confirmed its windows; the tests below turn each of them false on its own.
        EXPECT_EQ(wm.tileHosting.lastHandBack, (TileHostingState::HandBack{true, true, true}));
        return true;
    });
    EXPECT_FALSE(program.world.state().containers.count(cueSpace)) << "the empty cue Space is destroyed";
    // A quit that returns nothing still writes its line. The text includes 0 ms, so no time may
    // pass on the program's clock meanwhile.
    EXPECT_EQ(program.logLines("INFO  exit: returned 0 window(s) on-screen in 0 ms").size(), 1u);
    EXPECT_TRUE(program.logLines("container release FAILED").empty());
}

TEST(ExitHandBack, ContainersNotReleasedAreNamedAndMakeTheHandBackUnconfirmed) {
    {
        // The developer switch: nothing is released, every hosted window is named.
        HiddenHandBackProgram program(hiddenHandBackScenario("[1, 2]", "{}",
                                                             R"(, { "id": 12, "element": 2, "frame": [80, 80, 600, 500],
                                                                    "spaces": [1] })"),
                                      {{"KESTRUNE_FAIL_EXIT_RELEASE", "1"}});
        // hostWindow puts a window into a container and returns that Space; its arguments are
        // window, element, Desktop, process and title. For 12 the title is empty and the last
        // argument false, and the log shows '?' in place of a name.
        const SpaceId notes = program.hostWindow(11, 1, 1, 501, "Notes");
        const SpaceId unmanaged = program.hostWindow(12, 2, 1, 501, "", false);
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.handBackForExit(false); }));
        EXPECT_EQ(program.logLines("WARN  exit: container release FAILED for 11 'Notes', 12 '?'").size(), 1u);
        EXPECT_EQ(program.spacesOf(11), std::vector<SpaceId>{notes});
        EXPECT_EQ(program.spacesOf(12), std::vector<SpaceId>{unmanaged});
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.tileHosting.lastHandBack; }),
                  (TileHostingState::HandBack{false, true, true}));
    }
    {
        // A hidden application whose window cannot be staged: kept in its
        // container, named, and a title that would break the line does not.
        HiddenHandBackProgram program(hiddenHandBackScenario("[1, 2]", "{}",
                                                             R"(, { "id": 12, "element": 2, "frame": [80, 80, 600, 500],
                                                                    "spaces": [1, 2] })"));
        const SpaceId container = program.hostWindow(11, 1, 1, 501, "two\nlines");
        program.hostWindow(21, 1, 1, 502, "photo");
        // Hides the application of 11 once both windows are hosted. 21 belongs to process 502,
        // which stays visible, so its release must go through although the hand-back as a whole
        // answers false.
        program.world.hide(501);
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.handBackForExit(false); }));
        EXPECT_EQ(program.logLines("WARN  exit: container release FAILED for 11 'two lines'").size(), 1u);
        EXPECT_EQ(program.spacesOf(11), std::vector<SpaceId>{container});
        EXPECT_EQ(program.spacesOf(21), std::vector<SpaceId>{1}) << "the others are released";
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.tileHosting.lastHandBack.hostsReleased; }));
    }
}

TEST(ExitHandBack, TheTeardownWritesTheLedgerOnceAndNamesEveryContainerUntilThen) {
    HiddenHandBackProgram program;
    std::vector<std::string> names;
    for (const auto& [window, element, desktop, pid] :
         {std::tuple{11u, 1u, 1u, 501}, std::tuple{13u, 3u, 2u, 501}, std::tuple{21u, 1u, 1u, 502}}) {
        program.hostWindow(window, element, desktop, pid);
        names.push_back("com.example.editor.tile-host." + std::to_string(window));
    }
    const auto stored = [&] {
        return program.host->defaults().userDefaults().standard()->stringArray(OwnedTileHostLedger::namesKey)
            .value_or(std::vector<std::string>{});
    };
    std::optional<std::vector<std::string>> midway;
    int writes = 0;
    bool counting = false;
    program.run([&](WindowManager& wm) {
        for (const std::string& name : names)
            EXPECT_TRUE(wm.ownedTileHostLedger().recordOwnedTileHost(name, std::string(hostDisplay), 1, 11, 501));
        // counting is a bool, so a change adds 1 between the two steps and 0 outside them. The
        // entries above were recorded before this callback was set.
        wm.context().host().defaults().userDefaults().standard()->onChange = [&] { writes += counting; };
        wm.collaborators.onStep = [&](const std::string& step) {
            // Opens the counted stretch. The next check asks for counting, so that an adoption
            // step noted earlier in the hand-back is not taken for the one that follows the
            // release of the hosts.
            if (step == "teardownTileHosts") counting = true;
            // Every host released, their destruction not yet confirmed: what a crash leaves.
            if (step == "adoptOrphanTileHosts false" && counting && !midway) midway = stored();
            if (step == "exitHandBackFrames") counting = false;
        };
        return true;
    });
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.handBackForExit(false); }));
    // Also fails when the adoption step was not reached, because an empty optional does not equal
    // the list.
    EXPECT_EQ(midway, names) << "every container stays recorded until the teardown ends";
    EXPECT_EQ(writes, 2) << "the names and the homes, once each";
    EXPECT_EQ(stored(), std::vector<std::string>{}) << "the destroyed containers are gone from it";
    program.run([](WindowManager& wm) {
        // Both callbacks refer to locals that are destroyed before program, as they were declared
        // after it. Left in place, a change or a step during its destruction would reach variables
        // that no longer exist.
        wm.context().host().defaults().userDefaults().standard()->onChange = nullptr;
        wm.collaborators.onStep = nullptr;
        return true;
    });
}

TEST(ExitHandBack, TheLineCountsReturnedUnconfirmedAndLeftInPlaceWindows) {
    // 14 is not parked here and so is in none of the three numbers. The text looked for below
    // stops at 'in', which leaves the time open.
    FramesProgram program(false);
    program.addFault(axFault("ax.setAttribute", {{"attribute", "AXPosition"}, {"window", "13"}}, "error:-25200"));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.handBackForExit(false); }));
    // 12 back; 13 refuses its move and 99 cannot be read; 15 has no Desktop.
    EXPECT_EQ(program.logLines("INFO  exit: returned 1 window(s) on-screen, 2 unconfirmed, 1 left in place "
                               "(native Desktop unknown) in ")
                  .size(),
              1u);
    // The containers were released, so just the third value is false; the frame result alone makes
    // the hand-back answer false.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.tileHosting.lastHandBack; }),
              (TileHostingState::HandBack{true, true, false}));
    EXPECT_TRUE(program.pending().empty()) << "a quit records nothing owed";
}

TEST(ExitHandBack, AWindowOwedWhileTilingIsOffIsReturnedOnArrivalOrRetriedOnQuit) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit while tiling is off" : "its Desktop comes up");
        FramesProgram program(false);
        program.run([](WindowManager& wm) {
            // Only 12 and 13 stay: 13 refuses its first move.
            for (const auto& [key, canvas] : wm.model.canvases)
                std::erase_if(canvas->windows, [](const auto& w) { return w->windowID != 12 && w->windowID != 13; });
            return wm.tileHosting.tilingPaused = true;
        });
        // The last argument limits the refusal to one use: the first hand-back fails on 13, and a
        // second attempt can write its position.
        program.addFault(axFault("ax.setAttribute", {{"attribute", "AXPosition"}, {"window", "13"}}, "error:-25200", 1));
        EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.handBackForExit(true); }));
        EXPECT_EQ(program.pending(), std::set<WindowNumber>{13});
        // Taken after the first hand-back, when 12 is already inside. The final check compares
        // with this point to show that the second attempt left 12 alone.
        const Point twelve = program.frameOf(12).origin;
        if (quit) {
            EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.handBackForExit(false); }));
            EXPECT_EQ(program.logLines("INFO  exit: returned 1 window(s) on-screen in ").size(), 1u)
                << "only the owed window is retried";
        } else {
            program.world.switchDesktop(2);
            program.run([](WindowManager& wm) {
                wm.activeDesktopChanged();
                return true;
            });
            EXPECT_EQ(program.logLines("INFO  tiling: off — returned 1 window(s) on-screen on arrival").size(), 1u);
        }
        EXPECT_TRUE(program.pending().empty());
        EXPECT_TRUE(Rect(0, 25, 1600, 975).contains(program.frameOf(13)));
        EXPECT_EQ(program.frameOf(12).origin, twelve);
    }
}

}  // namespace
}  // namespace kestrune
