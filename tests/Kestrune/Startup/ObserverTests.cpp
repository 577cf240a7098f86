/*
 * Checks the workspace observers, from their installation at start to what their notifications do
 * to the window manager. The usual course is to start the program, let the World run until it is
 * idle, mark the length of the step or journal record, cause one event and read only what came
 * after the mark. Events come from the World, as the system would send them, or from a handler
 * called directly with a notification made by hand. Order matters for time: `advance(0)` does the
 * work due without moving the clock, while `run` goes on to idleness and may move it.
 */
#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {
namespace {

constexpr Pid launchedPid = 504;

// Gives an application with one window of 600 by 500 on Desktop 1. The policy is left to the
// caller because it decides whether a launch may expect a window.
sim::AppState launchedApp(ActivationPolicy policy = ActivationPolicy::regular) {
    sim::AppState app;
    app.pid = launchedPid;
    app.bundle = "com.example.launched";
    app.name = "Launched";
    app.policy = policy;
    sim::WindowState window;
    window.id = 61;
    window.title = "fresh";
    window.frame = Rect{100, 100, 600, 500};
    window.spaces = {1};
    app.windows.push_back(window);
    return app;
}

TEST(Observers, StartInstallsTheSixteenObserversInOrder) {
    StartupProgram program;
    // Start-up is what is under test here, so the mark is taken before it and not after.
    const std::size_t first = program.journalSize();
    program.startNow();
    std::vector<std::string> names;
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = first; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // There are two kinds of subscription. The distributed ones get a prefix below, so the
        // list proves where each name was subscribed as well as the order.
        if (entry.method != "workspace.observe" && entry.method != "workspace.observeDistributed") continue;
        // The text of the argument keeps its quotation marks, which is why the expected names
        // carry them too.
        names.push_back((entry.method == "workspace.observe" ? "" : "distributed ") + entry.arguments.at(0).text());
    }
    // The display list subscribes to screen changes on its first read, before these.
    names.erase(names.begin(), std::find(names.begin(), names.end(), "\"NSWorkspaceActiveSpaceDidChangeNotification\""));
    const std::vector<std::string> expected{
        "\"NSWorkspaceActiveSpaceDidChangeNotification\"",
        "\"NSWorkspaceDidLaunchApplicationNotification\"",
        "\"NSWorkspaceDidActivateApplicationNotification\"",
        "distributed \"com.apple.screenIsUnlocked\"",
        "distributed \"com.apple.screenIsLocked\"",
        "\"NSWorkspaceSessionDidBecomeActiveNotification\"",
        "\"NSWorkspaceSessionDidResignActiveNotification\"",
        "distributed \"AppleInterfaceThemeChangedNotification\"",
        "\"NSWorkspaceDidTerminateApplicationNotification\"",
        "\"NSWorkspaceDidHideApplicationNotification\"",
        "\"NSWorkspaceDidUnhideApplicationNotification\"",
        "\"NSWorkspaceWillSleepNotification\"",
        "\"NSWorkspaceScreensDidSleepNotification\"",
        "\"NSWorkspaceDidWakeNotification\"",
        "\"NSWorkspaceScreensDidWakeNotification\"",
        "\"NSApplicationDidChangeScreenParametersNotification\""};
    // Full equality, so a missing, doubled or misplaced subscription fails as well.
    EXPECT_EQ(names, expected);
}

