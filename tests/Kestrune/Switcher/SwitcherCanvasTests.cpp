/*
 * Exercises SwitcherController as a canvas on a simulated Mac: opening, dismissal when another
 * application activates, toggling, moving the camera, redrawing and fitting. Each test builds a
 * CanvasSwitcher, which loads a two-display scenario, puts Safari in front and records the
 * controller's reports in told. Work on the controller goes through lane(), and settle() advances
 * the simulated clock so that activations arrive, so a test must settle before it checks their
 * effects. Results are read from the controller and its model, the log, the told list and the
 * simulated world.
 */
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "KestruneRules/Zoom/InfiniteCanvasCamera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;

// Display A (1440 x 900) with Desktop 1 holding Safari's and Mail's windows;
// display B to its right with Desktop 3 holding Notes'. Safari is frontmost.
std::string switcherCanvasScenario() {
    // The tests repeat these values: pids 601 and 602 are activated, window 61 serves for the
    // float scope and the drag, and the first uuid is the key looked up in panels. Change them
    // together.
    return R"({"format": 1, "displays": [
        {"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1},
        {"id": 2, "uuid": "BBBB2222-0000", "frame": [1440, 0, 1440, 900], "menuBar": 25, "desktops": [3], "current": 3}],
      "apps": [
        {"pid": 601, "bundle": "com.apple.Safari", "name": "Safari", "windows": [
          {"id": 61, "element": 1, "title": "Apple", "frame": [40, 60, 900, 700], "spaces": [1]}]},
        {"pid": 602, "bundle": "com.apple.mail", "name": "Mail", "windows": [
          {"id": 62, "element": 1, "title": "Inbox", "frame": [80, 80, 900, 700], "spaces": [1]}]},
        {"pid": 603, "bundle": "com.apple.Notes", "name": "Notes", "windows": [
          {"id": 63, "element": 1, "title": "Groceries", "frame": [1500, 80, 600, 500], "spaces": [3]}]}],
      "trust": {"accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"]}})";
}

// Owns the simulated process and one controller, and turns the controller's reports into words
// whose order a test can compare.
struct CanvasSwitcher {
    explicit CanvasSwitcher(const std::string& config = "") : process({}, config, switcherCanvasScenario()) {
        // Safari is in front and the pointer is on display A before the controller exists, so
        // every test starts from the same state.
        process.world->activate(601);
        process.world->moveMouse(Point{300, 300});
        lane([&] {
            controller = SwitcherController::make(process.context.get());
            controller->onCanvasChanged = [this](bool on) { told.push_back(on ? "canvas" : "card"); };
            controller->onClosed = [this](bool) { told.push_back("closed"); };
        });
    }
    // The controller is released on the lane while process is still alive.
    ~CanvasSwitcher() {
        lane([&] { controller.reset(); });
    }
    // Takes a function without a result and supplies the true that the inner call returns. This
    // also lets tests use ASSERT_ macros in their lambdas, since those leave with a bare return
    // and would not compile in a lambda that returns a value.
    void lane(const std::function<void()>& fn) {
        sim::onLane(*process.host, [&] {
            fn();
            return true;
        }, 0);
    }
    /// Lets the activation notifications reach the main queue.
    void settle() { process.world->advance(0.1); }
    // Asks the simulated world and not the controller, so it tells which application really ended
    // up in front.
    std::optional<Pid> frontmost() const { return process.world->state().frontmost; }

    // Declared before the controller, so it is built first and destroyed last; the controller is
    // made from its context.
    SwitcherProcess process;
    std::shared_ptr<SwitcherController> controller;
    std::vector<std::string> told;
};

