/*
 * Plays user input into the simulated desktop and compares two records of it: the gestures the
 * engine reported through its callbacks, and the mouse events that still reached the applications.
 * The program wires the callbacks to a locked list of text lines and starts the tap thread; each
 * input helper then runs the world until it is idle, so a test can read both records right after
 * the input. Windows, zones and panels are published to the engine by hand, and faults or system
 * disable notices bring about the failure paths.
 */
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include "Kestrune/Pointer/ChordDragEngine.hpp"
#include "Kestrune/Pointer/TapThread.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <gtest/gtest.h>

#include <mutex>

// The chord-drag tap engine on its own thread in a one-display Mac: the
// Editor's window 11 on the left half, the Viewer's window 21 on the right;
// the test presses, drags and releases as the user and reads what the engine
// reported and what the applications received.

namespace kestrune::testing {
namespace {

// Carbon's bits for Command (256) and Option (2048), the form that hold() passes on. The hover
// queries further down take modifierFlag values instead.
constexpr std::uint32_t chordDragCommandOption = 256 | 2048;

// `extra` lands between two members of the top-level object, so it must be a whole JSON member
// with its own trailing comma, or empty.
std::string chordDragEngineScenario(const std::string& extra = "") {
    return R"({ "format": 1, "os": { "major": 27 },
  "displays": [ { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [1, 2], "current": 1 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
              "windows": [ { "id": 11, "element": 1, "title": "notes.md", "frame": [0, 25, 800, 975],
                             "spaces": [1] } ] },
            { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
              "windows": [ { "id": 21, "element": 2, "title": "photo", "frame": [800, 25, 800, 975],
                             "spaces": [1] } ] } ],)" +
           extra + R"(
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

class ChordDragEngineProgram : public DisplayWorld {
public:
    // With `start` false the engine is set up but makes no taps yet, so a test can add a fault to
    // their creation first, or use the hover queries without the thread.
    explicit ChordDragEngineProgram(const std::string& extra = "", bool start = true)
        : DisplayWorld(chordDragEngineScenario(extra)) {
        run([&] {
            // Shared because the tap thread is given the engine as well, and the tap callback
            // reaches it through a weak pointer.
            engine = std::make_shared<ChordDragEngine>(host->graphics(), host->mainQueue(), context->logger(),
                                                       host->processInfo(), context->hostGlide());
            engine->setOwner(owner);
            engine->snapshot.set({true, ChordModifierBase::commandOption});
            engine->inputDisplays.set({{key, Rect{0, 0, 1600, 1000}, true}});
            // The callbacks write plain lines, so one comparison of lists checks kind, window,
            // position and order together.
            engine->onBegin = [this](ChordDragController::Kind kind, std::uint32_t wid, Point at, const SpaceKey&) {
                note(std::string(kind == ChordDragController::Kind::move ? "begin move " : "begin resize ") +
                     std::to_string(wid) + " " + text(at));
            };
            engine->onTitleBegin = [this](std::uint32_t wid, Point at, const SpaceKey&) {
                note("title " + std::to_string(wid) + " " + text(at));
            };
            engine->onNativePress = [this](std::uint32_t wid, Point at) {
                note("native " + std::to_string(wid) + " " + text(at));
            };
            engine->onEdgeBegin = [this](const ChordDragController::EdgeZone& zone, Point at, bool twice,
                                         const SpaceKey&) {
                note("edge " + std::to_string(zone.wid) + " " + text(at) + (twice ? " double" : ""));
            };
            engine->onDrag = [this](Point at) { note("drag " + text(at)); };
            engine->onEnd = [this](Point at) { note("end " + text(at)); };
            engine->onCancel = [this] { note("cancel"); };
            return true;
        });
        world.state().pointer = Point{400, 500};
        if (start) this->start();
    }
    ~ChordDragEngineProgram() {
        run([&] {
            // A tap that could not be created is an empty optional, so it is skipped.
            for (const auto tap : {engine->tapRef.get().tap, engine->tapRef.get().titleTap, engine->tapRef.get().probeTap})
                if (tap) host->graphics().releaseTap(*tap);
            owner.reset();
            return true;
        });
        world.runUntilIdle(1);
    }
    void start() {
        run([&] {
            thread.start(host->executors(), context->logger(), engine);
            return true;
        });
        // The thread creates its taps while the world runs; returning sooner would let the first
        // press slip by before a tap exists.
        world.runUntilIdle(1);
    }

