/*
 * Exercises the poll that keeps floating windows in front of the tiled strip, on a simulated
 * desktop where a tile has been put over a float. A test runs either the raise pass alone or a
 * whole tick, then reads the window order, the journal of platform calls and the log. With the
 * float host marked as failed, floats come forward through Accessibility raises; with it active,
 * they stand above the strip by their Space and need no raise. A tick schedules its successor, so
 * tests that leave the poll running advance the clock and then stop it themselves.
 */
#include "tests/Kestrune/FloatingWindows/FloatHostFixture.hpp"
#include "tests/Kestrune/Snooze/PlantedSnooze.hpp"

#include "Kestrune/FloatingWindows/FloatZOrderPoll.hpp"
#include "Kestrune/Snooze/WindowSnoozePicker.hpp"

#include <gtest/gtest.h>

// The float poll: its cadence for the manager's life, the raise of floats
// that tiles came in front of, the float host and scrims it drives, the quiet
// skip and the z-order dump.

namespace kestrune {
namespace {

using FloatIds = std::set<WindowNumber>;

/// Display H's Desktop 1 with the editor's tiles 11 and 12 and the viewer's
/// float 21. The viewer is frontmost with no focused window (a focused float
/// is never hosted); then tile 12 is raised over 21 by
/// Accessibility, which activates nothing. The float host is switched off
/// unless a test wants it.
struct PollProgram : FloatHostProgram {
    // The order of the steps matters. Window 21 must be third in the canvas, since it is reached
    // by index 2 from here on. Activation and the loss of focus come before the raise of tile 12,
    // so that the raise has the last word and the order from front to back is 12, 21, 11.
    explicit PollProgram(bool hosted = false) {
        canvas = canvasWith({11, 12, 21});
        run([&](WindowManager& wm) {
            canvas->windows[2]->setFloating(true);
            wm.startup.started = true;
            // Marking creation as failed keeps the host inactive, which leaves raising as the one
            // way for the float to come forward.
            wm.floats.floatHostCreateFailed = !hosted;
            return true;
        });
        world.activate(502);
        world.setFocusedWindow(502, std::nullopt);
        raiseTile(12);
    }
    void raiseTile(WindowNumber id) {
        run([&](WindowManager& wm) {
            for (const auto& window : canvas->windows)
                if (window->windowID == id) wm.context().axClient().raise(window->element);
            return true;
        });
    }
    // Valid only while the float is still the third window of this canvas. A test that moves it
    // elsewhere must not call this afterwards.
    ManagedWindow& viewer() { return *canvas->windows[2]; }
    /// One raise pass with a fresh tick; whether the tick was marked stale.
    bool raisePass() {
        return run([](WindowManager& wm) {
            // The tick object carries what one pass has read. The flag turns true when a raise has
            // made that window list out of date, so it doubles as the answer to whether anything
            // was raised.
            FloatPollTick tick(wm);
            wm.raiseFloatsAboveStrip(tick, std::nullopt);
            return tick.staleAfterRaise;
        });
    }
    /// One tick. Unless `keep`, the next one is cancelled: the fixture's
    /// runs to idleness would never outlast a live poll.
    void tick(bool keep = false) {
        // The tick and the cancelling share one block, so the newly scheduled tick can't run in
        // between. A caller that passes `keep` has to call `stop` itself before the program is run
        // to idleness again.
        now([&](WindowManager& wm) {
            wm.floatPollTick();
            if (!keep) stop();
            return true;
        });
    }
    // Called from inside a `now` block, as it touches the manager's state. Before the first tick
    // there may be no work to cancel, hence the check.
    void stop() {
        if (manager->floats.floatPollWork) manager->floats.floatPollWork->cancel();
    }
    std::vector<WindowNumber> order() {
        return onLane([&] {
            std::vector<WindowNumber> out;
            for (const auto& ref : world.windowsFrontToBack()) out.push_back(ref.window->id);
            return out;
        });
    }
    // Compares positions in the list from front to back. If `a` is missing the result is false,
    // but a missing `b` counts as lying behind, so this doesn't prove that `b` exists.
    bool inFront(WindowNumber a, WindowNumber b) {
        const auto list = order();
        return std::find(list.begin(), list.end(), a) < std::find(list.begin(), list.end(), b);
    }
    std::shared_ptr<Canvas> canvas;
};

// The raise must change the window order without changing the frontmost process, and take a single
// Accessibility action. The second pass shows that the poll doesn't repeat a raise once the float
// is on top.
TEST(FloatZOrderPoll, AFloatBehindATileIsRaisedWithoutActivatingItsApplication) {
    PollProgram program;
    ASSERT_TRUE(program.inFront(12, 21));
    const std::size_t first = program.journalSize();
    EXPECT_TRUE(program.raisePass());
    EXPECT_TRUE(program.inFront(21, 12));
    EXPECT_EQ(program.world.state().frontmost, std::optional<Pid>(502));
    EXPECT_EQ(program.calls("ax.performAction", first).size(), 1u);
    EXPECT_EQ(program.lines("INFO  float z-order HHHHHHHH: raised [21] above tiled strip").size(), 1u);
    EXPECT_FALSE(program.raisePass()) << "on top now: nothing to do";
}

// In each case the float may well lie behind a tile, and the pass still has to leave it there.
// Most cases change a single condition of the starting position that would otherwise lead to a
// raise.
TEST(FloatZOrderPoll, FloatsThatAreNotRaised) {
    struct Case {
        const char* what;
        std::function<void(PollProgram&)> arrange;
    };
    const std::vector<Case> cases{
        {"covered only by a tile of the frontmost application",
         [](PollProgram& p) {
             // Tile 12 belongs to process 501. Once that process is frontmost, its tile may cover
             // the float, unlike in the starting position where 502 is frontmost.
             p.world.activate(501);
             p.raiseTile(12);
         }},
        {"minimized", [](PollProgram& p) { p.viewer().minimized = true; }},
        {"hidden", [](PollProgram& p) { p.viewer().hiddenByApp = true; }},
        {"in full screen", [](PollProgram& p) { p.viewer().nativeFullscreenSuspended = true; }},
        {"snoozed until selected",
         [](PollProgram& p) {
             const AXElement viewer = p.viewer().element;
             p.within(0, [&](WindowManager& wm) {
                 plantSnooze(wm, viewer, true);
                 return true;
             });
         }},
        {"its process backed off",
         [](PollProgram& p) {
             p.run([](WindowManager& wm) {
                 wm.context().axClient().raiseBackoff.note(502, true, wm.context().host().processInfo().uptime());
                 return true;
             });
         }},
        {"a send in flight", [](PollProgram& p) { p.manager->desktops.isSendingWindow = true; }},
        {"Mission Control open",
         [](PollProgram& p) {
             p.world.exposeAwake();
             p.world.advance(1.0);
         }},
    };
    for (const Case& c : cases) {
        PollProgram program;
        c.arrange(program);
        // Read after the arrangement, because the first case raises a tile itself and that action
        // would be counted otherwise.
        const std::size_t first = program.journalSize();
        program.raisePass();
        EXPECT_EQ(program.calls("ax.performAction", first).size(), 0u) << c.what;
    }
}

// The snooze picker stands over the strip: while its window shows a tick
// raises nothing; once it closes the float is raised again.
TEST(FloatZOrderPoll, NoFloatIsRaisedWhileTheSnoozePickerShows) {
    PollProgram program;
    ASSERT_TRUE(program.run([](WindowManager& wm) {
        wm.snoozeSelectedWindow(11);
        return wm.snoozePicker && wm.snoozePicker->windowVisible();
    }));
    // Puts the tile over the float again after the picker has opened, so the starting order
    // doesn't depend on what opening it did to the windows.
    program.raiseTile(12);
    const std::size_t first = program.journalSize();
    // A whole tick is run, not the raise pass alone, so the check holds wherever in the tick the
    // picker is taken into account.
    program.tick();
    EXPECT_EQ(program.calls("ax.performAction", first).size(), 0u);
    EXPECT_TRUE(program.inFront(12, 21));
    program.run([](WindowManager& wm) {
        wm.closeSnoozePicker();
        return true;
    });
    // Nothing but the closing of the picker lies between the two ticks, so the raise now shows
    // that the picker was what held it back.
    program.tick();
    EXPECT_TRUE(program.inFront(21, 12));
}

// The failed raise is noted against process 502, not against the window. The fault is still in
// place for the second pass, and the count of zero shows that the process isn't asked at all while
// it waits.
TEST(FloatZOrderPoll, ARaiseThatTimesOutBacksItsProcessOff) {
    PollProgram program;
    program.addFault(axFault("ax.performAction", {{"action", "AXRaise"}}, "error:-25204"));
    program.raisePass();
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.context().axClient().raiseBackoff.isWaiting(502, wm.context().host().processInfo().uptime());
    }));
    const std::size_t first = program.journalSize();
    program.raisePass();
    EXPECT_EQ(program.calls("ax.performAction", first).size(), 0u) << "not asked again during its back-off";
}