// What the World does, and the handlers it must reach in that order.
TEST(Observers, EveryObserverReachesItsHandler) {
    // The screen handlers are known by the first later service each reaches;
    // a lock only forgets the session answer, and an unlock publishes the
    // pointer zones afresh, which leave no step.
    const std::set<std::string> handlers{"persistOwnedTileHostNames", "discardSnapshotScenes",
                                         "freezeRecoverySession",   "adoptOrphanTileHosts"};
    struct Case {
        const char* name;
        std::function<void(sim::World&)> act;
        // The steps expected, in order and with repeats. An empty list means that none of the
        // handlers in the set may leave a step.
        std::vector<std::string> reached;
    } cases[] = {
        // A Desktop change first persists the tile hosts' names.
        {"desktop switch", [](sim::World& w) { w.switchDesktop(5); }, {"persistOwnedTileHostNames"}},
        {"lock", [](sim::World& w) { w.lock(); }, {}},
        {"unlock",
         [](sim::World& w) {
             w.lock();
             w.unlock();
         },
         {}},
        {"theme", [](sim::World& w) { w.setDarkTheme(true); }, {"discardSnapshotScenes"}},
        {"sleep", [](sim::World& w) { w.sleep(); }, {"freezeRecoverySession sleep", "freezeRecoverySession sleep"}},
        {"wake",
         [](sim::World& w) {
             // The sleep before the wake leaves its own two freezes in the record, so they are
             // expected ahead of the two adoptions. The pairs match the observers installed for
             // the machine and for its screens.
             w.sleep();
             w.wake();
         },
         {"freezeRecoverySession sleep", "freezeRecoverySession sleep", "adoptOrphanTileHosts false",
          "adoptOrphanTileHosts false"}},
        {"screens", [](sim::World& w) { w.screenParametersChanged(); },
         {"persistOwnedTileHostNames"}},
        {"hide and unhide",
         [](sim::World& w) {
             w.hide(viewerPid);
             w.unhide(viewerPid);
         },
         // Both notifications arrive after the unhide and find the application shown.
         {"persistOwnedTileHostNames", "persistOwnedTileHostNames"}},
        {"quit", [](sim::World& w) { w.quit(viewerPid); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupProgram program;
        program.startNow();
        program.world.runUntilIdle();
        // Steps made by the start-up lie before this mark and are not counted.
        const std::size_t first = program.steps.size();
        c.act(program.world);
        program.world.runUntilIdle();
        std::vector<std::string> reached;
        for (std::size_t i = first; i < program.steps.size(); ++i) {
            const std::string& text = program.steps[i].text;
            // A step is a handler's name followed by its arguments, such as "freezeRecoverySession
            // sleep". Only the name is looked up, but the whole text is kept, so the arguments are
            // compared too. For a step without a space `find` gives npos and `substr` returns the
            // whole text.
            if (handlers.count(text.substr(0, text.find(' ')))) reached.push_back(text);
        }
        EXPECT_EQ(reached, c.reached);
    }
}

TEST(Observers, QuittingAnApplicationForgetsItsCachedIcon) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    // Worked out while the viewer is still running, as it is looked up among the running
    // applications. No match gives an empty key, which the assertion below turns into a failure.
    const auto viewerKey = [&] {
        for (const RunningApp& app : program.host->workspace().runningApplications())
            if (app.pid == viewerPid) return appIconKey(app);
        return std::string();
    };
    const std::string key = program.onLane([&] { return viewerKey(); });
    ASSERT_FALSE(key.empty());
    AppIconWindow window;
    window.pid = viewerPid;
    window.appKey = key;
    AppIconCache& cache = program.context->appIconCache();
    // Asking for the icon once fills the cache. The assertion after it makes sure the entry is
    // there, or its absence after the quit would prove nothing.
    ASSERT_TRUE(program.onLane([&] { return cache.icon(window, false).has_value(); }));
    ASSERT_TRUE(cache.entries().count(key));
    program.world.quit(viewerPid);
    program.world.runUntilIdle();
    EXPECT_FALSE(cache.entries().count(key));
}

TEST(Observers, HidingAnApplicationSchedulesARefresh) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    const std::size_t first = program.steps.size();
    const double hidden = program.world.now();
    program.world.hide(viewerPid);
    // The refresh is due 0.15 s after the hide: nothing may have happened at 0.1 s, and it must
    // have run by 0.2 s.
    program.world.advance(0.1);
    EXPECT_TRUE(program.stepsStarting("refresh ", first).empty());
    program.world.advance(0.1);
    ASSERT_FALSE(program.stepsStarting("refresh ", first).empty());
    // Only the first refresh is timed; later ones are left open.
    EXPECT_NEAR(program.stepTimes("refresh ", first).front() - hidden, 0.15, 1e-9);
}