    // Coordinates are cut to whole numbers, so the tests use whole points.
    static std::string text(Point at) {
        return std::to_string(static_cast<long long>(at.x)) + "," + std::to_string(static_cast<long long>(at.y));
    }
    void note(std::string line) {
        std::lock_guard lock(mutex);
        reports.push_back(std::move(line));
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        // Empties the list, so a test sees what was reported since its last call, and an empty
        // result means that nothing new came in.
        return std::exchange(reports, {});
    }
    void mouse(std::uint32_t type, Point at, std::int64_t clicks = 1) {
        // The world is then run until idle, so probes and callbacks set off by the event are done
        // before the next one arrives.
        world.mouseInput(type, at, clicks);
        world.runUntilIdle(1);
    }
    void hold(std::uint32_t carbon) {
        world.holdModifiers(carbon);
        world.runUntilIdle(1);
    }
    /// What the applications received: "type@x,y" per event.
    std::vector<std::string> received() const {
        // The numbers are CGEvent types: 1 and 2 for left press and release, 5 for a move, 6 for a
        // left drag.
        std::vector<std::string> out;
        for (const auto& event : world.receivedMouseEvents())
            out.push_back(std::to_string(event.type) + "@" + text(event.location));
        return out;
    }
    int logged(const std::string& line) const {
        int n = 0;
        // Counts the entries that contain the text, so a test can demand exactly one and catch
        // repeated messages.
        for (const auto& entry : context->logger().tailSnapshot()) n += entry.find(line) != std::string::npos;
        return n;
    }
    /// A system disable notice to the main tap, handled on the tap thread's behalf.
    void systemDisable() {
        // The callback is called directly with the notice, because the order of notice and input
        // has to be fixed by the test.
        run([&] {
            std::weak_ptr<TapEngine> weak = engine;
            return TapEngine::callback(weak, cgEventType::tapDisabledByUserInput, Event{});
        });
        world.runUntilIdle(1);
    }