TEST(SwitcherCanvas, AShowOpensOnePanelAndAnotherApplicationDismissesItOnceTheProgramWasActive) {
    CanvasSwitcher s("[switcher]\non-all-displays = true\n");
    s.lane([&] {
        SwitcherController& c = *s.controller;
        // The third argument picks the presentation: true opens the canvas, false the card.
        c.show(false, false, true);
        EXPECT_EQ(c.model.presentation(), SwitcherPresentation::canvas);
        EXPECT_EQ(c.model.canvasDisplayUUID, std::optional<std::string>("AAAA1111-0000"));
        EXPECT_EQ(c.model.camera.openingGeneration, 1u);
        // Ownership starts false because the program is not yet active. Until it is, activations
        // of other applications must not close the canvas.
        EXPECT_FALSE(c.canvasOwnsActivation) << "Safari was frontmost when it began";
        EXPECT_TRUE(c.canvasActivationObserver);
        EXPECT_EQ(c.panels.size(), 1u) << "one panel whatever the setting";
    });
    EXPECT_EQ(s.told, (std::vector<std::string>{"canvas"}));
    s.settle();
    EXPECT_TRUE(s.controller->canvasOwnsActivation) << "the program's own activation arms it";

    // Mail's activation comes after the program's own, so it dismisses the canvas.
    s.process.world->activate(602);
    s.settle();
    EXPECT_FALSE(s.controller->visible);
    EXPECT_EQ(s.process.logLines("canvas dismissed"),
              (std::vector<std::string>{"canvas dismissed: Mail activated"}));
    // Leaving the canvas is reported as "card" before the close itself is reported.
    EXPECT_EQ(s.told, (std::vector<std::string>{"canvas", "card", "closed"}));
    EXPECT_EQ(s.controller->model.presentation(), SwitcherPresentation::card);
    EXPECT_FALSE(s.controller->canvasActivationObserver);
    // Mail stays in front because the user chose it; the toggle test below shows the other case,
    // where a cancel returns to Safari.
    EXPECT_EQ(s.frontmost(), std::optional<Pid>(602)) << "no focus handed back";

    // Hidden now: a later activation finds no observer.
    s.process.world->activate(601);
    s.settle();
    // The count is still one, so the activation of Safari added no second dismissal.
    EXPECT_EQ(s.process.logLines("canvas dismissed").size(), 1u);
}

TEST(SwitcherCanvas, OnlyAnActivationAfterTheProgramsOwnDismisses) {
    CanvasSwitcher s;
    s.lane([&] { s.controller->show(false, false, true); });
    s.lane([&] {
        SwitcherController& c = *s.controller;
        // Disarmed by hand, and notifications are passed in directly, so the test alone decides
        // their order.
        c.canvasOwnsActivation = false;
        WorkspaceNotification safari{std::string(didActivateApplicationNotification), RunningApp{}, std::nullopt};
        safari.application->pid = 601;
        // The line break in the name must come out as a space in the log, so that one dismissal
        // stays one line whatever an application calls itself.
        safari.application->localizedName = "Safari\nforged line";
        c.canvasAppActivated(safari);
        EXPECT_TRUE(c.visible) << "not armed yet";
        WorkspaceNotification own = safari;
        // A notification that names the program itself arms the canvas and leaves it open.
        own.application = s.process.host->workspace().currentApplication();
        c.canvasAppActivated(own);
        EXPECT_TRUE(c.visible && c.canvasOwnsActivation);
        // The very notification ignored a moment ago now closes the canvas; only the arming in
        // between differs.
        c.canvasAppActivated(safari);
        EXPECT_FALSE(c.visible);
    });
    EXPECT_EQ(s.process.logLines("canvas dismissed"),
              (std::vector<std::string>{"canvas dismissed: Safari forged line activated"}));

    s.lane([&] {
        s.controller->show(false, false, true);
        // Armed by hand, as no activation has been delivered since this second show.
        s.controller->canvasOwnsActivation = true;
        // A notification without an application still dismisses, and the log then says "another
        // app" in place of a name.
        s.controller->canvasAppActivated(
            WorkspaceNotification{std::string(didActivateApplicationNotification), std::nullopt, std::nullopt});
        EXPECT_FALSE(s.controller->visible);
    });
    EXPECT_EQ(s.process.logLines("canvas dismissed").back(), "canvas dismissed: another app activated");
}