TEST(Observers, TerminationWithoutItsApplicationOnlySchedulesTheRefresh) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    const std::size_t first = program.steps.size();
    program.now([](WindowManager& wm) {
        // Both optional parts are empty, so the handlers have no application to read and must
        // manage without one.
        wm.applicationTerminated(WorkspaceNotification{std::string(didTerminateApplicationNotification), std::nullopt, std::nullopt});
        wm.applicationHiddenOrUnhidden(WorkspaceNotification{std::string(didHideApplicationNotification), std::nullopt, std::nullopt});
    });
    // Long enough for the refresh, which comes 0.15 s after it is asked for.
    program.world.advance(0.2);
    std::vector<std::string> texts;
    for (std::size_t i = first; i < program.steps.size(); ++i) texts.push_back(program.steps[i].text);
    ASSERT_FALSE(texts.empty());
    // `rfind` from position 0 tests for a prefix. The refresh being the very first step shows that
    // the handlers did nothing recorded before it.
    EXPECT_EQ(texts.front().rfind("refresh ", 0), 0u) << texts.front();
}

TEST(Observers, ALaunchExpectsAWindowOnlyWhenItCan) {
    struct Case {
        const char* name;
        ActivationPolicy policy;
        // Whether there is an active Desktop. The expected window is booked on that Desktop, so
        // without one nothing is booked.
        bool arrived;
        bool sending;
        bool expected;
    } cases[] = {
        {"regular, arrived", ActivationPolicy::regular, true, false, true},
        {"accessory", ActivationPolicy::accessory, true, false, false},
        {"no desktop arrived at", ActivationPolicy::regular, false, false, false},
        {"while sending a window", ActivationPolicy::regular, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupProgram program;
        program.startNow();
        program.world.runUntilIdle();
        // The state is planted after start-up, which sets the active Desktop itself and would
        // overwrite an earlier value.
        program.run([&](WindowManager& wm) {
            // The start-up's refresh followed the system's focus onto Desktop 1.
            wm.model.activeDesktopKey =
                c.arrived ? std::optional(SpaceKey{"AAAAAAAA-1111", 1}) : std::optional<SpaceKey>();
            wm.desktops.isSendingWindow = c.sending;
            return true;
        });
        // Read after the `run` above, which may have moved the clock. The booked entry has to
        // carry exactly this time.
        const double launched = program.world.now();
        program.world.launch(launchedApp(c.policy));
        // Delivers the launch notification at the moment of the launch, so that the entry is read
        // before time passes.
        program.world.advance(0);
        program.run([&](WindowManager& wm) {
            if (c.expected) {
                // One entry with the pid, the active Desktop and the time of the launch.
                EXPECT_EQ(wm.model.pendingCreates,
                          (std::vector<PendingCreate>{{std::nullopt, launchedPid, {"AAAAAAAA-1111", 1}, launched}}));
            } else {
                EXPECT_TRUE(wm.model.pendingCreates.empty());
            }
            // Observation happens either way.
            EXPECT_TRUE(wm.observers().isObserving(launchedPid));
            // A second notification for the same launch adds nothing.
            auto app = wm.context().host().workspace().application(launchedPid);
            wm.applicationLaunched(WorkspaceNotification{std::string(didLaunchApplicationNotification), app, std::nullopt});
            EXPECT_EQ(wm.model.pendingCreates.size(), c.expected ? 1u : 0u);
            // Cleared inside the pass, because `run` then goes on until the World is idle and that
            // work should not find the flag set.
            wm.desktops.isSendingWindow = false;
            return true;
        });
    }
}

TEST(Observers, AnApplicationWhoseObserverNeverCompletesIsRetriedSixTimes) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    // The fault stays in place for the rest of the test, so no attempt succeeds and the retries
    // run to their end.
    program.addFault(axFault("ax.addNotification", {{"app", std::to_string(launchedPid)}}, "error:-25204"));
    // No Desktop to expect a window on: only the observer's own retries refresh.
    program.run([](WindowManager& wm) {
        wm.model.activeDesktopKey.reset();
        return true;
    });
    const std::size_t first = program.journalSize();
    const double launched = program.world.now();
    program.world.launch(launchedApp());
    program.world.advance(30);

    std::vector<double> attempts;
    const auto& entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = first; i < entries.size(); ++i) {
        // Only the requests for window creation that name the launched pid count as attempts;
        // other notifications and other applications are passed over.
        if (entries[i].method != "ax.addNotification" || entries[i].text().find("AXWindowCreated") == std::string::npos)
            continue;
        if (entries[i].text().find(std::to_string(launchedPid)) == std::string::npos) continue;
        attempts.push_back(entries[i].time - launched);
    }
    // The refresh the launch schedules tries once more on its own, 0.15 s in.
    const std::vector<double> expected{0, 0.25, 0.75, 1.75, 3.75, 7.75, 15.75};
    // The waits double from 0.25 s to 8 s: 0.25 + 0.5 + 1 + 2 + 4 + 8 = 15.75. Each expected time
    // needs an attempt within a microsecond of it, while an extra one, such as that of the refresh
    // at 0.15 s, is allowed.
    for (double at : expected)
        EXPECT_TRUE(std::any_of(attempts.begin(), attempts.end(), [&](double a) { return std::abs(a - at) < 1e-6; }))
            << at << " in " << ::testing::PrintToString(attempts);
    ASSERT_FALSE(attempts.empty());
    EXPECT_NEAR(attempts.back(), 15.75, 1e-6) << "silence after the sixth retry";
}