    const SpaceKey key{"HHHHHHHH-7777", 1};
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::shared_ptr<ChordDragEngine> engine;
    TapThread thread{"kestrune.chorddrag.tap", "chord-drag: tap thread started"};
    std::mutex mutex;
    std::vector<std::string> reports;
};

using cgEventType::leftMouseDown, cgEventType::leftMouseDragged, cgEventType::leftMouseUp,
    cgEventType::rightMouseDown, cgEventType::rightMouseDragged, cgEventType::rightMouseUp, cgEventType::mouseMoved;
using Lines = std::vector<std::string>;

// The left button moves and the right one resizes. The gesture begins at the point of the press,
// 400, 500, even though the probe's answer comes later, and the press, the drags and the release
// are all kept from the application.
TEST(ChordDragEngine, AChordPressMovesOrResizesAfterItsProbeAndTheApplicationSeesNothing) {
    struct Case {
        std::uint32_t down, dragged, up;
        std::string begin;
    };
    for (const Case& c : {Case{leftMouseDown, leftMouseDragged, leftMouseUp, "begin move 11 400,500"},
                          Case{rightMouseDown, rightMouseDragged, rightMouseUp, "begin resize 11 400,500"}}) {
        ChordDragEngineProgram program;
        program.engine->chordWindows.set({{11, Rect{0, 25, 800, 975}}});
        program.hold(chordDragCommandOption);
        program.mouse(c.down, {400, 500});
        program.mouse(c.dragged, {410, 500});
        program.mouse(c.dragged, {420, 505});
        EXPECT_TRUE(program.engine->pointerBusy.get());
        program.mouse(c.up, {420, 505});
        EXPECT_EQ(program.taken(), (Lines{c.begin, "drag 410,500", "drag 420,505", "end 420,505"}));
        EXPECT_EQ(program.received(), Lines{}) << c.begin;
        EXPECT_FALSE(program.engine->pointerBusy.get());
    }
}

// The panel covers 300 to 500 by 400 to 600, so the press at 400, 500 lies on it as well as on
// window 11. The panel wins: the whole gesture passes and the pointer is not marked busy.
TEST(ChordDragEngine, AChordPressOverOurOwnPanelPassesUntouched) {
    struct Case {
        std::uint32_t down, dragged, up;
        Lines reports;
    };
    // Only the left press reaches the title tap, which names no window while a modifier is held.
    for (const Case& c : {Case{leftMouseDown, leftMouseDragged, leftMouseUp, {"native 0 400,500"}},
                          Case{rightMouseDown, rightMouseDragged, rightMouseUp, {}}}) {
        ChordDragEngineProgram program;
        program.engine->chordWindows.set({{11, Rect{0, 25, 800, 975}}});
        program.engine->panelFrames.set({Rect{300, 400, 200, 200}});
        program.hold(chordDragCommandOption);
        program.mouse(c.down, {400, 500});
        program.mouse(c.dragged, {410, 500});
        program.mouse(c.up, {410, 500});
        EXPECT_EQ(program.taken(), c.reports);
        const auto t = [](std::uint32_t type, const char* at) { return std::to_string(type) + "@" + at; };
        EXPECT_EQ(program.received(), (Lines{t(c.down, "400,500"), t(c.dragged, "410,500"), t(c.up, "410,500")}));
        EXPECT_FALSE(program.engine->pointerBusy.get());
    }
}

TEST(ChordDragEngine, APressThatIsNotOursPassesOrIsGivenBackInOrder) {
    ChordDragEngineProgram program;
    program.hold(chordDragCommandOption);
    // Not a grabbable window: the press passes at once.
    program.mouse(leftMouseDown, {1000, 500});
    program.mouse(leftMouseUp, {1000, 500});
    EXPECT_EQ(program.received(), (Lines{"1@1000,500", "2@1000,500"}));
    EXPECT_EQ(program.taken(), Lines{"native 0 1000,500"}) << "the title tap saw it, with a modifier held";

    // Grabbable by its published frame, but the probe names the Viewer's window.
    program.engine->chordWindows.set({{11, Rect{0, 25, 1600, 975}}});
    // Drops the two events of the first part, which the exact comparison below would otherwise
    // include.
    program.world.clearReceivedMouseEvents();
    program.mouse(leftMouseDown, {1000, 500});
    program.mouse(leftMouseDragged, {1010, 500});
    program.mouse(leftMouseUp, {1010, 500});
    EXPECT_EQ(program.taken(), Lines{"native 0 1000,500"});
    EXPECT_EQ(program.received(), (Lines{"1@1000,500", "6@1010,500", "2@1010,500"}));
}

TEST(ChordDragEngine, AProbeThatNeverAnswersGivesThePressBackAtTheFirstLateDrag) {
    ChordDragEngineProgram program;
    program.engine->chordWindows.set({{11, Rect{0, 25, 800, 975}}});
    program.hold(chordDragCommandOption);
    // Loses the probe's event, so no answer comes. The fault is spent after that, which the chord
    // move at the end relies on.
    ASSERT_TRUE(program.world.faults().add(
        {"graphics.post", {{"location", "0"}}, sim::FaultEffect::of(sim::FaultEffectKind::drop), 1, 0, {}},
        program.world.now()));
    program.mouse(leftMouseDown, {400, 500});
    program.mouse(leftMouseDragged, {402, 500});
    EXPECT_EQ(program.received(), Lines{}) << "held while the probe is out";
    // Lets the wait for the probe run out. Nothing is given back by time alone here; the next drag
    // finds the probe late and releases what was held.
    program.world.advance(0.2);
    program.mouse(leftMouseDragged, {405, 500});
    program.mouse(leftMouseUp, {405, 500});
    // The held press and drag must come before the late drag, or the application would see a drag
    // without a press.
    EXPECT_EQ(program.received(), (Lines{"1@400,500", "6@402,500", "6@405,500", "2@405,500"}))
        << "press, held drags and release once each, in order";
    EXPECT_EQ(program.taken(), Lines{"native 0 400,500"});

    // A system disable with nothing running only switches the taps on again.
    program.systemDisable();
    EXPECT_EQ(program.logged("WARN  chord-drag: tap was disabled by system — re-enabled"), 1);
    // Modifiers and published windows are unchanged, so a normal chord move shows that neither the
    // lost probe nor the disable left the engine stuck.
    program.mouse(leftMouseDown, {300, 500});
    program.mouse(leftMouseUp, {300, 500});
    EXPECT_EQ(program.taken(), (Lines{"begin move 11 300,500", "end 300,500"}));
}

// The press is reported at once, but a drag begins only beyond 3 points. From 100, 30 to 102, 31
// is about 2.2 points, so nothing starts; at 110, 30 it is 10, and the drag is reported from the
// original press point.
TEST(ChordDragEngine, ATitlePressDragsOnceMovedAndAnUnmovedOneIsAClick) {
    ChordDragEngineProgram program;
    program.engine->titleZones.set({{Rect{0, 25, 800, 28}, 11, 1}});
    program.mouse(leftMouseDown, {100, 30});
    program.mouse(leftMouseDragged, {102, 31});
    EXPECT_EQ(program.taken(), Lines{"native 11 100,30"}) << "nothing within 3 points";
    program.mouse(leftMouseDragged, {110, 30});
    program.mouse(leftMouseUp, {112, 30});
    EXPECT_EQ(program.taken(), (Lines{"title 11 100,30", "drag 110,30", "end 112,30"}));
    // The application was never shown the press, so drags or a release would make no sense to it;
    // it gets plain moves instead.
    EXPECT_EQ(program.received(), (Lines{"5@110,30", "5@112,30"})) << "moves, no drags";

    program.world.clearReceivedMouseEvents();
    // Without movement the press is given back with its release, so the application still gets an
    // ordinary click on its title bar.
    program.mouse(leftMouseDown, {200, 30}, 1);
    program.mouse(leftMouseUp, {200, 30}, 1);
    EXPECT_EQ(program.taken(), Lines{"native 11 200,30"});
    EXPECT_EQ(program.received(), (Lines{"1@200,30", "2@200,30"}));
}

// The zone spans x = 790 to 810 across the border at 800. At 805 the active Viewer's window is in
// front and the press passes; at 795 the Editor's own window is hit and the edge drag starts. The
// Notification Center window covers both points and must not count as being in front.
TEST(ChordDragEngine, AnEdgePressStartsAtOnceUnlessAnotherApplicationsWindowIsInFront) {
    // A Notification Center window spanning the display lies over everything.
    ChordDragEngineProgram program(R"(
  "systemWindows": [ { "id": 90, "owner": "Notification Center", "pid": 90, "layer": 23,
                       "frame": [0, 0, 1600, 1000] } ],)");
    const ChordDragController::EdgeZone edge{Rect{790, 25, 20, 975}, 11, false, false, false};
    program.engine->zones.set({edge});
    // The zone reaches into the Viewer's window, in front of the Editor's.
    program.world.activate(502);
    program.mouse(leftMouseDown, {805, 500});
    program.mouse(leftMouseUp, {805, 500});
    EXPECT_EQ(program.received(), (Lines{"1@805,500", "2@805,500"}));
    program.world.clearReceivedMouseEvents();
    // Throws away what the first press reported, so that the next comparison covers the edge drag
    // alone.
    program.taken();

    // A click count of 2 is what turns the report into a double press.
    program.mouse(leftMouseDown, {795, 500}, 2);
    program.mouse(leftMouseDragged, {780, 500});
    program.mouse(leftMouseUp, {780, 500});
    EXPECT_EQ(program.taken(), (Lines{"edge 11 795,500 double", "drag 780,500", "end 780,500"}));
    EXPECT_EQ(program.received(), Lines{});
}

// Chord and title drags depend on asking where a press would go. If that tap cannot be made, its
// companion is released too and one tap remains, so presses pass through and not even a "native"
// line is reported.
TEST(ChordDragEngine, WithoutProbeTapsChordAndTitlePressesStayNative) {
    ChordDragEngineProgram program("", false);
    // Added before start(), because the taps are created there.
    ASSERT_TRUE(program.world.faults().add(
        {"graphics.createTap", {{"location", "2"}}, sim::FaultEffect::of(sim::FaultEffectKind::null), 1, 0, {}}, 0));
    program.start();
    EXPECT_EQ(program.logged("WARN  chord-drag: routing probe unavailable — chord and title drags stay native"), 1);
    EXPECT_EQ(program.logged("INFO  chord-drag: tap ENABLED"), 1);
    EXPECT_EQ(program.run([&] { return program.world.taps().size(); }), 1u) << "the one made is given up";
    program.engine->chordWindows.set({{11, Rect{0, 25, 800, 975}}});
    program.hold(chordDragCommandOption);
    program.mouse(leftMouseDown, {400, 500});
    program.mouse(leftMouseUp, {400, 500});
    EXPECT_EQ(program.received(), (Lines{"1@400,500", "2@400,500"}));
    EXPECT_EQ(program.taken(), Lines{});
}

TEST(ChordDragEngine, ASystemDisableCancelsALaneEdgeAndEndsGesturesWhoseButtonWentUp) {
    ChordDragEngineProgram program;
    // The last flag is set here, unlike in the other edge zones of these tests, and this zone is
    // cancelled by a system disable even while the button is down.
    program.engine->zones.set({{Rect{0, 490, 800, 20}, 11, false, false, true}});
    program.mouse(leftMouseDown, {400, 500});
    program.systemDisable();
    EXPECT_EQ(program.taken(), (Lines{"edge 11 400,500", "cancel"})) << "even with the button down";
    program.mouse(leftMouseUp, {400, 500});
    // The release after the cancel is still reported as an end, so a receiver has to cope with an
    // end that follows a cancel.
    EXPECT_EQ(program.taken(), Lines{"end 400,500"});

    // A chord move whose release was lost while the tap was off ends at the pointer.
    program.engine->chordWindows.set({{11, Rect{0, 25, 800, 975}}});
    program.hold(chordDragCommandOption);
    program.mouse(leftMouseDown, {300, 600});
    // Lifts the button without mouse(), as when a release happens while the tap is off. The engine
    // learns of it at the disable notice and ends the move at the pointer's present place, 320,
    // 610, not at the press.
    program.world.mouseUp(0);
    program.world.state().pointer = Point{320, 610};
    program.systemDisable();
    EXPECT_EQ(program.taken(), (Lines{"begin move 11 300,600", "end 320,610"}));
    EXPECT_FALSE(program.engine->pointerBusy.get());
    // Not dead: the next chord press is ours, and the next plain release is the application's.
    program.mouse(leftMouseDown, {300, 600});
    program.mouse(leftMouseUp, {300, 600});
    EXPECT_EQ(program.taken(), (Lines{"begin move 11 300,600", "end 300,600"}));

    // A confirmed, unmoved title press whose release was lost reaches the application as a click.
    program.hold(0);
    program.engine->titleZones.set({{Rect{0, 25, 800, 28}, 11, 1}});
    program.world.clearReceivedMouseEvents();
    program.mouse(leftMouseDown, {100, 30});
    program.world.mouseUp(0);
    program.systemDisable();
    EXPECT_EQ(program.taken(), Lines{"native 11 100,30"});
    // The press had been held back, so both halves of the click have to be delivered now; with the
    // press alone the application would believe the button is still down.
    EXPECT_EQ(program.received(), (Lines{"1@100,30", "2@100,30"}));
    EXPECT_FALSE(program.engine->pointerBusy.get());
}

// The queries are answered from the published values alone, so the tap thread is not started. They
// grow stricter in steps: a stack track rules out eligibility, while a cover or a busy pointer
// leaves the place eligible but not ready.
TEST(ChordDragEngine, HoverQueriesFollowTheCells) {
    ChordDragEngineProgram program("", false);
    const ChordDragController::EdgeZone edge{Rect{790, 25, 20, 975}, 11, false, false, false};
    program.engine->zones.set({edge});
    // The point x = 800 lies in the middle of the zone from 790 to 810, and no modifier is held.
    EXPECT_EQ(program.engine->edgeZone(0, {800, 500}), edge);
    EXPECT_FALSE(program.engine->edgeZone(modifierFlag::shift, {800, 500})) << "a modifier held";
    program.engine->stackTracks.set({Rect{795, 400, 10, 200}});
    EXPECT_FALSE(program.engine->hoverEligible(0, {800, 500}));
    // Cleared before the next step, so that a refusal there can come from the cover alone.
    program.engine->stackTracks.set({});
    program.engine->covers.set({Rect{795, 400, 10, 200}});
    EXPECT_TRUE(program.engine->hoverEligible(0, {800, 500}));
    EXPECT_FALSE(program.engine->hoverReady(0, {800, 500})) << "covered";
    program.engine->covers.set({});
    program.engine->pointerBusy.set(true);
    EXPECT_FALSE(program.engine->hoverReady(0, {800, 500}));
    program.engine->pointerBusy.set(false);
    // The same display with its last flag false: the zone is still published, but the point no
    // longer counts.
    program.engine->inputDisplays.set({{program.key, Rect{0, 0, 1600, 1000}, false}});
    EXPECT_FALSE(program.engine->hoverEligible(0, {800, 500})) << "a display that takes no input";
}

}  // namespace
}  // namespace kestrune::testing
