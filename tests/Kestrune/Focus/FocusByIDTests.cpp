/*
 * Drives a window manager over a scripted world and checks which window ends up focused when a
 * control request or the switcher asks for it. Tests arrange the model inside `run`, which hands
 * its lambda the manager, then call the manager directly or send a JSON line through a router.
 * Results are read back from the canvas's focused window, the log and the recorded steps. Model
 * changes last from one `run` to the next on the same program, so cases that must not affect each
 * other build their own.
 */
#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

#include "Kestrune/Control/ControlRouter.hpp"
#include "Kestrune/Shell/ControlRouterWiring.hpp"

#include <gtest/gtest.h>

#include <string>

// Focus by window id over the control socket, the switcher handing focus back
// when it is dismissed, and the application history line.

namespace kestrune {
namespace {

// Display A gains a second Desktop (4); with `finder`, a Finder runs too.
std::string handBackScenario(bool finder) {
    std::string scenario = managerScenario;
    const auto desktops = scenario.find("\"desktops\": [1, ");
    // Inserting just after `[1, ` keeps Desktop 1 first, so the list begins 1, 4 and its old
    // second entry moves to third place.
    scenario.insert(desktops + std::string("\"desktops\": [1, ").size(), "4, ");
    if (finder) {
        const auto apps = scenario.find("\"apps\": [") + std::string("\"apps\": [").size();
        // The trailing comma joins this entry to the application after it, so the list must
        // already hold one. Finder gets no windows: it can take the keyboard only as an
        // application.
        scenario.insert(apps, R"({ "pid": 600, "bundle": "com.apple.finder", "name": "Finder", "windows": [] },)");
    }
    return scenario;
}

class HandBackProgram : public RecordingProgram {
public:
    explicit HandBackProgram(bool finder = true) : RecordingProgram("", {}, handBackScenario(finder)) {
        refresh();
        world.state().pointer = Point{300, 300};
        run([](WindowManager& wm) {
            // Without this flag `focusWindow` answers "tiling is off", as the last part of the
            // refusal test shows.
            wm.startup.started = true;
            return true;
        });
        // Steps recorded during set-up are dropped, so later checks see only what the test itself
        // caused.
        steps.clear();
    }
    /// Window 12 leaves for Desktop 4, which no display shows, and the model forgets it.
    void moveTodoOffScreen() {
        // Both sides change together: the world's window lists Desktop 4 alone and the canvas
        // drops it. Otherwise the world and the model would disagree about where 12 is.
        world.window(12).window->spaces = {4};
        run([](WindowManager& wm) {
            wm.model.canvases.at(SpaceKey{displayA, 1})->removeWindow(12);
            return true;
        });
    }
    WindowNumber focusedID(const char* display) {
        auto window = canvasOf(display)->focusedWindow();
        return window ? window->windowID : 0;
    }
    // Wires a fresh router to the same manager for each call, so only the manager's state carries
    // over from one request to the next. The answer is the reply line as text.
    std::string route(const std::string& line) {
        return run([&](WindowManager&) {
            ControlRouter router(context->logger());
            wireControlRouter(router, manager);
            return router.route(line).line;
        });
    }
};

// The id is pasted without quotes and so becomes a JSON number: "12" gives `"windowID":12`,
// followed by the braces that close the params and the request.
std::string focusRequest(const std::string& id) {
    return R"({"v":1,"id":"1","method":"window.focus","params":{"windowID":)" + id + "}}";
}

// The cases in the table go through the router; tiling not yet started is tried last, directly on
// the manager, and must give the same words as a pause.
TEST(FocusByID, RefusesWhatIsNotTiledOnACurrentDesktopAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(WindowManager&)> arrange;
        std::string id;
        const char* message;
    };
    auto canvasA = [](WindowManager& wm) { return wm.model.canvases.at(SpaceKey{displayA, 1}); };
    // Gives null for an id that is not on the canvas. The cases dereference the result at once,
    // which holds because they look up only 12, a window this canvas has.
    auto windowOf = [canvasA](WindowManager& wm, WindowNumber id) {
        for (const auto& window : canvasA(wm)->windows)
            if (window->windowID == id) return window;
        return std::shared_ptr<ManagedWindow>();
    };
    const Case cases[] = {
        {"paused", [](WindowManager& wm) { wm.tileHosting.tilingPaused = true; }, "12", "tiling is off"},
        {"floating", [&](WindowManager& wm) { windowOf(wm, 12)->setFloating(true); }, "12",
         "window 12 is not tiled on a current Desktop"},
        {"minimised", [&](WindowManager& wm) { windowOf(wm, 12)->minimized = true; }, "12",
         "window 12 is not tiled on a current Desktop"},
        {"hidden", [&](WindowManager& wm) { windowOf(wm, 12)->hiddenByApp = true; }, "12",
         "window 12 is not tiled on a current Desktop"},
        {"unknown", [](WindowManager&) {}, "999", "window 999 is not tiled on a current Desktop"},
        {"zero", [](WindowManager&) {}, "0", "window 0 is not tiled on a current Desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandBackProgram program;
        // The index is taken after the arrangement, so a change made by the arrangement is not
        // mistaken for one made by the request.
        const auto before = program.run([&](WindowManager& wm) {
            c.arrange(wm);
            return canvasA(wm)->focusedIndex;
        });
        const std::string reply = program.route(focusRequest(c.id));
        EXPECT_NE(reply.find(c.message), std::string::npos) << reply;
        EXPECT_EQ(program.canvasOf(displayA)->focusedIndex, before);
        EXPECT_FALSE(program.logged("focus by id wid="));
    }
    HandBackProgram notStarted;
    const auto refused = notStarted.run([](WindowManager& wm) {
        wm.startup.started = false;
        auto result = wm.focusWindow(12);
        return result ? std::string() : result.error();
    });
    EXPECT_EQ(refused, "tiling is off");
}

TEST(FocusByID, FocusesATiledWindowAndAnswersAsTheFocusedWindowQuery) {
    HandBackProgram program;
    program.run([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 0;
        return true;
    });
    const std::string reply = program.route(focusRequest("12"));
    EXPECT_EQ(program.focusedID(displayA), 12u);
    EXPECT_NE(reply.find("\"ok\":true"), std::string::npos) << reply;
    const std::string query = program.route(R"({"v":1,"id":"1","method":"query.focusedWindow"})");
    // The system focus follows once the raise lands; the window is the same at once.
    const auto window = [](const std::string& line) { return line.substr(line.find("\"window\"")); };
    // Only the text from `"window"` to the end of each line is compared, leaving out earlier
    // fields that may differ between a command and a query.
    EXPECT_EQ(window(reply), window(query));
    EXPECT_TRUE(program.logged("focus by id wid=12 → selected=12 system=")) << program.lastLine("focus by id");
    EXPECT_TRUE(program.stepsStarting("exitZoom").empty());
}

TEST(FocusByID, LeavesTheZoomOverviewFirst) {
    HandBackProgram program;
    const bool left = program.run([](WindowManager& wm) {
        wm.zoom.emplace().key = SpaceKey{displayA, 1};
        // `&&` runs left to right, so the zoom is tested after the focus call, which must have
        // ended it.
        return wm.focusWindow(11) && !wm.zoom;
    });
    EXPECT_TRUE(left);
    EXPECT_EQ(program.stepsStarting("exitZoom command window.focus").size(), 1u);
}

TEST(SwitcherHandBack, CancelFocusesThePreviousWindowWhereItStillIs) {
    HandBackProgram program;
    const bool handled = program.run([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 0;
        return wm.switcherCancelFocus(12, 501);
    });
    EXPECT_TRUE(handled);
    EXPECT_EQ(program.focusedID(displayA), 12u);
    // Another pid's window of that number is not the previous focus, and it has not left.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.switcherCancelFocus(12, 777); }));
    EXPECT_FALSE(program.run([](WindowManager& wm) {
        wm.tileHosting.tilingPaused = true;
        return wm.switcherCancelFocus(12, 501);
    }));
}

// The hand-back falls through its choices as each part removes one more: with 12 gone it lands on
// 11, the tile under the pointer, and with 11 gone too it turns to Finder, running or not.
TEST(SwitcherHandBack, AWindowThatLeftTheVisibleDesktopsHandsFocusToThePointersTileOrTheFinder) {
    {
        SCOPED_TRACE("the pointer's tile");
        HandBackProgram program;
        program.moveTodoOffScreen();
        EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.switcherCancelFocus(12, 501); }));
        EXPECT_TRUE(program.logged("switcher cancel: wid=12 left this Desktop, focusing tile 11"));
        EXPECT_FALSE(program.logged("handing the keyboard to Finder"));
    }
    for (const bool finder : {true, false}) {
        SCOPED_TRACE(finder ? "to the Finder" : "no Finder");
        HandBackProgram program(finder);
        program.moveTodoOffScreen();
        const auto answer = program.run([](WindowManager& wm) {
            wm.model.canvases.at(SpaceKey{displayA, 1})->removeWindow(11);
            const bool handled = wm.switcherCancelFocus(12, 501);
            // Noted without a raise: no intent, an echo of window 0 of the Finder.
            const auto& echo = wm.focus.raiseEcho;
            return std::tuple(handled, echo ? std::optional(std::pair(echo->windowID, echo->pid)) : std::nullopt,
                              wm.context().host().workspace().frontmostApplication());
        });
        EXPECT_TRUE(std::get<0>(answer)) << "answered true either way";
        EXPECT_TRUE(program.logged("switcher cancel: wid=12 left this Desktop, handing the keyboard to Finder"));
        if (finder) {
            EXPECT_EQ(std::get<1>(answer), (std::optional(std::pair<WindowNumber, Pid>(0, 600))));
            ASSERT_TRUE(std::get<2>(answer));
            EXPECT_EQ(std::get<2>(answer)->pid, 600);
            EXPECT_FALSE(program.logged("Finder is not running"));
        } else {
            // Only a Finder note is ruled out; no echo, or one for another window, passes.
            EXPECT_NE(std::get<1>(answer), (std::optional(std::pair<WindowNumber, Pid>(0, 600))));
            EXPECT_TRUE(program.logged("WARN  switcher cancel: Finder is not running, Kestrune keeps the keyboard"))
                << program.lastLine("Finder is not running");
        }
    }
}

