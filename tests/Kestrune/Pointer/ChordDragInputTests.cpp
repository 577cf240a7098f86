/*
 * Runs a chord-drag controller inside a simulated display world and checks what it reports. Input
 * arrives in two ways: simulated mouse events pass through the world, while some tests call the
 * engine's begin, drag and end handlers directly from the main lane. Results come back through
 * callbacks, which the fixture stores as short strings in `reports` and as the latest zone in
 * `target`. The hover tests depend on how far the simulated clock moves, because a target outlives
 * the pointer's exit by a short grace.
 */
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include "Kestrune/Pointer/ChordDragInput.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <gtest/gtest.h>

// The chord-drag controller with its engine running, on a one-display Mac:
// the Editor's window 11 on the left half, the Viewer's window 21 on the
// right, the trailing edge of 11 a resize zone that reaches into 21.

namespace kestrune::testing {
namespace {

// Desktop 2 exists but is not current, so a test can send a report for a desktop that isn't on
// screen.
std::string chordDragInputScenario() {
    return R"({ "format": 1, "os": { "major": 27 },
  "displays": [ { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [1, 2], "current": 1 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [0, 25, 800, 975],
                             "spaces": [1] } ] },
            { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
              "windows": [ { "id": 21, "element": 2, "title": "photo", "frame": [800, 25, 800, 975],
                             "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

using Zone = ChordDragController::EdgeZone;
using Lines = std::vector<std::string>;

class ChordDragInputProgram : public DisplayWorld {
public:
    ChordDragInputProgram() : DisplayWorld(chordDragInputScenario()) {
        // Callbacks, displays and zones are all in place before the tap thread starts, so its
        // first event already finds them.
        run([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            controller = ChordDragInput::create(*context, *settings);
            controller->onBegin = [this](ChordDragController::Kind kind, std::uint32_t wid, Point at) {
                reports.push_back(std::string(kind == ChordDragController::Kind::move ? "begin move " : "begin resize ") +
                                  std::to_string(wid) + " " + text(at));
            };
            controller->onDrag = [this](Point at) { reports.push_back("drag " + text(at)); };
            controller->onEnd = [this](Point at) { reports.push_back("end " + text(at)); };
            controller->onResizeTargetChanged = [this](const std::optional<Zone>& zone) { target = zone; };
            controller->hostingAvailable = true;
            controller->setInputDisplays({{key, Rect{0, 0, 1600, 1000}, true}});
            controller->setZones({edge}, {{11, Rect{0, 25, 800, 975}}}, {}, {});
            controller->startTapThread();
            return true;
        });
        world.runUntilIdle(1);
    }
    ~ChordDragInputProgram() {
        // The controller was created from `*settings`, so it goes first. Its callbacks also write
        // to `reports` and `target`, which are declared after it and would be destroyed before it
        // if this were left to the implicit member destruction.
        run([&] {
            controller.reset();
            settings.reset();
            return true;
        });
        world.runUntilIdle(1);
    }
    template <class F>
    void main(F fn) {
        // `run` hands back its callback's value, so a `fn` without a result gets a dummy one.
        run([&] {
            fn(*controller);
            return true;
        });
    }
    /// Runs `fn` on main and only the work due now: the clock stays where it is.
    template <class F>
    void mainNow(F fn) {
        // The block captures `fn` by reference, so it has to run before this method returns;
        // `advance(0)` sees to that.
        host->mainQueue().async([&] { fn(*controller); });
        world.advance(0);
    }
    // Casting drops the fraction, so {420.9, 500} would read "420,500".
    static std::string text(Point at) {
        return std::to_string(static_cast<long long>(at.x)) + "," + std::to_string(static_cast<long long>(at.y));
    }
    void mouse(std::uint32_t type, Point at) {
        world.mouseInput(type, at);
        // The short limit lets the event be handled without using up the 0.12 s hover grace; a
        // limit of 1 could run past it.
        world.runUntilIdle(0.001);
    }
    void moveTo(Point at) { mouse(cgEventType::mouseMoved, at); }
    /// The running exit grace's end, read without letting the clock run on to it.
    std::optional<double> deadline() {
        std::optional<double> out;
        host->mainQueue().async([&] { out = controller->hoverExitDeadline(); });
        world.advance(0);
        return out;
    }

    const SpaceKey key{"HHHHHHHH-7777", 1};
    // Spans x 795 to 805, five points on either side of the border at 800, so a pointer can be in
    // the zone and over either window.
    const Zone edge{Rect{795, 25, 10, 975}, 11, false, false, false};
    std::unique_ptr<Settings> settings;
    std::shared_ptr<ChordDragInput> controller;
    // The zone most recently announced by the controller; empty when it announced that there is
    // none.
    std::optional<Zone> target;
    Lines reports;
};

TEST(ChordDragInput, LeavingAZoneKeepsTheTargetThroughTheGraceOnly) {
    ChordDragInputProgram program;
    // 797 lies in the zone and still over the Editor's own window.
    program.moveTo({797, 500});
    EXPECT_EQ(program.target, program.edge);
    EXPECT_EQ(program.world.cursorShown(), CursorKind::resizeLeftRight);

    // Away and back within the grace: unchanged, no deadline.
    program.moveTo({700, 500});
    EXPECT_EQ(program.target, program.edge);
    EXPECT_TRUE(program.deadline());
    program.world.advance(0.05);
    program.moveTo({798, 500});
    EXPECT_EQ(program.target, program.edge);
    EXPECT_FALSE(program.deadline());

    // Away for good: the timer's evaluation drops it.
    program.moveTo({700, 500});
    // No mouse event follows from here on: at 0.1 s the grace still runs, and the further 0.05 s
    // takes it past 0.12 s, so only the timer can clear the target.
    program.world.advance(0.1);
    EXPECT_EQ(program.target, program.edge) << "still within 0.12 s";
    EXPECT_EQ(program.world.cursorShown(), CursorKind::resizeLeftRight);
    program.world.advance(0.05);
    program.world.runUntilIdle(0.001);
    EXPECT_FALSE(program.target);
    EXPECT_EQ(program.world.cursorShown(), CursorKind::arrow);
}

TEST(ChordDragInput, APublishDuringTheGraceKeepsTheTargetAndLeavesTheCursorAlone) {
    ChordDragInputProgram program;
    program.moveTo({797, 500});
    program.world.advance(0.05);
    program.moveTo({700, 500});
    // Without a running grace the checks below would prove nothing about a publish during it.
    ASSERT_TRUE(program.deadline());
    // Another cursor is set meanwhile; a publish neither drops the target nor sets its cursor again.
    program.mainNow([&](ChordDragInput&) { program.host->graphics().setCursor(CursorKind::openHand); });
    // Goes through `mainNow` because `main` might let the clock reach the end of the grace. The
    // open hand differs from both the resize cursor and the arrow, so a cursor set by the
    // controller would show.
    program.mainNow([](ChordDragInput& c) { c.setStackTracks({}); });
    EXPECT_EQ(program.target, program.edge);
    EXPECT_EQ(program.world.cursorShown(), CursorKind::openHand);
    EXPECT_TRUE(program.deadline());
}

TEST(ChordDragInput, AnotherApplicationsWindowInFrontClearsTheTargetAtOnce) {
    ChordDragInputProgram program;
    program.moveTo({797, 500});
    ASSERT_EQ(program.target, program.edge);
    program.world.activate(502);
    // Earlier moves may have made lookups too, so only the difference counts: the one move below
    // may cost at most four.
    const std::size_t before = program.calls("graphics.windowNumberAtPoint");
    program.moveTo({802, 500});  // in the zone, but over the Viewer's window
    EXPECT_FALSE(program.target);
    EXPECT_FALSE(program.deadline()) << "no grace";
    EXPECT_EQ(program.world.cursorShown(), CursorKind::arrow);
    EXPECT_LE(program.calls("graphics.windowNumberAtPoint") - before, 4u);
}

TEST(ChordDragInput, APressClearsTheTargetUntilTheNextMove) {
    ChordDragInputProgram program;
    program.moveTo({797, 500});
    ASSERT_EQ(program.target, program.edge);
    // A right press passes to the application; the hover lets go of the edge.
    program.mouse(cgEventType::rightMouseDown, {797, 500});
    EXPECT_FALSE(program.target);
    program.mouse(cgEventType::rightMouseUp, {797, 500});
    // Publishes with the pointer still resting in the zone, the case in which a fresh evaluation
    // could pick the edge up again.
    program.main([](ChordDragInput& c) { c.setStackTracks({}); });
    EXPECT_FALSE(program.target) << "a publish does not bring it back";
    program.moveTo({798, 500});
    EXPECT_EQ(program.target, program.edge);
}

TEST(ChordDragInput, DragsCoalescePerTurnAndTheEndFlushesThem) {
    ChordDragInputProgram program;
    // One block occupies the main lane for all 100 calls, so no turn comes between them and only
    // the last position, 99,1, is reported.
    program.main([](ChordDragInput& c) {
        // As the tap thread would while main is busy.
        for (int i = 0; i < 100; ++i) c.engine->onDrag({double(i), 1});
    });
    program.world.runUntilIdle(0.001);
    EXPECT_EQ(program.reports, Lines{"drag 99,1"});
    program.reports.clear();
    program.main([](ChordDragInput& c) {
        c.engine->onDrag({5, 5});
        // The end arrives while 5,5 is still pending; that drag must come out first, neither lost
        // nor reported after the end.
        c.engine->onEnd({6, 6});
    });
    program.world.runUntilIdle(0.001);
    // The extra parentheses stop the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(program.reports, (Lines{"drag 5,5", "end 6,6"}));
}

TEST(ChordDragInput, AReportForADesktopNoLongerShownIsDropped) {
    ChordDragInputProgram program;
    program.main([&](ChordDragInput& c) {
        // The two calls differ in kind and point as well as desktop, so the single remaining line
        // shows which one got through.
        c.engine->onBegin(ChordDragController::Kind::move, 11, {1, 1}, SpaceKey{"HHHHHHHH-7777", 2});
        c.engine->onBegin(ChordDragController::Kind::resize, 11, {2, 2}, program.key);
    });
    program.world.runUntilIdle(0.001);
    EXPECT_EQ(program.reports, Lines{"begin resize 11 2,2"});
}

TEST(ChordDragInput, AChordPressThroughTheWorldReachesTheCallbacks) {
    ChordDragInputProgram program;
    // The Command and Option bits, held before the press so that it counts as a chord.
    program.world.holdModifiers(256 | 2048);
    program.world.runUntilIdle(0.001);
    program.mouse(cgEventType::leftMouseDown, {400, 500});
    program.mouse(cgEventType::leftMouseDragged, {420, 500});
    program.mouse(cgEventType::leftMouseUp, {430, 500});
    EXPECT_EQ(program.reports, (Lines{"begin move 11 400,500", "drag 420,500", "end 430,500"}));
    // Press, drag and release were all kept from the application under the pointer.
    EXPECT_TRUE(program.world.receivedMouseEvents().empty());
}

}  // namespace
}  // namespace kestrune::testing