/// Display H as above and display S beside it showing Desktop 3, where the
/// editor's tile 15 stands over the viewer's float 22.
constexpr const char* twoDisplayScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 },
    { "id": 2, "uuid": "SSSSSSSS-8888", "frame": [1600, 0, 1440, 900], "menuBar": 25, "desktops": [3],
      "current": 3 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 800, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [860, 60, 700, 600], "spaces": [1] },
        { "id": 15, "element": 5, "title": "side.md", "frame": [1640, 60, 700, 600], "spaces": [3] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [
        { "id": 21, "element": 1, "title": "photo", "frame": [100, 100, 600, 500], "spaces": [1] },
        { "id": 22, "element": 2, "title": "scan", "frame": [1700, 100, 600, 500], "spaces": [3] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// A window list read before a raise describes an order that no longer holds. After the raise on H
// the pass must therefore read again before it judges S, which makes two reads. With nothing to
// raise, both displays share one.
TEST(FloatZOrderPoll, ARaiseOnOneDisplayMakesTheNextDisplayReadAFreshList) {
    FloatHostProgram program({}, twoDisplayScenario);
    const SpaceKey side{"SSSSSSSS-8888", 3};
    program.canvasWith({11, 12, 21});
    program.run([&](WindowManager& wm) {
        wm.model.canvases[SpaceKey{hostDisplay, 1}]->windows[2]->setFloating(true);
        auto& canvas = wm.model.canvases[side];
        // The second display has no canvas yet, so one is built by hand: tile 15 at index 0 and
        // float 22 at index 1, the index used below to make it float.
        canvas = std::make_shared<Canvas>(side);
        canvas->windows.push_back(ManagedWindow::create(*program.host->workspace().application(501),
                                                        AXElement{501, 5, 0}, 15, "", 800));
        canvas->windows.push_back(ManagedWindow::create(*program.host->workspace().application(502),
                                                        AXElement{502, 2, 0}, 22, "", 800));
        canvas->windows[1]->setFloating(true);
        wm.startup.started = true;
        wm.floats.floatHostCreateFailed = true;
        return true;
    });
    program.world.activate(502);
    program.world.setFocusedWindow(502, std::nullopt);
    // Tiles over the floats on both displays, raised by Accessibility.
    program.run([](WindowManager& wm) {
        for (const auto& [key, each] : wm.model.canvases)
            for (const auto& window : each->windows)
                if (!window->isFloating()) wm.context().axClient().raise(window->element);
        return true;
    });
    const auto pass = [&] {
        return program.run([](WindowManager& wm) {
            FloatPollTick tick(wm);
            wm.raiseFloatsAboveStrip(tick, std::nullopt);
            return true;
        });
    };
    std::size_t first = program.journalSize();
    pass();
    EXPECT_EQ(program.calls("graphics.windowList", first).size(), 2u) << "read again after the raise on H";

    EXPECT_EQ(program.lines("INFO  float z-order HHHHHHHH: raised [21] above tiled strip").size(), 1u);
    EXPECT_EQ(program.lines("INFO  float z-order SSSSSSSS: raised [22] above tiled strip").size(), 1u);
    // The list runs across both displays, so positions are compared only between windows of the
    // same one: 21 with 12 and 22 with 15.
    const auto order = program.onLane([&] {
        std::vector<WindowNumber> out;
        for (const auto& ref : program.world.windowsFrontToBack()) out.push_back(ref.window->id);
        return out;
    });
    const auto at = [&](WindowNumber id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_LT(at(21), at(12));
    EXPECT_LT(at(22), at(15));
    EXPECT_EQ(program.world.state().frontmost, std::optional<Pid>(502));

    first = program.journalSize();
    pass();
    EXPECT_EQ(program.calls("graphics.windowList", first).size(), 1u) << "nothing raised: one list for the pass";
    EXPECT_EQ(program.calls("ax.performAction", first).size(), 0u);
}

// The pace depends on whether a float exists, not on whether it can be raised now. One on a hidden
// Desktop or suspended for full screen keeps the poll fast although the raise pass would leave it
// alone, while a minimized one doesn't.
TEST(FloatZOrderPoll, ThePollTicksFastWhileAFloatExistsAnywhereAndSlowOtherwise) {
    struct Case {
        const char* what;
        std::function<void(PollProgram&)> arrange;
        bool fast;
    };
    const std::vector<Case> cases{
        {"a visible float", [](PollProgram&) {}, true},
        {"a float on a Desktop not shown",
         [](PollProgram& p) {
             p.run([&](WindowManager& wm) {
                 auto& other = wm.model.canvases[SpaceKey{hostDisplay, 2}];
                 other = std::make_shared<Canvas>(SpaceKey{hostDisplay, 2});
                 // The shared pointer is copied to the other canvas before it is dropped from this
                 // one, so the window lives on. From here the canvas has two windows, and `viewer`
                 // can't be used.
                 other->windows.push_back(p.canvas->windows[2]);
                 p.canvas->windows.pop_back();
                 return true;
             });
         },
         true},
        {"a float suspended for full screen", [](PollProgram& p) { p.viewer().nativeFullscreenSuspended = true; }, true},
        {"a minimized float", [](PollProgram& p) { p.viewer().minimized = true; }, false},
        {"tiling off", [](PollProgram& p) { p.manager->tileHosting.tilingPaused = true; }, false},
    };
    for (const Case& c : cases) {
        PollProgram program(true);
        c.arrange(program);
        // The next tick is kept, because the pace shows only when the poll goes on by itself while
        // the clock advances.
        program.tick(true);
        const std::size_t first = program.journalSize();
        program.world.advance(0.2);
        // With the float host active every tick with float work syncs it once.
        const std::int64_t syncs = program.floats().floatHostTickCount;
        if (c.fast) {
            // The opening tick counts too, so six syncs leave at least five within the 0.2 s, an
            // average gap of 40 ms or less.
            EXPECT_GE(syncs, 6) << c.what;
        } else {
            // The counter isn't reset after the opening tick, so zero means that this tick did no
            // float work either.
            EXPECT_EQ(syncs, 0) << c.what;
            EXPECT_EQ(program.calls("graphics.windowList", first).size(), 0u) << c.what;
        }
        EXPECT_TRUE(program.floats().floatPollWork) << c.what << ": the next tick is due";
        // The poll is still live at this point and has to be cancelled before the program ends.
        program.now([&](WindowManager&) {
            program.stop();
            return true;
        });
    }
}

// Hosting replaces the raise: once 21 is confirmed in the host it is in front of the tile although
// no Accessibility action was made.
TEST(FloatZOrderPoll, WithTheHostActiveOnlyTheFallbackIsRaised) {
    PollProgram program(true);
    const std::size_t first = program.journalSize();
    program.tick();
    ASSERT_EQ(program.floats().floatHostState.confirmed, (FloatIds{21}));
    EXPECT_EQ(program.calls("ax.performAction", first).size(), 0u) << "hosted: above the strip by its Space";
    EXPECT_TRUE(program.inFront(21, 12));
}

// An unneeded host is taken down by the next tick, but not while Mission Control is open. The
// first loop removes the need by tiling the float, the second by making the host inactive while
// its Space still exists.
TEST(FloatZOrderPoll, WithoutFloatsTheHostComesDownUnlessTheShieldShows) {
    for (const bool shield : {false, true}) {
        PollProgram program(true);
        program.tick();
        ASSERT_TRUE(program.floats().floatHostSpace);
        // The number is copied while the host is up. The later check asks the simulated world
        // about this very Space, independent of what the manager still remembers.
        const SpaceId host = *program.floats().floatHostSpace;
        if (shield) {
            program.world.exposeAwake();
            program.world.advance(1.0);
        }
        program.viewer().setFloating(false);
        program.tick();
        EXPECT_EQ(program.world.container(host) != nullptr, shield) << shield;
    }
    // Not active with a leftover host: it goes, unless Mission Control is open.
    for (const bool open : {false, true}) {
        PollProgram program(true);
        program.tick();
        const SpaceId host = *program.floats().floatHostSpace;
        if (open) {
            program.world.exposeAwake();
            program.world.advance(1.0);
        }
        program.floats().floatHostCreateFailed = true;
        program.tick();
        EXPECT_EQ(program.world.container(host) != nullptr, open) << open;
    }
}

// Two ticks bring the float to its settled state; the third is the one measured. It may read the
// window list once, but a repeated write here would recur at the fast pace for as long as the
// float exists.
TEST(FloatZOrderPoll, ASettledHostedTickReadsTheListOnceAndWritesNothing) {
    PollProgram program(true);
    program.tick();
    program.tick();
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.floats.floatHostState.isSettled(21); }));
    const std::size_t first = program.journalSize();
    program.tick();
    EXPECT_EQ(program.calls("graphics.windowList", first).size(), 1u);
    EXPECT_EQ(program.calls("bridge.performSync", first).size(), 0u);
    EXPECT_EQ(program.calls("ax.performAction", first).size(), 0u);
    EXPECT_EQ(program.calls("ax.setAttribute", first).size(), 0u);
}

// With its one float tiled and the host off, the poll has nothing to do. Comparing the whole
// journal length catches reads as well as writes.
TEST(FloatZOrderPoll, AnIdleTickMakesNoPlatformCall) {
    PollProgram program;
    program.viewer().setFloating(false);
    const std::size_t first = program.journalSize();
    program.tick();
    EXPECT_EQ(program.journalSize(), first);
}

// The quiet time is set 5 s ahead and the clock advances 1.1 s, so the skip ends by the cap of one
// second, once. In the second half the quiet time is over after 0.2 s, well below the cap, so the
// ticks resume by themselves and only the summary of skipped ones is logged.
TEST(FloatZOrderPoll, TheQuietSkipHoldsTicksForAtMostASecond) {
    PollProgram program;
    program.run([](WindowManager& wm) {
        wm.context().deadlines().floatPollQuietUntil = wm.context().host().processInfo().uptime() + 5;
        return true;
    });
    program.tick(true);
    program.world.advance(1.1);
    program.now([&](WindowManager&) {
        program.stop();
        return true;
    });
    EXPECT_EQ(program.lines("poll tick(s) skipped in a row, running one").size(), 1u);
    EXPECT_EQ(program.lines("INFO  FLOATQUIET cap: ").size(), 1u);

    PollProgram shortQuiet;
    shortQuiet.run([](WindowManager& wm) {
        wm.context().deadlines().floatPollQuietUntil = wm.context().host().processInfo().uptime() + 0.2;
        return true;
    });
    shortQuiet.tick(true);
    shortQuiet.world.advance(0.4);
    shortQuiet.now([&](WindowManager&) {
        shortQuiet.stop();
        return true;
    });
    EXPECT_EQ(shortQuiet.lines("INFO  FLOATQUIET skipped ").size(), 1u);
    EXPECT_TRUE(shortQuiet.lines("FLOATQUIET cap").empty());
}

// The list runs from front to back, with T for a tile and F for a float. Tile 12 stands before
// float 21, hence floatsOnTop=false. If the window list can't be read, the dump logs that instead
// of an order.
TEST(FloatZOrderPoll, TheDumpShowsTheOrderOfTilesAndFloats) {
    PollProgram program;
    program.run([](WindowManager& wm) {
        wm.floatZOrderDump();
        return true;
    });
    const auto lines = program.lines("floatZOrder dump HHHHHHHH: [");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[12:T, 21:F, 11:T] floatsOnTop=false"), std::string::npos) << lines[0];
    program.addFault(axFault("graphics.windowList", {}, "null"));
    program.run([](WindowManager& wm) {
        wm.floatZOrderDump();
        return true;
    });
    EXPECT_EQ(program.lines("INFO  floatZOrder dump: CGWindowList read failed").size(), 1u);
}

}  // namespace
}  // namespace kestrune
