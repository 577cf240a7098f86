#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

// New windows: captured for the Desktop the user works on, then admitted or
// refused, moved there when they opened elsewhere, tiled, shown and focused.

namespace kestrune {
namespace {

const SpaceKey newWindowDesktop{displayA, 1};

// Display A also has Desktop 4 beside Desktops 1 and the full-screen 3; it
// carries a uuid, so the display's Desktops read as certain.
std::string newWindowScenario() {
    std::string scenario = managerScenario;
    const std::string desktops = "\"desktops\": [1, ";
    scenario.insert(scenario.find(desktops) + desktops.size(), R"({ "id": 4, "uuid": "N4" }, )");
    return scenario;
}

class NewWindowProgram : public RecordingProgram {
public:
    NewWindowProgram() : RecordingProgram("", {}, newWindowScenario()) {
        refresh();
        world.state().pointer = Point{300, 300};
        world.advance(1);
        steps.clear();
    }
    /// Opens a window of `pid` and hands its creation to the capture.
    WindowNumber open(Pid pid, sim::WindowState window) {
        // Well apart: a window's own parts take the element ids after it.
        window.element = nextElement += 100;
        const auto id = world.openWindow(pid, std::move(window));
        EXPECT_TRUE(id);
        run([&](WindowManager& wm) {
            wm.captureNewWindow(pid, AXElement{pid, world.window(*id).window->element, 0});
            return true;
        });
        return *id;
    }
    std::vector<PendingCreate> creates() {
        return run([](WindowManager& wm) { return wm.model.pendingCreates; });
    }
    std::vector<WindowNumber> tiled() {
        return run([](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            for (const auto& window : wm.model.canvases.at(newWindowDesktop)->tiledWindows())
                ids.push_back(window->windowID);
            return ids;
        });
    }
    double wantedOffset() {
        return run([](WindowManager& wm) {
            auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
            const auto current = currentLayoutConfiguration(wm.settings());
            const auto lane = activeLaneDisplay(*canvas, info, current);
            return StripLayout::focusOffset(lane.strip, lane.display, current);
        });
    }
    std::uint64_t nextElement = 1000;
    WindowNumber focusedOnA() {
        return run([](WindowManager& wm) {
            const auto focused = wm.model.canvases.at(newWindowDesktop)->focusedWindow();
            return focused ? focused->windowID : 0;
        });
    }
};

sim::WindowState windowOn(SpaceId space, std::string title, Rect frame = Rect{100, 100, 800, 600}) {
    sim::WindowState window;
    window.title = std::move(title);
    window.frame = frame;
    window.spaces = {space};
    return window;
}

TEST(NewWindows, OnePendingCreatePerApplicationAndNoneForAFullScreenDesktop) {
    NewWindowProgram program;
    auto first = windowOn(1, "a.md");
    first.element = 400;
    auto second = windowOn(1, "b.md");
    second.element = 500;
    program.world.openWindow(501, first);
    const auto secondID = program.world.openWindow(501, second);
    // Both creations reach the capture before a refresh works on them.
    const auto creates = program.run([](WindowManager& wm) {
        wm.captureNewWindow(501, AXElement{501, 400, 0});
        wm.captureNewWindow(501, AXElement{501, 500, 0});
        return wm.model.pendingCreates;
    });
    ASSERT_EQ(creates.size(), 1u) << "the newer create replaces the older";
    EXPECT_EQ(creates[0].targetKey, newWindowDesktop);
    EXPECT_EQ(creates[0].element, std::optional(AXElement{501, 500, 0}));
    EXPECT_TRUE(program.logged("captureNewWindow pid=501 target=AAAAAAAA space=1"));
    ASSERT_TRUE(secondID);

    // No active Desktop and the pointer over a full-screen Desktop: nothing recorded.
    NewWindowProgram fullScreen;
    fullScreen.world.switchDesktop(3);
    auto third = windowOn(1, "c.md");
    third.element = 600;
    fullScreen.world.openWindow(501, third);
    const auto [recorded, refreshing] = fullScreen.run([](WindowManager& wm) {
        wm.model.activeDesktopKey.reset();
        wm.captureNewWindow(501, AXElement{501, 600, 0});
        return std::pair(wm.model.pendingCreates.size(), wm.refreshing.refreshDeadline.has_value());
    });
    EXPECT_EQ(recorded, 0u);
    EXPECT_TRUE(refreshing) << "the refresh still follows";
    EXPECT_FALSE(fullScreen.logged("captureNewWindow"));
}

// On its target Desktop: tiled after the focused window, scrolled into view
// and raised, the raise waited on, all in the one refresh.
TEST(NewWindows, AWindowOnTheTargetDesktopIsTiledAfterTheFocusedOneAndFocused) {
    NewWindowProgram program;
    ASSERT_EQ(program.focusedOnA(), 11u);
    const WindowNumber id = program.open(501, windowOn(1, "new.md"));
    program.refresh();

    EXPECT_EQ(program.tiled(), (std::vector<WindowNumber>{11, id, 12}));
    EXPECT_EQ(program.focusedOnA(), id);
    EXPECT_EQ(program.canvasOf(displayA)->scrollOffset(), program.wantedOffset());
    EXPECT_TRUE(program.logged("new window → switch to wid=" + std::to_string(id) + " on AAAAAAAA: 'new.md'"));
    EXPECT_EQ(program.world.keyWindow(), std::optional(id)) << "raised before the refresh ended";
    EXPECT_TRUE(program.creates().empty());
    const auto worker = program.run([](WindowManager& wm) { return wm.context().focusRaiseWorker().snapshot(); });
    EXPECT_TRUE(!worker.running && !worker.active && !worker.pending) << "the worker was waited on";
}


// Opened on another Desktop: sized for the strip, moved to the target Desktop,
// then placed once the move has landed.
TEST(NewWindows, AWindowOpenedElsewhereIsMovedToTheTargetDesktopAndPlaced) {
    NewWindowProgram program;
    const WindowNumber id = program.open(501, windowOn(4, "far.md"));
    program.refresh();
    program.world.advance(0.5);
    const std::string wid = std::to_string(id);
    EXPECT_TRUE(program.logged("new window wid=" + wid + " opened off-target → move to focused Desktop space 1 issued=true"))
        << program.lastLine("new window wid=");
    EXPECT_TRUE(program.logged("new window → switch to wid=" + wid + " on AAAAAAAA: 'far.md'"))
        << program.lastLine("new window");
    EXPECT_EQ(program.focusedOnA(), id);
}

// Moved to the target Desktop and placed there, then carried by its
// application onto the other display at once (a torn-off tab still in the
// user's hand): the other display's strip takes it and places it, instead of
// holding it for a move to the Desktop it has already left.
TEST(NewWindows, AWindowCarriedOnToAnotherDisplayAfterItsMoveLandedIsPlacedThere) {
    NewWindowProgram program;
    const WindowNumber id = program.open(501, windowOn(4, "far.md"));
    program.refresh();
    const std::string placed = "new window → switch to wid=" + std::to_string(id);
    for (int wait = 0; wait < 10 && !program.logged(placed); ++wait) program.world.advance(0.05);
    ASSERT_TRUE(program.logged(placed)) << program.lastLine("new window");
    // Most of it on display B, whose current Desktop it joins.
    ASSERT_TRUE(program.world.selfMove(id, Rect{1400, 100, 700, 600}));
    ASSERT_EQ(program.world.window(id).window->spaces, (std::vector<SpaceId>{2}));
    program.refresh();

    const auto planned = program.run([&](WindowManager& wm) -> std::optional<Rect> {
        for (const auto& window : wm.model.canvases.at(SpaceKey{displayB, 2})->tiledWindows())
            if (window->windowID == id) return window->lastManagedRect;
        return std::nullopt;
    });
    ASSERT_TRUE(planned) << "tiled and placed on display B";
    EXPECT_GE(planned->minX(), 1600) << "planned on display B";
    EXPECT_EQ(program.world.window(id).window->frame.origin, planned->origin) << "and put there";
}

// A tab torn off onto another Desktop is moved to the target, but the user's
// drag carries it onto the other display before the move is seen to land.
// Once the button is up the relocation gives up, and the other display's
// strip takes the window and places it: the move it gave up on holds it
// there no longer.
TEST(NewWindows, AWindowCarriedAwayBeforeItsMoveLandedIsPlacedWhereItWasDropped) {
    NewWindowProgram program;
    program.world.mouseDown(0);
    auto far = windowOn(4, "far.md");
    far.element = program.nextElement += 100;
    const std::uint64_t element = far.element;
    const auto opened = program.world.openWindow(501, std::move(far));
    ASSERT_TRUE(opened);
    const WindowNumber id = *opened;
    program.host->mainQueue().async(
        [&program, element] { program.manager->captureNewWindow(501, AXElement{501, element, 0}); });
    const std::string issued = "new window wid=" + std::to_string(id) + " opened off-target";
    for (int wait = 0; wait < 20 && !program.logged(issued); ++wait) program.world.advance(0.01);
    ASSERT_TRUE(program.logged(issued)) << program.lastLine("new window");
    // Before the move's first check: most of it on display B, whose current Desktop it joins.
    ASSERT_TRUE(program.world.selfMove(id, Rect{1400, 100, 700, 600}));
    ASSERT_EQ(program.world.window(id).window->spaces, (std::vector<SpaceId>{2}));
    program.world.advance(0.3);
    program.world.mouseUp(0);
    program.world.advance(1);
    ASSERT_TRUE(program.logged("new window wid=" + std::to_string(id) + " relocation did not land in time"))
        << program.lastLine("new window");

    const auto planned = program.run([&](WindowManager& wm) -> std::optional<Rect> {
        for (const auto& window : wm.model.canvases.at(SpaceKey{displayB, 2})->tiledWindows())
            if (window->windowID == id) return window->lastManagedRect;
        return std::nullopt;
    });
    ASSERT_TRUE(planned) << "tiled on display B";
    EXPECT_GE(planned->minX(), 1600) << "planned on display B";
    EXPECT_EQ(program.world.window(id).window->frame.origin, planned->origin) << "and put there";
}

// Opened on the other display's Desktop, where that strip took it in and
// focused it, parking other.md: when it moves to the target Desktop, the
// strip it left shows its focused window again.
TEST(NewWindows, TheStripAWindowOpenedElsewhereLeavesShowsItsFocusedWindow) {
    NewWindowProgram program;
    auto wide = windowOn(2, "wide.md", Rect{1650, 60, 1500, 900});
    wide.element = 2000;
    const auto opened = program.world.openWindow(501, wide);
    ASSERT_TRUE(opened);
    const WindowNumber id = *opened;
    program.world.setFocusedWindow(501, id);
    const auto focusedAndOtherParked = [](WindowManager& wm) {
        const auto canvas = wm.model.canvases.at(SpaceKey{displayB, 2});
        const auto focused = canvas->focusedWindow();
        bool parked = false;
        for (const auto& window : canvas->windows)
            if (window->windowID == 21) parked = window->parked;
        return std::pair(focused ? focused->windowID : 0, parked);
    };
    // The refresh takes it into B's strip and moves it; before the move lands
    // the strip follows the editor's focus onto it.
    const auto moving = program.run([&](WindowManager& wm) {
        const double now = wm.context().host().processInfo().uptime();
        wm.model.pendingCreates.push_back(PendingCreate{AXElement{501, wide.element, 0}, 501, newWindowDesktop, now});
        wm.refresh(false, false, std::nullopt);
        wm.handleFocusChanged(true);
        return focusedAndOtherParked(wm);
    });
    ASSERT_EQ(moving, std::pair(id, true));
    program.world.advance(0.5);

    ASSERT_TRUE(program.logged("new window → switch to wid=" + std::to_string(id) + " on AAAAAAAA: 'wide.md'"))
        << program.lastLine("new window");
    EXPECT_EQ(program.run(focusedAndOtherParked), std::pair(WindowNumber{21}, false));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.layoutViolations(); }).empty());
}