TEST(SwitcherCanvas, TheToggleOpensCancelsAndTurnsAShownCardIntoTheCanvas) {
    // Hidden: a canvas show; shown as a canvas: the cancel path, focus back to Safari.
    {
        CanvasSwitcher s;
        s.lane([&] { s.controller->toggleCanvas(); });
        EXPECT_TRUE(s.controller->visible);
        EXPECT_EQ(s.controller->model.presentation(), SwitcherPresentation::canvas);
        // Lets the program's activation arrive first, so that the cancel really has focus to give
        // back.
        s.settle();
        s.lane([&] { s.controller->toggleCanvas(); });
        s.settle();
        EXPECT_FALSE(s.controller->visible);
        EXPECT_EQ(s.process.logLines("switcher cancel"), (std::vector<std::string>{"switcher cancel"}));
        EXPECT_EQ(s.frontmost(), std::optional<Pid>(601));
        EXPECT_EQ(s.told, (std::vector<std::string>{"canvas", "card", "closed"}));
    }
    // A card on two displays: one panel left, on the key panel's display, nothing captured again.
    {
        CanvasSwitcher s("[switcher]\non-all-displays = true\n");
        s.lane([&] {
            SwitcherController& c = *s.controller;
            c.show(false, false, false);
            // With the setting on, the card has one panel for each of the two displays; the switch
            // to the canvas must then drop one.
            ASSERT_EQ(c.panels.size(), 2u);
            c.model.targets.clear();  // a capture would fill them again
            c.toggleCanvas();
            EXPECT_EQ(c.panels.size(), 1u);
            EXPECT_TRUE(c.panels.contains("AAAA1111-0000"));
            EXPECT_EQ(c.model.presentation(), SwitcherPresentation::canvas);
            EXPECT_TRUE(c.model.targets.empty());
        });
        // Only "canvas" is reported, with no "closed" before it: the card was converted in place
        // and not hidden and shown again.
        EXPECT_EQ(s.told, (std::vector<std::string>{"canvas"}));
    }
    // The float switcher shown: re-shown unscoped as a canvas, handing focus back to Safari still.
    {
        CanvasSwitcher s;
        s.lane([&] {
            SwitcherController& c = *s.controller;
            // Starts with a scope holding only window 61, which the toggle has to clear.
            c.showFloats([] { return std::set<WindowNumber>{61}; }, 1);
            c.toggleCanvas();
            EXPECT_TRUE(c.visible);
            EXPECT_FALSE(c.floatScope);
            EXPECT_EQ(c.model.presentation(), SwitcherPresentation::canvas);
            // Asserted before it is dereferenced. It must still name Safari, the application in
            // front before the float switcher, or a later cancel would hand focus to the wrong
            // place.
            ASSERT_TRUE(c.previousApp);
            EXPECT_EQ(c.previousApp->pid, 601);
        });
    }
}