TEST(Observers, ARegularActivationIsRecordedAndFollowedByTheScratchpad) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    const std::size_t first = program.steps.size();
    program.world.activate(viewerPid);
    program.world.advance(0);
    program.run([](WindowManager& wm) {
        // The body runs before `run` goes on to idleness, so the history and the deadline are read
        // as the activation left them.
        EXPECT_EQ(wm.desktops.appHistory.currentPID(), viewerPid);
        EXPECT_EQ(wm.desktops.activatedAt.count(viewerPid), 1u);
        // The activation asks for the stack chrome audit pass 0.5 s later (by
        // the uptime, read here: a run goes on until the World is idle).
        EXPECT_DOUBLE_EQ(wm.context().stackChromeAuditWork->deadline(),
                         wm.context().host().processInfo().uptime() + 0.5);
        return true;
    });
    // Exactly one such step is allowed, and the first of its numbers is the viewer's pid.
    EXPECT_EQ(program.stepsStarting("scratchpadFollowActivation", first),
              (std::vector<std::string>{"scratchpadFollowActivation 502 501"}));
}

TEST(Observers, AnAccessoryApplicationIsObservedOnActivationUnlessTheSettingIsExplicitlyFalse) {
    struct Case {
        const char* name;
        std::string config;
        bool observed;
    } cases[] = {
        {"absent", "", true},
        {"explicitly true", "[layout]\nmanage-accessory-windows = true\n", true},
        {"not a boolean", "[layout]\nmanage-accessory-windows = \"no\"\n", true},
        {"explicitly false", "[layout]\nmanage-accessory-windows = false\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupProgram program(true, c.config);
        program.startNow();
        program.world.runUntilIdle();
        program.run([](WindowManager& wm) {
            // Observation is taken away first. If start-up had left it in place, the check below
            // could pass without the activation doing anything.
            wm.observers().unobserveApp(palettePid);
            return true;
        });
        program.world.activate(palettePid);
        program.world.advance(0);
        // Only a real false in the settings turns observation off. The string "no" is not a
        // boolean and leaves it on, as an absent key does.
        EXPECT_EQ(program.run([](WindowManager& wm) { return wm.observers().isObserving(palettePid); }), c.observed);
    }
}

// An accessory application whose window is tiled but which is observed only
// once it is activated gave its focus report before anyone listened: the
// window clicked into takes the strip's focus all the same.
TEST(Observers, AClickIntoAWindowOfAnAccessoryApplicationNotYetObservedTakesTheStripsFocus) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    sim::WindowState swatches;
    swatches.title = "Swatches";
    swatches.frame = Rect{200, 100, 500, 400};
    swatches.element = 7;
    const auto id = program.world.openWindow(palettePid, swatches);
    ASSERT_TRUE(id);
    program.world.setMainWindow(palettePid, *id);
    program.world.runUntilIdle();
    // Looks through the canvases now shown on the displays. The window has to be tiled for the
    // test to mean anything, since the strip's focus is what it should take.
    const auto tiledOnA = [&](WindowNumber window) {
        return program.run([&](WindowManager& wm) {
            for (const auto& [canvas, display] : wm.currentCanvases())
                for (const auto& tiled : canvas->tiledWindows())
                    if (tiled->windowID == window) return true;
            return false;
        });
    };
    ASSERT_TRUE(tiledOnA(*id));
    const auto click = [&](WindowNumber window) {
        // The frame is read anew for each click because layout may have moved the window. A point
        // 20 pt in from its top left corner lies well inside it.
        const Rect at = program.world.window(window).window->frame;
        program.world.click(Point{at.minX() + 20, at.minY() + 20});
        program.world.advance(1);
    };
    const auto stripFocus = [&](WindowNumber window) {
        // Gives the focused window of the canvas that holds `window`, which may be a different
        // one. It is empty when `window` is not tiled or its canvas has no focus.
        return program.run([&](WindowManager& wm) -> std::optional<WindowNumber> {
            for (const auto& [canvas, display] : wm.currentCanvases())
                for (const auto& tiled : canvas->tiledWindows())
                    if (tiled->windowID == window) {
                        const auto focused = canvas->focusedWindow();
                        return focused ? std::optional(focused->windowID) : std::nullopt;
                    }
            return std::nullopt;
        });
    };
    // Focus is first put on 11, so the palette's window has to win it by the later click and
    // cannot simply have kept it.
    click(11);
    ASSERT_EQ(program.world.keyWindow(), std::optional<WindowNumber>(11));
    ASSERT_EQ(stripFocus(11), std::optional<WindowNumber>(11));
    program.run([](WindowManager& wm) {
        // Dropped only now, after the window was tiled, which gives the state in question: tiled
        // but not observed.
        wm.observers().unobserveApp(palettePid);
        return true;
    });

    click(*id);
    EXPECT_EQ(program.world.keyWindow(), id);
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.observers().isObserving(palettePid); }));
    // Observation alone would not be enough. The strip must also have moved its focus from 11 to
    // the clicked window.
    EXPECT_EQ(stripFocus(*id), id);
}

