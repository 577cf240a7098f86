/*
 * Checks how a window manager picks the window a command acts on, and how it goes back to an
 * earlier application or Desktop. Tests set the world's frontmost application and focused window,
 * change the manager's model or histories inside `run`, then check the outcome and the log. A
 * raise still pending takes part in the choice: its intended window must match the system focus,
 * and the pointer's desktop serves only when there is no intent. The histories read newest first,
 * and entries that no longer exist are dropped while a destination is sought.
 */
#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The command target after a raise, and the focus commands that move focus
// without a direction: the previous application and the previous Desktop.

namespace kestrune {
namespace {

// Display A has a second Desktop (4); a viewer runs beside the editor.
std::string focusScenario() {
    std::string scenario = managerScenario;
    const auto desktops = scenario.find("\"desktops\": [1, ");
    // Desktop 4 goes in right after 1, so Desktop 1 stays first and the jump-back test has
    // somewhere to return to.
    scenario.insert(desktops + std::string("\"desktops\": [1, ").size(), "4, ");
    const auto apps = scenario.find("\"apps\": [") + std::string("\"apps\": [").size();
    // The trailing comma needs another application to follow in the list. The viewer is what the
    // previous-application toggle switches to.
    scenario.insert(apps, R"({ "pid": 503, "bundle": "com.example.viewer", "name": "Viewer", "windows": [] },)");
    return scenario;
}

class FocusProgram : public RecordingProgram {
public:
    FocusProgram() : RecordingProgram("", {}, focusScenario()) {
        refresh();
        world.state().pointer = Point{300, 300};
    }
    /// The editor frontmost with `window` its focused window.
    void focusEditor(WindowNumber window) {
        world.state().frontmost = 501;
        world.app(501)->focusedWindow = window;
    }
};

TEST(CommandTarget, ActsOnTheWindowTheRaiseFocusedAndMakesItTheCanvasFocus) {
    FocusProgram program;
    const auto target = program.run([](WindowManager& wm) {
        for (const auto& window : wm.model.canvases.begin()->second->tiledWindows())
            if (window->windowID == 12) wm.raiseAndFocus(*window);
        // The command comes before the worker has run: it waits for it.
        const auto found = wm.commandTarget();
        return found ? std::optional(std::pair(found->window->windowID, found->canvas->focusedWindow()->windowID))
                     : std::nullopt;
    });
    EXPECT_EQ(target, (std::optional(std::pair<WindowNumber, WindowNumber>(12, 12))));
}

// Each refusal with its line; without an intent the pointer's desktop serves.
TEST(CommandTarget, RefusesWhenTheFocusIsNotTheIntentsAndFallsBackToThePointerWithoutOne) {
    struct Case {
        const char* name;
        bool intent;
        bool focusReadable;
        std::optional<WindowNumber> expected;
        const char* line;
    };
    const Case cases[] = {
        {"focus elsewhere", true, true, std::nullopt, "command focus still at wid=11, waiting for intended wid=12"},
        {"no focus with an intent", true, false, std::nullopt, "command focus unresolved after raise — ignoring"},
        {"no focus, no intent", false, false, 11, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusProgram program;
        if (c.focusReadable) program.focusEditor(11);
        else program.world.state().frontmost.reset();
        const auto target = program.run([&](WindowManager& wm) -> std::optional<WindowNumber> {
            // Index 0 is window 11, which is the answer the third case expects from the pointer's
            // desktop.
            wm.model.canvases.begin()->second->focusedIndex = 0;
            if (c.intent) {
                // The intent is written by hand and no raise is started, so the system focus stays
                // on 11 or unreadable. Raising the counter first gives the intent the newest
                // generation.
                FocusRaiseIntent intent;
                intent.windowID = 12;
                intent.pid = 501;
                intent.generation = ++wm.focus.focusPinGeneration;
                wm.focus.focusRaiseIntent = intent;
            }
            const auto found = wm.commandTarget();
            if (!found) return std::nullopt;
            return found->window->windowID;
        });
        EXPECT_EQ(target, c.expected);
        if (c.line) {
            EXPECT_TRUE(program.logged(c.line)) << c.line;
        }
    }
}

// A floating window is never a target; a window on no canvas is refused before any reconcile.
TEST(CommandTarget, RefusesAFloatingWindowAndOneOnNoCanvas) {
    struct Case {
        const char* name;
        std::function<void(Canvas&)> arrange;
        const char* line;
    };
    const Case cases[] = {
        {"floating",
         [](Canvas& canvas) {
             for (const auto& window : canvas.windows)
                 if (window->windowID == 12) window->setFloating(true);
         },
         "commandTarget: focused window 12 unmanaged/floating after reconcile — ignoring"},
        {"on no canvas", [](Canvas& canvas) { canvas.removeWindow(12); },
         "commandTarget: focused window 12 is unmanaged/floating — ignoring"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusProgram program;
        program.focusEditor(12);
        const bool found = program.run([&](WindowManager& wm) {
            // The world still reports 12 as focused while the model changes, so the command meets
            // an id it cannot use.
            c.arrange(*wm.model.canvases.at(SpaceKey{displayA, 1}));
            return wm.commandTarget().has_value();
        });
        EXPECT_FALSE(found);
        EXPECT_TRUE(program.logged(c.line)) << c.line;
    }
}

TEST(FocusCommands, TogglePreviousAppForgetsDeadOnesAndSkipsTheFrontmost) {
    FocusProgram program;
    program.focusEditor(11);
    program.run([](WindowManager& wm) {
        auto& history = wm.desktops.appHistory;
        history.recordActivation(503);
        history.recordActivation(777);  // has quit
        history.recordActivation(501);
        wm.togglePreviousApp();
        // Newest first, the entries recorded above are 501, 777, 503. The frontmost 501 is
        // skipped, 777 is dropped and 503 is chosen; 501 still leads the stack because the call
        // itself records no activation of 503.
        EXPECT_EQ(history.stack(), (std::vector<std::int32_t>{501, 503}));
        return true;
    });
    EXPECT_TRUE(program.logged("toggle previous app → pid 503 (Viewer)"));
    EXPECT_EQ(program.world.state().frontmost, std::optional<Pid>(503));

    FocusProgram alone;
    alone.focusEditor(11);
    alone.run([](WindowManager& wm) {
        // A new history holds nothing from start-up, so 501, the frontmost, is its one entry and
        // there is nothing to switch to.
        wm.desktops.appHistory = AppActivationHistory(8);
        wm.desktops.appHistory.recordActivation(501);
        wm.togglePreviousApp();
        return true;
    });
    EXPECT_TRUE(alone.logged("toggle previous app: no prior application to switch to"));
}

TEST(FocusCommands, JumpBackForgetsGoneDesktopsAndSwitchesToTheLastOneVisited) {
    FocusProgram program;
    program.run([](WindowManager& wm) {
        auto& visits = wm.desktops.spaceVisits;
        // `visits` is a reference, so this replaces the manager's own history. Newest first it
        // then reads 1, 99, 4: 1 is the current Desktop, 99 is on no display and gets dropped, and
        // 4 is the destination.
        visits = SpaceVisitHistory(8);
        visits.recordVisit(4);
        visits.recordVisit(99);  // removed since
        visits.recordVisit(1);
        // A note for the Desktop being left, so there is a hold for the jump to clear.
        wm.recovery.recoveryArrivalFocus[SpaceKey{displayA, 1}] = RecoveryState::ArrivalFocusNote{std::nullopt, 0};
        wm.jumpBackToDesktop();
        EXPECT_EQ(visits.stack(), (std::vector<std::uint64_t>{1, 4}));
        // A switch the program makes: a restored Desktop's arrival hold ends.
        EXPECT_TRUE(wm.recovery.recoveryArrivalFocus.empty());
        EXPECT_EQ(wm.recovery.recoveryRequestedDesktop.at(displayA), 4u);
        const auto& arrival = wm.desktops.pendingArrivalFocus;
        EXPECT_TRUE(arrival && arrival->spaceID == 4 && !arrival->native) << "an arrival the program made";
        return true;
    });
    EXPECT_TRUE(program.logged("jump back → space 4 on AAAAAAAA (from 1)"));

    FocusProgram stay;
    stay.run([](WindowManager& wm) {
        // With Desktop 1 as the single visit, the history has no entry other than the current one.
        wm.desktops.spaceVisits = SpaceVisitHistory(8);
        wm.desktops.spaceVisits.recordVisit(1);
        wm.jumpBackToDesktop();
        return true;
    });
    EXPECT_TRUE(stay.logged("jump back: no previous Desktop to return to"));
}

TEST(FocusCommands, AWindowLeftItsDesktopsOnlyWhenItsOwnerStillHasItElsewhere) {
    FocusProgram program;
    struct Case {
        const char* name;
        WindowNumber window;
        Pid pid;
        std::vector<SpaceKey> keys;
        bool left;
    };
    // Window 11 belongs to 501 and is tiled on Desktop 1 of display A. Asked about Desktop 2 of
    // display B, it counts as having left; the wrong owner gives false for that same Desktop, and
    // an empty list gives false too.
    const std::vector<Case> cases{
        {"no desktops given", 11, 501, {}, false},
        {"another owner", 11, 777, {SpaceKey{displayB, 2}}, false},
        {"tiled on one of them", 11, 501, {SpaceKey{displayA, 1}}, false},
        {"tiled elsewhere", 11, 501, {SpaceKey{displayB, 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.windowLeftDesktops(c.window, c.pid, c.keys); }),
                  c.left);
    }
}

}  // namespace
}  // namespace kestrune