// Runs a table of events through handleBoardEvent from one fixed camera, checking whether the
// event is taken, how the camera moves and how often the change is published.
TEST(SwitcherCanvas, ScrollsAndPinchesMoveTheCameraWithinTheBoard) {
    CanvasSwitcher s;
    std::shared_ptr<KeyablePanel> panel;
    s.lane([&] {
        s.controller->show(false, false, false);
        panel = s.controller->panels.at("AAAA1111-0000");
    });
    const Rect visible{0, 0, 1440, 900};
    const Point at{400, 600};                  // in the window, bottom-left
    // Event locations count up from the bottom and board points down from the top, so y is
    // flipped: 900 - 600 = 300.
    const Point anchor{400, 900 - 600};        // the same point from the top-left
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    enum class Change { none, zoom, pan };
    // One event and its outcome. taken and change are separate because an event can be claimed and
    // still leave the camera alone.
    struct Row {
        const char* what;
        PanelEvent::Kind kind;
        double magnification, dx, dy;
        bool precise, command, canvas, dragging, taken;
        Change change;
        double factor;   // scale after / before
        Vector moved;    // origin after - before, at scale 1
    };
    // A pinch scales by 1 + magnification, so 0.1 gives 1.1, while -1 and -3 give 0 and -2, which
    // are no usable scales. With Command, a wheel line zooms by 1.25 and 10 precise points by
    // exp(0.05). Without it, scrolling moves the origin against the delta: one line is 16 points,
    // so +1 becomes -16. Input that is not finite is taken but changes nothing.
    const Row rows[] = {
        {"the card takes nothing", PanelEvent::Kind::scrollWheel, 0, 0, 1, false, true, false, false, false, Change::none, 1, {}},
        {"any event while dragging", PanelEvent::Kind::magnify, 0.1, 0, 0, false, false, true, true, true, Change::none, 1, {}},
        {"a pinch", PanelEvent::Kind::magnify, 0.1, 0, 0, false, false, true, false, true, Change::zoom, 1.1, {}},
        {"a Command wheel line up", PanelEvent::Kind::scrollWheel, 0, 0, 1, false, true, true, false, true, Change::zoom, 1.25, {}},
        {"a Command wheel line down", PanelEvent::Kind::scrollWheel, 0, 0, -1, false, true, true, false, true, Change::zoom, 1 / 1.25, {}},
        {"a Command trackpad scroll", PanelEvent::Kind::scrollWheel, 0, 0, 10, true, true, true, false, true, Change::zoom, std::exp(0.05), {}},
        {"a wheel line pans 16 points", PanelEvent::Kind::scrollWheel, 0, 1, 1, false, false, true, false, true, Change::pan, 1, {-16, -16}},
        {"trackpad points pan as they are", PanelEvent::Kind::scrollWheel, 0, 0, 10, true, false, true, false, true, Change::pan, 1, {0, -10}},
        {"a pinch to nothing", PanelEvent::Kind::magnify, -1, 0, 0, false, false, true, false, true, Change::none, 1, {}},
        {"a pinch past nothing", PanelEvent::Kind::magnify, -3, 0, 0, false, false, true, false, true, Change::none, 1, {}},
        {"a pinch of no number", PanelEvent::Kind::magnify, nan, 0, 0, false, false, true, false, true, Change::none, 1, {}},
        {"an endless scroll", PanelEvent::Kind::scrollWheel, 0, 0, inf, true, false, true, false, true, Change::none, 1, {}},
        {"an endless Command scroll", PanelEvent::Kind::scrollWheel, 0, inf, 0, false, true, true, false, true, Change::none, 1, {}},
        {"no movement publishes nothing", PanelEvent::Kind::scrollWheel, 0, 0, 0, true, false, true, false, true, Change::none, 1, {}},
        {"a key is not the board's", PanelEvent::Kind::keyDown, 0, 0, 0, false, false, true, false, false, Change::none, 1, {}},
    };
    for (const Row& row : rows) {
        s.lane([&] {
            SwitcherController& c = *s.controller;
            // Each row sets presentation, drag and camera anew, so rows don't depend on their
            // order.
            c.model.setPresentation(row.canvas ? SwitcherPresentation::canvas : SwitcherPresentation::card);
            c.model.setDraggingWindow(row.dragging ? std::optional<WindowNumber>(61) : std::nullopt);
            InfiniteCanvasCameraModel& camera = c.model.camera;
            camera.board = Size{4000, 3000};
            camera.visible = visible;
            // Set before onChange is attached, so this reset is not counted. At scale 1 the view
            // spans 500 to 1940 by 500 to 1400 on a 4000 x 3000 board, which leaves room for the
            // small pans to go unclamped.
            camera.updateCamera(ZoomOverview::Camera{1, Point{500, 500}});
            int published = 0;
            camera.onChange = [&] { ++published; };
            const ZoomOverview::Camera before = camera.camera();

            PanelEvent event;
            event.kind = row.kind;
            event.location = at;
            event.magnification = row.magnification;
            event.scrollingDeltaX = row.dx;
            event.scrollingDeltaY = row.dy;
            event.hasPreciseScrollingDeltas = row.precise;
            event.modifierFlags = row.command ? 0x100000 : 0;
            EXPECT_EQ(c.handleBoardEvent(event, panel), row.taken) << row.what;
            const ZoomOverview::Camera after = camera.camera();
            // A real change is published exactly once, and an event without effect not at all.
            EXPECT_EQ(published, row.change == Change::none ? 0 : 1) << row.what;
            if (row.change == Change::none) {
                EXPECT_EQ(after.scale, before.scale) << row.what;
                EXPECT_EQ(after.origin, before.origin) << row.what;
            } else if (row.change == Change::zoom) {
                EXPECT_NEAR(after.scale / before.scale, row.factor, 1e-9) << row.what;
                // The board point under the pointer is worked out with the old and the new camera;
                // a zoom about any other centre would make the two differ.
                const Point under = before.boardPoint(anchor, visible);
                const Point still = after.boardPoint(anchor, visible);
                EXPECT_NEAR(still.x, under.x, 1e-6) << row.what << ": the point under the pointer stays";
                EXPECT_NEAR(still.y, under.y, 1e-6) << row.what;
            } else {
                EXPECT_EQ(after.scale, before.scale) << row.what;
                EXPECT_NEAR(after.origin.x - before.origin.x, row.moved.dx, 1e-9) << row.what;
                EXPECT_NEAR(after.origin.y - before.origin.y, row.moved.dy, 1e-9) << row.what;
            }
            // The closure refers to the local counter, so it must be detached before that counter
            // goes out of scope.
            camera.onChange = nullptr;
        });
    }
    // A pan never leaves the board.
    s.lane([&] {
        SwitcherController& c = *s.controller;
        c.model.setDraggingWindow(std::nullopt);
        c.model.setPresentation(SwitcherPresentation::canvas);
        PanelEvent event;
        event.kind = PanelEvent::Kind::scrollWheel;
        event.location = at;
        // By the sign rule above, this asks for an origin a million points further down, far
        // beyond the board's 3000.
        event.scrollingDeltaY = -1e6;
        event.hasPreciseScrollingDeltas = true;
        ASSERT_TRUE(c.handleBoardEvent(event, panel));
        const auto& camera = c.model.camera;
        // Clamping the resulting camera again changes nothing, which shows it is already within
        // bounds. Board and visible area are still those set by the last row.
        EXPECT_EQ(camera.camera(), InfiniteCanvasCamera::clamp(camera.camera(), camera.board, camera.visible));
    });
}