// The editor rebuilds todo.md under a new number (a tab torn off and put
// back): the reconcile pass takes the new window into the old slot before its
// create is worked on, so no placement focuses it. When the editor has
// focused it, the strip's focus follows; otherwise it stays.
TEST(NewWindows, AWindowTakenIntoAnOldSlotBecomesTheStripsFocusOnlyWhenItsApplicationFocusedIt) {
    for (const bool appFocuses : {true, false}) {
        SCOPED_TRACE(appFocuses ? "focused by the editor" : "left unfocused");
        NewWindowProgram program;
        ASSERT_EQ(program.focusedOnA(), 11u);
        const Rect frame = program.world.window(12).window->frame;
        ASSERT_TRUE(program.world.closeWindow(12));
        auto again = windowOn(1, "todo.md", frame);
        again.element = program.nextElement += 100;
        const auto opened = program.world.openWindow(501, again);
        ASSERT_TRUE(opened);
        const WindowNumber back = *opened;
        if (appFocuses) program.world.setFocusedWindow(501, back);
        const WindowNumber key = appFocuses ? back : 11;
        ASSERT_EQ(program.world.keyWindow(), std::optional(key));
        const auto captured = program.run([&](WindowManager& wm) {
            wm.captureNewWindow(501, AXElement{501, again.element, 0});
            const std::size_t creates = wm.model.pendingCreates.size();
            wm.refresh(false, false, std::nullopt);
            return creates;
        });
        ASSERT_EQ(captured, 1u);
        const std::string wid = std::to_string(back);
        ASSERT_TRUE(program.logged("reincarnate wid=" + wid + " \u2190 old=12 'todo.md' (tab/identity change, slot kept)"));
        EXPECT_TRUE(program.creates().empty()) << "the reconcile pass has matched it";
        EXPECT_FALSE(program.logged("new window → switch to wid=" + wid));
        program.world.advance(0.5);

        EXPECT_EQ(program.tiled(), (std::vector<WindowNumber>{11, back}));
        EXPECT_EQ(program.focusedOnA(), key);
        EXPECT_EQ(program.world.keyWindow(), std::optional(key));
    }
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Admission of a new window: each refusal logged once with its reason; an
// accessory application's window is tiled only as a main window of at least
// 300 × 200 whose size can be written, or, not main, one with a minimise and
// an enabled zoom button as a document window has.
TEST(NewWindows, RefusalsAreLoggedWithTheirReasonAndAccessoryWindowsNeedAMainWindowOfSize) {
    constexpr Pid accessory = 600;
    struct Case {
        const char* name;
        Pid pid;
        Size size;
        std::map<std::string, bool> settable;
        bool main;
        const char* line;  // after "wid=<id>"; null: placed
        bool closeButtonOnly = false;  // a panel's title bar: no minimise or zoom button
    };
    const Case cases[] = {
        {"position fixed", 501, {800, 600}, {{"AXPosition", false}}, false, " — not admitted"},
        {"size fixed", 501, {800, 600}, {{"AXSize", false}}, false, " — float-only, OS placement honored"},
        {"accessory main", accessory, {400, 300}, {}, true, nullptr},
        {"accessory main panel", accessory, {400, 300}, {}, true, nullptr, true},
        {"accessory small", accessory, {290, 300}, {}, true, " — float-only, OS placement honored"},
        {"accessory size fixed", accessory, {400, 300}, {{"AXSize", false}}, true, " — float-only, OS placement honored"},
        {"accessory not main", accessory, {400, 300}, {}, false, nullptr},
        {"accessory panel not main", accessory, {400, 300}, {}, false, " — float-only, OS placement honored", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWindowProgram program;
        sim::AppState palette;
        palette.pid = accessory;
        palette.bundle = "com.example.palette";
        palette.name = "Palette";
        palette.policy = ActivationPolicy::accessory;
        program.world.launch(palette);
        program.world.advance(0.5);
        auto window = windowOn(1, "panel", Rect{100, 100, c.size.width, c.size.height});
        window.settable = c.settable;
        if (c.closeButtonOnly) {
            sim::ElementState close;
            close.role = "AXButton";
            close.subrole = "AXCloseButton";
            window.children = {close};
        }
        window.element = program.nextElement += 100;
        const auto id = program.world.openWindow(c.pid, window);
        ASSERT_TRUE(id);
        if (c.main) program.world.setMainWindow(c.pid, *id);
        ASSERT_EQ(program.world.app(c.pid)->mainWindow == id, c.main) << "opening a window leaves the main one";
        // Worked on before a reconcile pass could adopt the window itself.
        program.run([&](WindowManager& wm) {
            wm.captureNewWindow(c.pid, AXElement{c.pid, window.element, 0});
            wm.processPendingCreates();
            return true;
        });
        const std::string wid = std::to_string(*id);
        const std::string drop = "drop pending create wid=" + wid;
        if (c.line) {
            const auto lines = program.context->logger().tailSnapshot();
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.find(drop + c.line) != std::string::npos; }),
                      1)
                << program.lastLine("drop pending create");
            EXPECT_FALSE(program.logged("new window → switch to wid=" + wid));
        } else {
            EXPECT_FALSE(program.logged(drop));
            EXPECT_TRUE(program.logged("new window → switch to wid=" + wid)) << program.lastLine("new window");
        }
        EXPECT_TRUE(program.creates().empty());
    }
}