TEST(SwitcherHandBack, ClosingRaisesTheHeldNeighbourOnlyWhenAskedAndAlwaysClearsTheHold) {
    struct Case {
        bool held;
        bool restoreFailed;
        bool raises;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.held) + std::to_string(c.restoreFailed));
        HandBackProgram program;
        const bool cleared = program.run([&](WindowManager& wm) {
            wm.focus.heldFocusFollow = c.held;
            wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 1;
            wm.switcherClosed(c.restoreFailed);
            return !wm.focus.heldFocusFollow;
        });
        EXPECT_TRUE(cleared);
        // Comparing with `raises` checks both ways: the line must appear for the first case and be
        // absent for the other two.
        EXPECT_EQ(program.logged("focus-follow: raising held neighbor wid=12 after the switcher closed"), c.raises);
    }
}

TEST(SwitcherHandBack, TheHistoryLineReadsFromTheBottomAndKeepsNamesOnOneLine) {
    HandBackProgram program;
    program.run([](WindowManager& wm) {
        wm.logAppHistory();
        return true;
    });
    EXPECT_TRUE(program.logged("appHistory stack=[] previous=none"));
    // The line break in the name must come out as a space, or one history entry would spread over
    // two log lines.
    program.world.app(501)->name = "Edi\ntor";
    program.run([](WindowManager& wm) {
        wm.desktops.appHistory.recordActivation(501);
        // No application has pid 4242, so its name prints as `?`. Recorded last, it is the current
        // one, which makes 501 the previous.
        wm.desktops.appHistory.recordActivation(4242);
        wm.logAppHistory();
        return true;
    });
    EXPECT_TRUE(program.logged("appHistory stack=[501:Edi tor, 4242:?] previous=501"))
        << program.lastLine("appHistory");
}

}  // namespace
}  // namespace kestrune