TEST(SwitcherCanvas, ACameraChangeDrawsThePanelAgain) {
    CanvasSwitcher s;
    s.lane([&] {
        s.controller->show(false, false, true);
        // No blinking caret in jump mode: a drawing is a change's.
        s.controller->model.setMode(SwitcherJump::Mode::jump);
    });
    s.settle();
    WindowNumber number = 0;
    s.lane([&] {
        const auto& panel = s.controller->panels.begin()->second;
        // The world finds panels by window number, so the number is fetched through the panel's
        // own host on the lane.
        number = panel->panels().windowNumber(panel->id());
    });
    // Gives 0 when the panel or its content is absent; the assertion that the first reading is
    // above 0 keeps that case from passing as a drawing.
    const auto generation = [&] {
        const sim::PanelState* panel = s.process.world->panel(number);
        return panel && panel->content ? panel->content->generation : 0;
    };
    // Lets drawings still due from the opening finish before the starting value is read, so they
    // can't be mistaken for the zoom's.
    s.settle();
    const auto drawn = generation();
    ASSERT_GT(drawn, 0u);
    s.lane([&] {
        PanelEvent pinch;
        pinch.kind = PanelEvent::Kind::magnify;
        pinch.location = Point{300, 300};
        pinch.magnification = 0.5;
        EXPECT_TRUE(s.controller->handleBoardEvent(pinch, s.controller->panels.begin()->second));
    });
    s.settle();
    EXPECT_GT(generation(), drawn) << "the zoom shows without waiting for another change";
}

TEST(SwitcherCanvas, FittingPublishesTheWholeBoardAndAHideGoesBackToTheCard) {
    CanvasSwitcher s;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        c.show(false, false, true);
        // Fixed sizes replace those from the opening, so the expected fit can be computed from the
        // same numbers.
        c.model.camera.board = Size{4000, 3000};
        c.model.camera.visible = Rect{0, 0, 1440, 900};
        c.model.handleKey(SwitcherKey{SwitcherKey::FitBoard{}});
        EXPECT_EQ(c.model.camera.camera(), InfiniteCanvasCamera::fit(Size{4000, 3000}, Rect{0, 0, 1440, 900}));
        c.hide(false, false);
        EXPECT_EQ(c.model.presentation(), SwitcherPresentation::card);
        EXPECT_FALSE(c.canvasActivationObserver);

        // Each opening homes the camera afresh.
        c.model.camera.homed = true;
        // Called directly, without a show. The opening generation goes from 1 to 2, and the
        // observer removed by the hide is installed again.
        c.beginCanvas(DisplayInfo::all(s.process.context->displayModel()).front());
        EXPECT_FALSE(c.model.camera.homed);
        EXPECT_EQ(c.model.camera.openingGeneration, 2u);
        EXPECT_TRUE(c.canvasActivationObserver);
    });
    // The entries come from the show and the hide. This hide reports no "closed", and the direct
    // beginCanvas call adds no second "canvas".
    EXPECT_EQ(s.told, (std::vector<std::string>{"canvas", "card"}));
}

}  // namespace
}  // namespace kestrune