// A window already floating on a canvas keeps the place the system gave it.
TEST(NewWindows, AWindowAlreadyFloatingIsLeftWhereTheSystemPlacedIt) {
    NewWindowProgram program;
    auto window = windowOn(1, "palette.md");
    window.element = program.nextElement += 100;
    const auto id = program.world.openWindow(501, window);
    ASSERT_TRUE(id);
    program.run([&](WindowManager& wm) {
        auto app = wm.context().host().workspace().application(501);
        auto record = ManagedWindow::create(*app, AXElement{501, window.element, 0}, *id, "palette.md", 800);
        record->setFloating(true);
        wm.model.canvases.at(newWindowDesktop)->windows.push_back(record);
        wm.captureNewWindow(501, AXElement{501, window.element, 0});
        wm.processPendingCreates();
        return true;
    });
    EXPECT_TRUE(program.logged("drop pending create wid=" + std::to_string(*id) +
                               " — already a float, OS placement honored"));
    EXPECT_TRUE(program.creates().empty());
}

// A create not placed within 2.5 s is given up; the reconcile pass still
// adopts its window wherever it is.
TEST(NewWindows, ACreateOlderThanTwoAndAHalfSecondsIsDropped) {
    NewWindowProgram program;
    auto window = windowOn(1, "late.md");
    window.element = program.nextElement += 100;
    const auto id = program.world.openWindow(501, window);
    ASSERT_TRUE(id);
    const auto kept = program.run([&](WindowManager& wm) {
        wm.captureNewWindow(501, AXElement{501, window.element, 0});
        wm.model.pendingCreates.at(0).createdAt -= 2.5;
        wm.processPendingCreates();
        return wm.model.pendingCreates.size();
    });
    EXPECT_EQ(kept, 0u);
    EXPECT_FALSE(program.logged("new window → switch to wid=" + std::to_string(*id)));
}

// A tab torn off out of sight onto another Desktop, still held while the
// move to the target lands: its application keeps it under the pointer (the
// drag's steps fall between our frame write and the next pass), so no pass
// can adopt it before the drop. Dropped on the display, it is taken into the
// strip, though no event about it follows the drop.
TEST(NewWindows, ATabTornOffOutOfSightIsPlacedOnceDroppedOnTheDisplay) {
    NewWindowProgram program;
    auto torn = windowOn(4, "tab", Rect{300, 3000, 700, 600});
    torn.element = program.nextElement += 100;
    const std::uint64_t element = torn.element;
    const auto id = program.world.tearOff(11, std::move(torn), Point{300, 100}, 2.975);
    ASSERT_TRUE(id);
    // As its creation is reported, without waiting on the main lane.
    program.host->mainQueue().async([&program, element] {
        program.manager->captureNewWindow(501, AXElement{501, element, 0});
    });
    program.world.advance(1.8);
    ASSERT_NE(program.world.state().mouseButtons, 0u) << "still dragged";
    program.world.advance(2);
    const auto tiled = program.tiled();
    EXPECT_NE(std::find(tiled.begin(), tiled.end(), *id), tiled.end()) << program.lastLine("new window");
}

}  // namespace
}  // namespace kestrune