TEST(Observers, ThisProcessActivatedAsAnAccessoryIsNotObserved) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    const std::size_t first = program.steps.size();
    program.now([](WindowManager& wm) {
        RunningApp own = wm.context().host().workspace().currentApplication();
        // Only this local copy is changed. An accessory is observed on activation by default, so
        // what keeps this one out is that it is the program's own process.
        own.policy = ActivationPolicy::accessory;
        wm.applicationActivated(WorkspaceNotification{std::string(didActivateApplicationNotification), own, std::nullopt});
    });
    // A whole second is well past the 0.15 s a refresh takes to come, so its absence below is not
    // a matter of asking too early.
    program.world.advance(1);
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.observers().isObserving(program.host->pid()); }));
    EXPECT_TRUE(program.stepsStarting("refresh ", first).empty());
}

TEST(Observers, ATiledWindowItsApplicationMovesIsTakenAsAMoveOnceAndLaidBackInItsSlot) {
    StartupProgram program;
    program.startNow();
    program.world.runUntilIdle();
    // The slot given by the last layout. It is empty when the window is not managed or has no slot
    // yet, and the assertion stops the test there.
    const auto planned = program.run([](WindowManager& wm) {
        const auto window = wm.managedWindow(11, editorPid);
        return window ? window->lastManagedRect : std::nullopt;
    });
    ASSERT_TRUE(planned);
    const std::size_t first = program.steps.size();
    Rect away = *planned;
    // Only the origin changes, by 200 pt across and 40 pt down; the size stays as planned.
    away.origin.x += 200;
    away.origin.y += 40;
    ASSERT_TRUE(program.world.selfMove(11, away));
    // Leaves time for the reorder and the settle, and also for a second report that the count of
    // one would catch.
    program.world.advance(2);
    // The move goes to the strip's reorder, once; the settle after it lays the
    // strip out, so the window stands in its slot and the write-back is no
    // move of its own.
    EXPECT_EQ(program.stepsStarting("nativeDragReorder 11", first).size(), 1u);
    // Read again after the move instead of using `planned`, since the reorder may have given the
    // window another slot.
    const auto slot = program.run([](WindowManager& wm) { return wm.managedWindow(11, editorPid)->lastManagedRect; });
    ASSERT_TRUE(slot);
    EXPECT_EQ(program.world.window(11).window->frame.origin, slot->origin);
    // Had the layout just taken over the place the application chose, the check above would pass
    // too. This one rules that out.
    EXPECT_NE(slot->origin, away.origin);
}

}  // namespace
}  // namespace kestrune
