/*
 * Calls the delegate's callback slots one by one and checks where each call ends up: a written
 * setting, a republished engine snapshot, a recorded step, a log line, or a neutral answer when
 * there is nothing to act on. PointerProgram wires the pointer controllers, SwitcherProgram adds
 * the switcher and minimap slots, and LaunchedPointerProgram goes through a real start and takes
 * simulated input. Wiring has to precede use, so some tests call a further wire function first.
 * stepsOf() cuts one call's steps out of the running history, which lets the rows of a table share
 * one program.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayView.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>

// The pointer controllers' callbacks, the setting handlers they share with the
// preferences and the command bridge, and what the window manager's start
// brings up. The handlers are called directly on a delegate that was made but
// not launched, each call one main-queue turn with the clock held: once quick
// jump is on, a running clock would tick its poll.

namespace kestrune {
namespace {

// Has to name the simulated display: Space lookups and canvas keys are built from it, and with
// another value currentSpace() would answer 0. Log lines shorten it to its first eight characters,
// HHHHHHHH.
constexpr const char* display = "HHHHHHHH-7777";

// Stops short of a launch, so the manager's own start does not mix its steps with those of the
// slot under test. Tests that need a started manager call managerStarted() or set the flag
// themselves.
class PointerProgram : public DelegateProgram {
public:
    explicit PointerProgram(const std::string& config = "") : DelegateProgram({"kestrune"}, config) {
        // The delegate must exist before the wiring turn can receive it, and the wiring is done
        // before any subclass constructor runs its own.
        create();
        now([](AppDelegate& delegate) { delegate.wirePointerControllers(); });
    }
    /// The steps `act` left, in order.
    std::vector<std::string> stepsOf(const std::function<void(AppDelegate&)>& act) {
        // stepTexts() returns the whole history, so the length is taken before the turn and the
        // earlier part is cut off afterwards: with 7 steps before and 9 after, the answer is the
        // last 2.
        const std::size_t first = stepTexts().size();
        now(act);
        const auto texts = stepTexts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(first), texts.end()};
    }
    /// The configuration's value for `key` and whether the file sets it.
    std::pair<JSONValue, bool> setting(const std::string& key) {
        // If the store has no reply for the key, the pair keeps its initial state and the second
        // half stays false, so an unknown key reads as not set.
        std::pair<JSONValue, bool> answer;
        now([&](AppDelegate&) {
            if (auto reply = context->sharedConfigStore()->value(key)) answer = {reply->value, reply->explicit_};
        });
        return answer;
    }
    SpaceId currentSpace() {
        // 0 stands for no current Space, which is why a test that depends on a real one asserts
        // that the answer is not 0.
        SpaceId space = 0;
        now([&](AppDelegate&) { space = context->skyLight().managedDisplayCurrentSpace(display).value_or(0); });
        return space;
    }
};

// Each row makes one handler call and is then checked from outside inwards: the steps it left, the
// value in the configuration, and the snapshot its engine now works from. The off rows follow
// their on rows, so that false is a real change and not the state the program began in.
TEST(PointerWiring, EachSettingHandlerWritesItsKeyAndPushesItsSnapshot) {
    struct Case {
        const char* name;
        std::function<void(AppDelegate&)> act;
        const char* key;
        JSONValue written;
        std::vector<std::string> steps;
        /// What the controller holds afterwards, when the case reaches it.
        std::function<void(AppDelegate&)> after = nullptr;
    } cases[] = {
        {"edge warp on", [](AppDelegate& d) { d.setEdgeWarpEnabled(true); }, "mouse.edge-warp.enabled", JSONValue(true),
         {},
         [](AppDelegate& d) {
             // The snapshot and the thread are separate effects of switching on. The off row
             // checks the snapshot alone and says nothing about the thread.
             EXPECT_TRUE(d.edgeWarp().engine->snapshot.get().enabled);
             EXPECT_TRUE(d.edgeWarp().threadStarted());
         }},
        {"edge warp off", [](AppDelegate& d) { d.setEdgeWarpEnabled(false); }, "mouse.edge-warp.enabled",
         JSONValue(false), {}, [](AppDelegate& d) { EXPECT_FALSE(d.edgeWarp().engine->snapshot.get().enabled); }},
        {"vertical axis", [](AppDelegate& d) { d.setEdgeWarpVertical(true); }, "mouse.edge-warp.axis",
         JSONValue("vertical"), {},
         [](AppDelegate& d) { EXPECT_EQ(d.edgeWarp().engine->snapshot.get().axis, Axis(Axis::vertical)); }},
        {"horizontal axis", [](AppDelegate& d) { d.setEdgeWarpVertical(false); }, "mouse.edge-warp.axis",
         JSONValue("horizontal"), {},
         [](AppDelegate& d) { EXPECT_EQ(d.edgeWarp().engine->snapshot.get().axis, Axis(Axis::horizontal)); }},
        {"drag carry", [](AppDelegate& d) { d.setEdgeWarpDragCarry(true); }, "mouse.edge-warp.drag-carries-window",
         JSONValue(true), {}, [](AppDelegate& d) { EXPECT_TRUE(d.edgeWarp().engine->snapshot.get().dragEnabled); }},
        // The heartbeat, then the change reported to edge warp.
        {"edge scroll on", [](AppDelegate& d) { d.setEdgeScrollEnabled(true); }, "mouse.edge-scroll.enabled",
         JSONValue(true), {},
         [](AppDelegate& d) {
             // This flag sits in edge warp's snapshot, not in edge scroll's, because the two share
             // the screen edge and edge warp has to know that the other is active.
             EXPECT_TRUE(d.edgeWarp().engine->snapshot.get().edgeScrollEnabled);
             EXPECT_TRUE(d.edgeScroll().heartbeatRunning());
         }},
        {"edge scroll off", [](AppDelegate& d) { d.setEdgeScrollEnabled(false); }, "mouse.edge-scroll.enabled",
         JSONValue(false), {},
         [](AppDelegate& d) {
             // Switching off has to undo both effects; a heartbeat left running would go on
             // ticking for a feature that is off.
             EXPECT_FALSE(d.edgeWarp().engine->snapshot.get().edgeScrollEnabled);
             EXPECT_FALSE(d.edgeScroll().heartbeatRunning());
         }},
        {"chord scroll on", [](AppDelegate& d) { d.setChordScrollEnabled(true); }, "mouse.chord-scroll.enabled",
         JSONValue(true), {},
         [](const AppDelegate& d) {
             EXPECT_TRUE(d.chordScroll->engine->snapshot.get().enabled);
             EXPECT_TRUE(d.chordScroll->threadStarted());
         }},
        {"chord scroll invert", [](AppDelegate& d) { d.setChordScrollInvert(true); }, "mouse.chord-scroll.invert",
         JSONValue(true), {}, [](const AppDelegate& d) { EXPECT_EQ(d.chordScroll->engine->snapshot.get().direction, 1); }},
        // Quick jump reads its modifiers from the chord base: its labels are rebuilt.
        {"chord base", [](AppDelegate& d) { d.setChordScrollBase(ChordModifierBase::hyper); },
         "mouse.chord-scroll.base", JSONValue("hyper"), {"refreshQuickJumpLabels"},
         [](const AppDelegate& d) { EXPECT_EQ(d.chordScroll->engine->snapshot.get().base, ChordModifierBase::hyper); }},
        {"chord scroll off", [](AppDelegate& d) { d.setChordScrollEnabled(false); }, "mouse.chord-scroll.enabled",
         JSONValue(false), {}, [](const AppDelegate& d) { EXPECT_FALSE(d.chordScroll->engine->snapshot.get().enabled); }},
    };
    // One program for every case, in order: each writes its own value.
    PointerProgram program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(program.stepsOf(c.act), c.steps);
        // The true half demands that the file itself sets the key. Chord scroll, for one, is on
        // without any configuration, so the value alone would not show that the handler wrote
        // anything.
        EXPECT_EQ(program.setting(c.key), std::pair(c.written, true));
        if (c.after) program.now([&](AppDelegate& d) { c.after(d); });
    }
}

TEST(PointerWiring, EdgeWarpDebugIsAUserDefaultAndTheHUDSwitchReachesIt) {
    PointerProgram program;
    // Returns no steps: the debug switch republishes edge warp's snapshot without involving any
    // other recorded part.
    EXPECT_TRUE(program.stepsOf([](AppDelegate& d) { d.setEdgeWarpDebug(true); }).empty());
    bool debug = false;
    program.now([&](AppDelegate& d) {
        debug = program.standardDefaults().boolForKey("edgeWarpDebug");
        EXPECT_TRUE(d.edgeWarp().engine->snapshot.get().debug) << "republished";
    });
    EXPECT_TRUE(debug);
    // The key must not turn up in the configuration file; the debug flag belongs to the user
    // defaults alone.
    EXPECT_FALSE(program.setting("edgeWarpDebug").second);
    EXPECT_EQ(program.stepsOf([](AppDelegate& d) { d.setShowShortcutKeys(true); }),
              std::vector<std::string>{"GhostKeysController.setShowShortcutKeys true"});
}

/// A launched and started program of macOS 27: "notes.md" (11), "todo.md"
/// (12) and "photo" (21) tiled on Desktop 1 of the one display, the pointer
/// at its middle.
class LaunchedPointerProgram : public DelegateProgram {
public:
    explicit LaunchedPointerProgram(const std::string& config = "") : DelegateProgram({"kestrune"}, config) {
        create();
        finishLaunching();
        // Waits up to 5 simulated seconds for the start, then one more for the windows to take
        // their places. The outcome of the wait is not kept; a start that did not happen shows up
        // in the size assertions on strip().
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1.0);
        // 800 lies far from both 0 and 1599, the two positions the edge scroll test pushes
        // against, so the pointer rests clear of either edge.
        world.state().pointer = Point{800, 500};
    }
    // Null when the display shows no canvas. The shared pointer keeps the canvas alive after the
    // lane call has returned.
    std::shared_ptr<Canvas> canvas() {
        return onLane([&] {
            const auto current = delegate->windowManager->currentCanvas(display);
            return current ? current->first : nullptr;
        });
    }
    // The order is the strip's own, so element 0 is the first column. Without a canvas the result
    // is empty, so tests assert the size before they index.
    std::vector<WindowNumber> strip() {
        std::vector<WindowNumber> out;
        if (const auto shown = canvas())
            for (const auto& window : shown->tiledWindows()) out.push_back(window->windowID);
        return out;
    }
    // Empty both when no canvas is shown and when the canvas has no focused window; the
    // comparisons with strip[n] fail in either case.
    std::optional<WindowNumber> focused() {
        const auto shown = canvas();
        const auto window = shown ? shown->focusedWindow() : nullptr;
        return window ? std::optional(window->windowID) : std::nullopt;
    }
    /// The strip's first column takes the focus.
    void focusFirst() {
        // The manager counts columns from 1 while strip() counts from 0, so index 1 here is
        // strip[0].
        now([](AppDelegate& d) { (void)d.windowManager->focusWindowAtIndex(1); });
        world.advance(0.5);
    }
    /// One wheel notch with the chord held: one step toward the strip's end.
    void chordSwipe() {
        // The modifiers go down before the wheel event and come up before the clock moves on, so
        // one notch is all that happens under the chord. The half second afterwards gives the
        // focus change time to arrive.
        world.holdModifiers(256 | 2048);
        world.scroll(-3, 0, false);
        world.holdModifiers(0);
        world.advance(0.5);
    }
};

TEST(PointerWiring, AChordSwipeMovesTheFocusOneColumnOnlyOnTheDesktopUnderThePointer) {
    LaunchedPointerProgram program;
    const auto strip = program.strip();
    // Three columns are needed, not two: after one step to strip[1] there must be a further
    // column, or a step too many would be hidden by the end of the strip.
    ASSERT_GE(strip.size(), 3u);
    program.focusFirst();
    ASSERT_EQ(program.focused(), strip[0]);
    program.chordSwipe();
    EXPECT_EQ(program.focused(), strip[1]);

    // The callback passes on only the steps of the Desktop shown under the pointer.
    const SpaceId current = program.canvas()->key.spaceID;
    // One key pairs a foreign display with the right Space, the other the right display with a
    // foreign Space, so each half of the comparison has to refuse on its own.
    for (const SpaceKey& key : {SpaceKey{"OTHER-DISPLAY", current}, SpaceKey{display, current + 100}}) {
        SCOPED_TRACE(key.displayUUID + " " + std::to_string(key.spaceID));
        // The callback is called directly because real input would carry the key of the Desktop
        // under the pointer, and the test needs a different one.
        program.now([&](AppDelegate& d) { d.chordScroll->onStep(1, true, key); });
        program.world.advance(0.5);
        EXPECT_EQ(program.focused(), strip[1]);
    }
}

// Both states are created by writing the manager's fields, with no real drag or zoom, so that the
// swipe is the one piece of input in the test.
TEST(PointerWiring, AChordSwipeMovesNothingWhileATabIsDraggedOutOrTheZoomOverviewIsOpen) {
    const struct {
        const char* holding;
        std::function<void(WindowManager&, const SpaceKey&)> hold;
        std::function<void(WindowManager&)> release;
    } cases[] = {
        {"a tab dragged out",
         [](WindowManager& wm, const SpaceKey& key) { wm.tileHosting.tabDrag = TabDragHold(501, {key}); },
         [](WindowManager& wm) { wm.tileHosting.tabDrag.reset(); }},
        {"the zoom overview", [](WindowManager& wm, const SpaceKey& key) { wm.zoom.emplace().key = key; },
         [](WindowManager& wm) { wm.zoom.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holding);
        // Every row gets a program of its own: a swipe that slipped through would move the focus
        // the next row starts from.
        LaunchedPointerProgram program;
        const auto strip = program.strip();
        ASSERT_GE(strip.size(), 2u);
        program.focusFirst();
        // The key is read before the hold is placed, since the hold must name the very Desktop the
        // swipe would act on.
        const SpaceKey key = program.canvas()->key;
        program.now([&](AppDelegate& d) { c.hold(*d.windowManager, key); });
        program.chordSwipe();
        // The half second inside chordSwipe() has passed by now, so releasing the hold is mere
        // tidying and the focus compared next is what the swipe left behind.
        program.now([&](AppDelegate& d) { c.release(*d.windowManager); });
        EXPECT_EQ(program.focused(), strip[0]);
    }
}

TEST(PointerWiring, ChordZoomCallbacksActOnlyForTheCurrentSpace) {
    PointerProgram program;
    const SpaceId current = program.currentSpace();
    ASSERT_NE(current, 0u);

    // A zoom-out that reaches the manager leaves its gesture line (taken or refused).
    const auto zoom = [&](SpaceId space) {
        // The log keeps growing, so the lambda answers with the number of lines this one call
        // added: 0 if the callback dropped the zoom, 1 if it was passed on.
        const std::size_t before = program.logLines("zoom: gesture").size();
        program.now([&](AppDelegate& d) {
            d.chordScroll->onZoom("pinch", SpaceKey{display, space}, -0.25, Point{1, 2});
        });
        return program.logLines("zoom: gesture").size() - before;
    };
    EXPECT_EQ(zoom(current + 100), 0u);
    EXPECT_EQ(zoom(current), 1u);
    // With the switcher up, its previous application and window go along, and
    // a gesture the zoom did not take leaves the switcher key.
    std::shared_ptr<SwitcherController> switcher;
    program.now([&](AppDelegate& d) {
        switcher = d.switcher;
        d.windowManager->collaborators.switcher = switcher;
        switcher->show(false, false, false);
        RunningApp previous;
        previous.pid = 501;
        // Filled in after show(), so that whatever show() records about the previous application
        // cannot replace these values.
        switcher->previousApp = previous;
        switcher->previousWindowID = 11;
        // Something else took the keyboard meanwhile.
        const auto panel = switcher->activePanel();
        // Ordering the panel out takes the key state away from it. The isKey check further down
        // can then hold only if the zoom call brought the panel back.
        panel->panels().orderOut(panel->id());
    });
    ASSERT_TRUE(switcher->visible);
    EXPECT_EQ(zoom(current), 1u);
    program.now([&](AppDelegate&) {
        const auto panel = switcher->activePanel();
        // ASSERT_TRUE leaves just the lambda, which is enough here because the panel is not used
        // outside it.
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->panels().isKey(panel->id()));
        EXPECT_TRUE(panel->panels().isVisible(panel->id()));
    });
}

// With edge warp sharing the edge, edge scroll asks whether the strip has
// room left: it scrolls while it has, toward either end.
TEST(PointerWiring, EdgeScrollScrollsTheStripAtTheEdgeWarpSharesWhileItHasRoom) {
    LaunchedPointerProgram program("[mouse.edge-warp]\nenabled = true\n[mouse.edge-scroll]\nenabled = true\n");
    program.focusFirst();
    const auto offset = [&] {
        // canvas() enters the lane by itself, so it is called ahead of the second lane call and
        // not from inside it.
        const auto shown = program.canvas();
        return program.onLane([&] { return shown->scrollOffset(); });
    };
    const auto room = [&](bool towardEnd) {
        return program.onLane([&] { return program.delegate->windowManager->canScrollCanvas(display, towardEnd); });
    };
    ASSERT_TRUE(room(true)) << "the strip is wider than the display";
    const double start = offset();
    // The pointer rests at the right edge for 0.3 seconds and then returns to the middle, which
    // ends the scrolling before the offset is read.
    program.world.moveMouse(Point{1599, 500});
    program.world.advance(0.3);
    program.world.moveMouse(Point{800, 500});
    const double scrolled = offset();
    EXPECT_GT(scrolled, start);
    program.world.moveMouse(Point{0, 500});
    // A shorter stay is enough on the way back, since the check asks for any decrease and not for
    // a return to the starting offset.
    program.world.advance(0.1);
    program.world.moveMouse(Point{800, 500});
    EXPECT_LT(offset(), scrolled) << "back toward the start";
}

TEST(PointerWiring, EdgeScrollCallbacksReachTheManagerAndEdgeWarp) {
    PointerProgram program;
    // Starts as true, as does the crossing result below, so that a false seen afterwards must have
    // been written by the callback.
    bool room = true;
    EXPECT_TRUE(program.stepsOf([&](AppDelegate& d) { room = d.edgeScroll().canScrollToward(display, true); }).empty());
    EXPECT_FALSE(room) << "no strip shown";
    // With one display nothing crosses.
    bool crossed = true;
    EXPECT_TRUE(program.stepsOf([&](AppDelegate& d) { crossed = d.edgeScroll().onCrossAtEnd(1, true); }).empty());
    EXPECT_FALSE(crossed);
    // The carry reaches the manager, which finds no title drag to carry.
    program.now([](AppDelegate& d) {
        // Carrying is switched on in the same turn, ahead of the carry itself, so the call is made
        // with the feature enabled.
        d.setEdgeWarpDragCarry(true);
        d.edgeWarp().onCarryWindow(2, Point{42, 540});
    });
    EXPECT_TRUE(program.logged("edge-warp carry: "));
    // The delegate gone, every callback does nothing and answers false.
    EdgeScrollController* scroll = nullptr;
    program.now([&](AppDelegate& d) { scroll = &d.edgeScroll(); });
    // The slots are copied because the controller that holds them goes away with the delegate. A
    // copy can still be called later, and what it captured then has to cope with the delegate's
    // absence.
    std::function<bool(const std::string&, bool)> toward = scroll->canScrollToward;
    std::function<void(const std::string&, double)> scrollBy = scroll->onScroll;
    program.onLane([&] {
        // The manager shares ownership of the switcher through its collaborators, so these are
        // cleared first; otherwise that reference would outlast the reset of the delegate.
        program.delegate->windowManager->collaborators = {};
        program.delegate.reset();
        // There is no result to compare here; the check is that the call returns with nobody left
        // to scroll.
        scrollBy(display, 40);
        return true;
    });
    EXPECT_FALSE(program.onLane([&] { return toward(display, true); }));
}

TEST(PointerWiring, ManagerStartRunsItsStepsInOrder) {
    PointerProgram program("[mouse.edge-warp]\nenabled = true\n[mouse.edge-scroll]\nenabled = true\n");
    const auto steps = program.stepsOf([](AppDelegate& d) { d.managerStarted(); });
    const std::vector<std::string> order{"refreshQuickJumpLabels",
                                         "ChordDragController.startTapThread"};
    // Each search begins where the last one ended, so other steps may lie in between but the
    // listed order must hold. Once a step is not found, the position is the end and the remaining
    // ones fail as well.
    auto at = steps.begin();
    for (const std::string& step : order) {
        at = std::find(at, steps.end(), step);
        EXPECT_NE(at, steps.end()) << step << " missing or out of order";
    }
    EXPECT_EQ(program.delegate->border->cornerRadii.interruptions, 1);
    EXPECT_TRUE(program.onLaneNow([&] { return program.delegate->edgeScroll().heartbeatRunning(); }));
    EXPECT_TRUE(program.delegate->chordScroll->threadStarted()) << "chord scroll is on unless the file turns it off";
    program.now([](AppDelegate& d) {
        EXPECT_TRUE(d.edgeWarp().threadStarted()) << "the file turns edge warp on";
        EXPECT_TRUE(d.edgeWarp().engine->snapshot.get().enabled);
    });
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "OnboardingCoordinator.startOrResume fresh"), 0)
        << "no tour was asked for";    EXPECT_TRUE(program.delegate->missionControlLabels->enabled) << "the labels' setting is applied at start";
}

TEST(PointerWiring, ManagerStartLeavesEdgeWarpOffUnlessTheFileTurnsItOn) {
    // A configuration that does not mention edge warp and one that says false have to behave
    // alike. Neither mentions edge scroll, so its heartbeat must stay down too.
    for (const std::string& config : {std::string(), std::string("[mouse.edge-warp]\nenabled = false\n")}) {
        SCOPED_TRACE(config);
        PointerProgram program(config);
        const auto steps = program.stepsOf([](AppDelegate& d) { d.managerStarted(); });
        program.now([](AppDelegate& d) { EXPECT_FALSE(d.edgeWarp().threadStarted()); });
        EXPECT_FALSE(program.onLaneNow([&] { return program.delegate->edgeScroll().heartbeatRunning(); }));
    }
}

// Calls managerStarted() twice on one delegate. The first call finds the request, begins the tour
// and clears the flag, so the second counts 0 fresh starts where the first counted 1.
TEST(PointerWiring, ATourAskedForBeforeTheStartRunsAtTheStartOnce) {
    PointerProgram program;
    program.now([](AppDelegate& d) { d.tourRequestedOnStart = true; });
    auto steps = program.stepsOf([](AppDelegate& d) { d.managerStarted(); });
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "OnboardingCoordinator.startOrResume fresh"), 1);
    EXPECT_FALSE(program.delegate->tourRequestedOnStart);
    steps = program.stepsOf([](AppDelegate& d) { d.managerStarted(); });
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "OnboardingCoordinator.startOrResume fresh"), 0);
}

TEST(PointerWiring, TheLaunchHandsTheManagersStartToTheDelegate) {
    // A plain DelegateProgram is used because it wires nothing by hand: filled slots and the tap
    // thread step can then come only from the launch itself, the route the other fixtures replace
    // with explicit wire calls.
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5);
    ASSERT_TRUE(program.delegate->windowManager->startup.started);
    EXPECT_GE(program.stepIndex("ChordDragController.startTapThread"), 0);
    EXPECT_TRUE(program.delegate->bridge->onEdgeWarpToggle != nullptr);
    EXPECT_TRUE(program.delegate->edgeScroll().onScroll != nullptr);
}

// ---- The switcher's, the minimaps' and the group menus' callbacks.

/// A delegate whose switcher, minimap and group callbacks are filled in, not launched.
class SwitcherProgram : public PointerProgram {
public:
    // The base has already created the delegate and wired the pointer side. Quick jump and the
    // bridge's drag commands are left out, so a test that uses them calls wireQuickJump() or
    // wireDragCommands() itself.
    explicit SwitcherProgram(const std::string& config = "") : PointerProgram(config) {
        now([](AppDelegate& d) {
            d.wireSwitcher();
            d.wireSwitcherSelectionAndNames();
            d.wireMinimap();
        });
    }
    /// A canvas on the pointer's display and current Space holding `windows`.
    std::shared_ptr<Canvas> addCanvas(const std::vector<WindowNumber>& windows) {
        // The canvas goes straight into the manager's model under the current Space, replacing one
        // already stored there. Its windows carry an id to be found by and otherwise a default
        // application and accessibility element, so they suit lookups and refusals, not work on a
        // real window.
        const SpaceKey key{display, currentSpace()};
        auto canvas = std::make_shared<Canvas>(key);
        for (WindowNumber id : windows)
            canvas->windows.push_back(std::make_shared<ManagedWindow>(RunningApp{}, AXElement{}, id, "w", 400.0));
        now([&](AppDelegate& d) { d.windowManager->model.canvases[key] = canvas; });
        // The model holds this same object, so a test can set up a selection or read lane heights
        // through the returned pointer.
        return canvas;
    }
};

// Different slots may end in the same operation: the switcher passes the id 4 and the minimap the
// list {4}, and both must leave "WindowManager.snoozeSelectedWindow 4". An empty step list is a
// check as well, since stepsOf() must then return nothing.
TEST(SwitcherWiring, SlotsReachTheirOperationWithTheirFixedArguments) {
    struct Case {
        const char* name;
        std::function<void(AppDelegate&)> act;
        std::vector<std::string> steps;
    } cases[] = {
        {"suggest a name, forced", [](AppDelegate& d) { d.minimapSlots.onSuggestName(42); }, {"requestAutoName 42 true"}},
        {"switcher snooze", [](AppDelegate& d) { d.switcher->onSnoozeWindow(4); },
         {"WindowManager.snoozeSelectedWindow 4"}},
        {"minimap snooze", [](AppDelegate& d) { d.minimapSlots.onSnoozeWindow({4}); },
         {"WindowManager.snoozeSelectedWindow 4"}},
        // The switcher itself acts: a hidden one is not rebuilt, an empty selection not cleared.
        {"groups changed", [](AppDelegate& d) { d.windowManager->collaborators.onGroupsChanged(); }, {}},
        {"overlay clear", [](AppDelegate& d) { d.windowManager->collaborators.switcherOverlayClear(); }, {}},
        {"return all", [](AppDelegate& d) { d.minimapSlots.onReturnAllFromScratchpad(); }, {}},
    };
    SwitcherProgram program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(program.stepsOf(c.act), c.steps);
    }
}

// Most rows ask about a window, strip or desktop that the manager does not have. The answer has to
// be empty or false and no step may be left; unsnooze is the row that does reach a recorded
// operation.
TEST(SwitcherWiring, StripLaneAndGroupSlotsReachTheirOperationAndAnswerNeutrally) {
    const std::string shown = display;
    const LaneID lane("top");
    struct Case {
        const char* name;
        std::function<void(AppDelegate&)> act;
        std::vector<std::string> steps;
    } cases[] = {
        {"strip menu, no such window", [](AppDelegate& d) { EXPECT_FALSE(d.switcher->stripMenu(5)); }, {}},
        {"strip order, no such window", [](AppDelegate& d) { EXPECT_FALSE(d.minimapSlots.stripOrder(5)); }, {}},
        {"strip centering, no such window", [](AppDelegate& d) { EXPECT_FALSE(d.switcher->stripCentering(5)); },
         {}},
        {"window group, no such window", [](AppDelegate& d) { EXPECT_FALSE(d.switcher->windowGroup(6)); }, {}},
        {"canvas lanes, no strips", [&](AppDelegate& d) { EXPECT_TRUE(d.switcher->canvasLanes({shown, 3}).empty()); },
         {}},
        {"preview lane rows, no strips", [&](AppDelegate& d) {
             EXPECT_TRUE(d.switcher->previewLaneRows(std::vector<SwitcherWindow>(2), {shown, 3}).empty());
         }, {}},
        {"group presentation, no groups", [](AppDelegate& d) { EXPECT_TRUE(d.switcher->groupPresentation().empty()); },
         {}},
        {"group location, no such window", [](AppDelegate& d) { EXPECT_FALSE(d.switcher->groupLocation(8)); }, {}},
        {"strip height, no strips", [&](AppDelegate& d) {
             const auto height = d.minimapSlots.stripHeight(5);
             // Either form of nothing is accepted: no answer at all, or an answer without entries.
             EXPECT_TRUE(!height || height->empty());
         }, {}},
        {"can edit lane height: a desktop the manager holds a canvas for", [&](AppDelegate& d) {
             // Asks before and after a canvas is stored under the key, so the answer is tied to
             // its presence. The canvas is erased again because later rows use the same program
             // and expect no strips.
             const SpaceKey held{shown, 3};
             EXPECT_FALSE(d.minimapSlots.canEditLaneHeight(held));
             d.windowManager->model.canvases[held] = std::make_shared<Canvas>(held);
             EXPECT_TRUE(d.minimapSlots.canEditLaneHeight(held));
             d.windowManager->model.canvases.erase(held);
         }, {}},
        {"lane action, no such desktop",
         [&](AppDelegate& d) { d.minimapSlots.onLaneAction({shown, 3}, lane.raw, MinimapLaneAction::rename("x")); }, {}},
        {"drag targets: every display", [&](AppDelegate& d) {
             const auto groups = d.minimapSlots.dragTargets();
             // front() on an empty list would be undefined behaviour, so the assertion leaves the
             // lambda first. Display groups are numbered from 1.
             ASSERT_FALSE(groups.empty());
             EXPECT_EQ(groups.front().index, 1);
         }, {}},
        {"minimap desktops, no such display",
         [&](AppDelegate& d) { EXPECT_TRUE(d.minimapSlots.minimapDesktops("no-such-display").empty()); }, {}},
        {"scratchpad members", [](AppDelegate& d) { EXPECT_TRUE(d.minimapSlots.scratchpadMembers().empty()); }, {}},
        {"unsnooze", [&](AppDelegate& d) { d.minimapSlots.onUnsnooze(shown, 3); }, {"WindowManager.unsnooze 3"}},
    };
    SwitcherProgram program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(program.stepsOf(c.act), c.steps);
    }
}

// The window's own actions and sends of both menus name the window acted
// on and reach the manager's batch operations; a window on no canvas is the
// only target, and its single sends and actions say so in their own words.
TEST(SwitcherWiring, BatchSlotsReachTheManagerWithTheAnchor) {
    // These slots are recognised by their log lines, not by steps. The log is shared by all rows,
    // so each row uses a window id, a delta or a display that makes its line different from the
    // others; an earlier row cannot satisfy a later check.
    SwitcherProgram program;
    struct Case {
        const char* name;
        std::function<void(AppDelegate&)> act;
        const char* line;
    } cases[] = {
        {"switcher float", [](AppDelegate& d) { d.switcher->onToggleFloat(3); }, "batch float: wid=3 not on any canvas"},
        {"minimap float", [](AppDelegate& d) { d.minimapSlots.onToggleFloat(4); }, "batch float: wid=4 not on any canvas"},
        {"switcher send", [](AppDelegate& d) { d.switcher->onSend(5, -1); }, "batch send\u2192display delta=-1: 1 windows"},
        {"minimap send", [](AppDelegate& d) { d.minimapSlots.onSend(6, 1); }, "batch send\u2192display delta=1: 1 windows"},
        {"to a display", [](AppDelegate& d) { d.minimapSlots.onSendToDisplay(7, display); },
         "batch send\u2192display HHHHHHHH: 1 windows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.now(c.act);
        EXPECT_TRUE(program.logged(c.line));
    }
    // No canvas exists in this program, so questions about groups and refusals are answered with
    // false and the sends find nothing to move. They run in one turn because no single call has a
    // line of its own to check.
    program.now([](AppDelegate& d) {
        EXPECT_FALSE(d.switcher->sendSplitsGroup({3, 4}));
        EXPECT_FALSE(d.minimapSlots.sendRefused(3));
        EXPECT_FALSE(d.switcher->onSendToDesktopBatch({}, 9, {})) << "nothing to drop";
        EXPECT_FALSE(d.switcher->canGroupSelectedVerticalSplit(1));
        EXPECT_FALSE(d.minimapSlots.canGroupSelectedVerticalSplit(display, 1));
        d.minimapSlots.onGroupSelectedVerticalSplit(display, 1);
        d.switcher->onGroupSelectedVerticalSplit(1);
        d.minimapSlots.onSendToDesktop(3, 9);
        d.minimapSlots.onSendToDisplayDesktop(3, 9, display, true);
    });
    // Covers both vertical-split calls above: each was made although its question had answered
    // false, and neither may have grouped anything.
    EXPECT_FALSE(program.logged("stacks: grouped selection"));
}

// The window menu's rule items and the minimap's window actions reach the manager itself.
TEST(SwitcherWiring, WindowMenuSlotsReachTheManager) {
    SwitcherProgram program;
    // Only window 5 is on the canvas, and it is tiled. Window 3 is therefore refused as unknown,
    // and 5 is refused by floatToTile because it is not a float.
    program.addCanvas({5});
    program.now([](AppDelegate& d) {
        d.switcher->onOverride(
            {0, "com.example.app", "Example", "Mail", RuleLevel::window, RuleOverride::Dimension::float_, true});
        // The override for the window titled "Mail" switches the float dimension on; read back for
        // the same application and title, one of the four flags is set and the others stay false.
        EXPECT_EQ(d.minimapSlots.ruleState("com.example.app", "Mail"), (WindowRuleState{false, false, true, false}));
        d.minimapSlots.onTileToFloat(display, 3);
        d.minimapSlots.onFloatToTile(display, 5, 1);
        d.minimapSlots.onTileToMinimize(display, 3);
    });
    // The log names a display by its first eight characters, so HHHHHHHH-7777 becomes HHHHHHHH.
    const std::string uuid8 = std::string(display).substr(0, 8);
    EXPECT_TRUE(program.logged("minimap tileToFloat: wid=3 not a tiled window on display " + uuid8));
    EXPECT_TRUE(program.logged("minimap floatToTile: wid=5 not a float on display " + uuid8));
    EXPECT_TRUE(program.logged("minimap minimizeWindow: wid=3 not a visible tiled window on display " + uuid8));
}

// The canvas has a window but no strips. Two calls name Space 3 of its display and one names an
// unknown display; in no case may a height be written to the canvas.
TEST(SwitcherWiring, StripHeightSlotsLeaveADesktopWithoutStripsAlone) {
    SwitcherProgram program;
    const auto canvas = program.addCanvas({5});
    program.now([](AppDelegate& d) {
        d.minimapSlots.onLaneFullHeight({display, 3}, LaneID("top"));
        d.minimapSlots.onLaneHeight({display, 3}, LaneID("top"), 0.5, 0.4);
        d.minimapSlots.onLaneHeight({"another-display", 3}, LaneID("top"), 0.5, 0.4);
    });
    EXPECT_TRUE(canvas->laneHeight.empty());
}

TEST(SwitcherWiring, TheSwitcherAndTheBridgesDragCommandsReachTheManager) {
    SwitcherProgram program;
    const auto canvas = program.addCanvas({5, 6});
    program.now([&](AppDelegate& d) {
        // The order is that of the canvas's window list, so the ids come back as they were given
        // to addCanvas().
        EXPECT_EQ(d.switcher->canvasOrder(canvas->key), (std::vector<WindowNumber>{5, 6}));
        EXPECT_EQ(d.switcher->canvasHome(6), canvas->key);
        EXPECT_TRUE(d.switcher->canvasFloats(canvas->key).empty());
        // This call fills the bridge's axis slot, so it has to come before onAxisOverride is used.
        d.wireDragCommands();
        d.bridge->onAxisOverride(display, Axis::vertical);
    });
    // The display's identifier becomes part of the key, here displays.HHHHHHHH-7777.axis, so each
    // display keeps an axis of its own.
    EXPECT_EQ(program.setting(std::string("displays.") + display + ".axis").first, JSONValue("vertical"));
}

TEST(SwitcherWiring, AModalHidesTheSwitcherWithoutRestoringFocusThenUnhostsFloats) {
    SwitcherProgram program;
    program.now([](AppDelegate& d) {
        // The switcher is marked visible and given a previous application by hand. An ordinary
        // dismissal would then have somewhere to send the focus, which gives the unchanged
        // activation count its meaning.
        d.switcher->visible = true;
        RunningApp previous;
        previous.pid = 501;
        d.switcher->previousApp = previous;
        d.windowManager->floats.floatHostState.confirmed = {11};
    });
    const auto activations = [&] {
        std::size_t count = 0;
        // The journal is read for this program's process id, so activations made by other
        // simulated applications do not count.
        for (const auto& entry : program.world.journal().entries(program.host->pid()))
            count += entry.method == "workspace.activate";
        return count;
    };
    const std::size_t before = activations();
    program.now([](AppDelegate& d) { d.noteModalWillPresent(); });
    EXPECT_TRUE(program.delegate->windowManager->floats.floatHostState.empty()) << "the floats are un-hosted";
    EXPECT_FALSE(program.delegate->switcher->visible);
    EXPECT_EQ(activations(), before) << "no focus handed back";
    EXPECT_EQ(program.delegate->windowManager->collaborators.switcher, program.delegate->switcher);
}

// The start of a gesture only ever moves the quiet deadline later: now + 10 stays, while now + 1
// becomes now + 3. The end clears the hold to 0 and sets the deadline to now + 0.4, even when it
// stood at now + 10.
TEST(SwitcherWiring, GestureStartHoldsTransitionsAndItsEndOverwritesTheQuietDeadline) {
    SwitcherProgram program;
    program.now([&](AppDelegate& d) {
        ProcessWideDeadlines& deadlines = program.context->deadlines();
        // Read in the same turn as the calls it is compared with, so the sums below can be tested
        // for equality without allowing for time passing in between.
        const double now = program.host->processInfo().uptime();
        deadlines.pollQuietUntil = now + 10;
        d.minimapSlots.onGestureActive(true);
        EXPECT_DOUBLE_EQ(deadlines.minimapGestureHoldUntil, now + 3);
        EXPECT_DOUBLE_EQ(deadlines.pollQuietUntil, now + 10) << "a later quiet deadline stays at the start";
        deadlines.pollQuietUntil = now + 1;
        d.minimapSlots.onGestureActive(true);
        EXPECT_DOUBLE_EQ(deadlines.pollQuietUntil, now + 3);
        deadlines.pollQuietUntil = now + 10;
        d.minimapSlots.onGestureActive(false);
        EXPECT_DOUBLE_EQ(deadlines.minimapGestureHoldUntil, 0);
        EXPECT_DOUBLE_EQ(deadlines.pollQuietUntil, now + 0.4) << "the end overwrites even a later deadline";
    });
}

TEST(SwitcherWiring, TheScratchpadFromTheMinimapNeedsTheLab) {
    SwitcherProgram program;
    program.addCanvas({});
    // With the lab off, the toggle must leave no step, and the question about a refused send is
    // still answered with false.
    program.now([&](AppDelegate&) { program.standardDefaults().setBool("labsScratchpadEnabled", false); });
    EXPECT_TRUE(program.stepsOf([](AppDelegate& d) { d.minimapSlots.onToggleScratchpad(display); }).empty());
    EXPECT_TRUE(program.stepsOf([](AppDelegate& d) { EXPECT_FALSE(d.minimapSlots.scratchpadSendRefused(3)); }).empty());
    program.now([&](AppDelegate&) { program.standardDefaults().setBool("labsScratchpadEnabled", true); });
    program.now([](AppDelegate& d) {
        // The first toggle shows the scratchpad and the second hides it again. Both happen in one
        // turn, with the state read after each.
        d.minimapSlots.onToggleScratchpad(display);
        EXPECT_TRUE(d.windowManager->scratchpad().visible()) << "shown on the minimap's display";
        EXPECT_EQ(d.windowManager->scratchpad().displayUUID, std::optional<std::string>(display));
        d.minimapSlots.onToggleScratchpad(display);
        EXPECT_FALSE(d.windowManager->scratchpad().visible());
    });
    program.now([](AppDelegate& d) { EXPECT_FALSE(d.minimapSlots.scratchpadSendRefused(3)) << "no group holds 3"; });
    program.now([](AppDelegate& d) { EXPECT_FALSE(d.minimapSlots.scratchpadSendAtCapacity()); });
}

// The first half registers a window of the program itself, 77, with a callback that raises it;
// selecting 77 runs the callback and the unregistered 78 does not. The second half follows the
// lock item through two sources of selection.
TEST(SwitcherWiring, OwnWindowsAreOnlyRaisedAndGroupLocksFollowTheSelection) {
    SwitcherProgram program;
    int raised = 0;
    program.now([&](AppDelegate& d) {
        KestruneUtilityWindow own;
        own.id = 77;
        own.title = "Kestrune Settings";
        d.utilityWindows.update("preferences", own, [&] { ++raised; });
    });
    program.now([](AppDelegate& d) { d.minimapSlots.onSelectFloat(display, 77); });
    EXPECT_EQ(raised, 1);
    program.now([](AppDelegate& d) { d.minimapSlots.onSelectFloat(display, 78); });
    EXPECT_EQ(raised, 1) << "another window goes to the manager";

    auto canvas = program.addCanvas({11, 12, 13});
    program.now([&](AppDelegate&) {
        // Windows 11 and 12 are selected on the canvas and 13 is left out, so each source can be
        // told apart by asking about 11 and 13.
        canvas->selection.selectOnly(11);
        canvas->selection.toggle(12);
    });
    // The lock item follows the window-menu rule: the switcher's selection
    // first, else the canvas's; a window outside it acts alone.
    const auto title = [&](WindowNumber window) {
        std::optional<std::string> out;
        program.now([&](AppDelegate& d) { out = d.switcher->groupMenuActions.state(window).lockTitle; });
        return out;
    };
    EXPECT_EQ(title(11), "Lock as Group") << "the canvas's selection";
    EXPECT_EQ(title(13), std::nullopt) << "outside the selection: alone";
    program.now([](AppDelegate& d) {
        // The switcher's selection, 12 and 13, now takes precedence. Window 13 gains the lock
        // title and 11 loses it, although the canvas still has 11 selected.
        StripSelection mirrored;
        mirrored.toggle(12);
        mirrored.toggle(13);
        d.switcher->onSelectionChanged(mirrored);
    });
    EXPECT_EQ(title(13), "Lock as Group");
    EXPECT_EQ(title(11), std::nullopt);
    // An empty optional withdraws the switcher's selection altogether, and the canvas's own
    // applies again.
    program.now([](AppDelegate& d) { d.switcher->onSelectionChanged(std::nullopt); });
    EXPECT_EQ(title(11), "Lock as Group");
    EXPECT_EQ(title(99), std::nullopt) << "a window no canvas holds";
    program.now([](AppDelegate& d) {
        // The seed is the canvas's selection, 11 and 12, which the switcher's temporary 12 and 13
        // have not changed.
        EXPECT_EQ(d.switcher->selectionSeed().ids(), (std::vector<std::uint32_t>{11, 12}));
    });
}

TEST(SwitcherWiring, WithTheDelegateGoneACommitFailsAndSlotsAnswerNeutrally) {
    SwitcherProgram program;
    SwitcherCallbacks slots;
    // Copies the callbacks out of the switcher, so that they can still be called once the delegate
    // and its switcher are gone.
    program.now([&](AppDelegate& d) { slots = *d.switcher; });
    std::optional<SwitcherSelectionResult> result;
    program.onLane([&] {
        program.delegate->windowManager->collaborators = {};
        program.delegate.reset();
        // A commit reports through its completion, so that must be called even with nobody to do
        // the work. The optional tells the cases apart: left empty, it would mean the caller was
        // never answered.
        slots.onCommitExact(SwitcherTarget{}, [&](SwitcherSelectionResult r) { result = r; });
        EXPECT_FALSE(slots.canSendToScratchpad(3));
        // With no manager to work out a new order, the first list comes back as it was given.
        EXPECT_EQ(slots.blockOrder({1, 2}, {2}, 1), (std::vector<WindowNumber>{1, 2}));
        EXPECT_EQ(slots.closableWindowCount(display, 1), 0);
        EXPECT_EQ(slots.laneDropAdmission(display, 1, 1, LaneLayout::NewLaneBelow{}, 0), LaneDropAdmission::refused);
        EXPECT_FALSE(slots.onLaneDrop(display, 1, 1, LaneLayout::NewLaneBelow{}, 0));
        EXPECT_TRUE(slots.previewLaneRows(std::vector<SwitcherWindow>(1), {display, 1}).empty());
        EXPECT_FALSE(slots.groupLocation(1).has_value());
        return true;
    });
    EXPECT_EQ(result, std::optional(SwitcherSelectionResult::failed)) << "nobody is left to focus it";
}

// ---- Quick jump and key bindings.

TEST(QuickJumpWiring, TheSwitcherReservesItsJumpChordsButNeverTabOrTheFloatSwitcher) {
    PointerProgram program;
    // A chord is a key code followed by modifier bits. Tab and plainA are both bound to the
    // switcher's command below, so a different result for them must come from the key and not from
    // the command.
    const KeyChord tab{48, 0}, plainA{0, 0}, plainS{1, 0}, shiftD{2, KeyModifiers::shiftBit};
    program.now([&](AppDelegate& d) {
        d.wireQuickJump();
        d.keybindings->setChords({tab, plainA}, CommandIdentity(CommandIdentity::Kind::toggleSwitcher));
        d.keybindings->setChords({plainS}, CommandIdentity(CommandIdentity::Kind::cycleFloatSwitcher));
        d.keybindings->setChords({shiftD}, CommandIdentity(CommandIdentity::Kind::scrollLeft));
    });
    std::set<KeyChord> reserved;
    program.now([&](AppDelegate& d) { reserved = d.switcherReservedChords(); });
    EXPECT_FALSE(reserved.contains(tab)) << "the switcher's own Tab";
    EXPECT_TRUE(reserved.contains(plainA)) << "the switcher's command on another key";
    EXPECT_FALSE(reserved.contains(plainS)) << "the float switcher";
    EXPECT_TRUE(reserved.contains(shiftD));

    // Taking the input hands the same set of chords to the hot keys and tells quick jump who owns
    // the keyboard. Giving it up has to undo both, or the chords would stay reserved with the
    // switcher closed.
    program.now([](AppDelegate& d) { d.switcher->onInputOwnershipChanged(true); });
    EXPECT_EQ(program.delegate->hotkeys->switcherReserved, reserved);
    EXPECT_TRUE(program.delegate->hotkeys->effectiveReserved().contains(plainA));
    EXPECT_TRUE(program.delegate->windowManager->quickJump().switcherOwnsInput());
    program.now([](AppDelegate& d) { d.switcher->onInputOwnershipChanged(false); });
    EXPECT_TRUE(program.delegate->hotkeys->switcherReserved.empty());
    EXPECT_FALSE(program.delegate->windowManager->quickJump().switcherOwnsInput());
}

TEST(QuickJumpWiring, ABindingChangeRefreshesEveryoneAndOccupiedNeedsTheSameModifiers) {
    PointerProgram program;
    program.now([](AppDelegate& d) { d.wireQuickJump(); });
    const KeyChord cmdD{2, KeyModifiers::commandBit};
    std::uint64_t keyEquivalentRefreshes = 0;
    const auto steps = program.stepsOf([&](AppDelegate& d) {
        // The counter is read on both sides of the change within one turn, so refreshes made
        // earlier during wiring are left out and exactly one remains.
        const std::uint64_t before = d.menuBar().keyEquivalentRefreshes();
        d.keybindings->setChords({cmdD}, CommandIdentity(CommandIdentity::Kind::scrollLeft));
        keyEquivalentRefreshes = d.menuBar().keyEquivalentRefreshes() - before;
    });
    for (const char* step : {"refreshQuickJumpLabels", "ChordDragController.publishState"})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    EXPECT_EQ(keyEquivalentRefreshes, 1u) << "the status menu's key equivalents";
    program.now([&](AppDelegate& d) {
        QuickJumpController& jump = d.windowManager->quickJump();
        EXPECT_TRUE(jump.occupied(cmdD));
        // Same key code, 2, with Shift added: the chord as a whole decides, so a binding on
        // Command alone does not occupy this one.
        EXPECT_FALSE(jump.occupied(KeyChord{2, KeyModifiers::commandBit | KeyModifiers::shiftBit}));
        EXPECT_TRUE(d.switcher->jumpOccupied(cmdD));
        // The shortcut-keys HUD names the same chord only.
        EXPECT_EQ(d.commandTitle(cmdD), CommandIdentity(CommandIdentity::Kind::scrollLeft).displayTitle());
        EXPECT_EQ(d.commandTitle(KeyChord{2, KeyModifiers::optionBit}), std::nullopt);
    });
}

TEST(QuickJumpWiring, RunsOnlyOnAStartedManagerOverAUserDesktopOrWithTheSwitcherOrAZoom) {
    PointerProgram program;
    program.now([](AppDelegate& d) { d.wireQuickJump(); });
    const auto canRun = [&] {
        bool answer = false;
        program.now([&](AppDelegate& d) { answer = d.windowManager->quickJump().canRun(); });
        return answer;
    };
    EXPECT_FALSE(canRun()) << "before the manager started";
    // The flag is set directly, which satisfies canRun() without the steps of a real start.
    program.now([](AppDelegate& d) { d.windowManager->startup.started = true; });
    EXPECT_TRUE(canRun());
    program.now([](AppDelegate& d) { d.hotkeys->isRecordingShortcut = true; });
    EXPECT_FALSE(canRun());
    program.now([](AppDelegate& d) {
        // The recording is lifted in the same turn that sets the overview hold, so each false
        // answer has a single cause.
        d.hotkeys->isRecordingShortcut = false;
        d.windowManager->tileHosting.tileOverviewHeld = true;
    });
    EXPECT_FALSE(canRun());
    program.now([](AppDelegate& d) { d.windowManager->tileHosting.tileOverviewHeld = false; });
    // Permission to navigate is a separate question from canRun(): with every obstacle lifted it
    // is still false, because no zoom overview is open.
    EXPECT_FALSE(program.delegate->quickJumpNavigationAllowed());
}

TEST(QuickJumpWiring, APointerSnapshotTurnsInvalidOnceTheSwitcherOrAZoomOpens) {
    SwitcherProgram program;
    program.now([](AppDelegate& d) { d.wireQuickJump(); });
    // An empty canvas on the current Space gives the capture a Desktop to refer to.
    program.addCanvas({});
    std::optional<QuickJumpSnapshot> snapshot;
    program.now([&](AppDelegate& d) { snapshot = d.windowManager->quickJump().capture({}); });
    ASSERT_TRUE(snapshot.has_value());
    // validContext is itself a callable that may be empty, so it is tested before the lambda below
    // calls it.
    ASSERT_TRUE(snapshot->validContext);
    const auto valid = [&] {
        bool answer = false;
        program.now([&](AppDelegate&) { answer = snapshot->validContext(); });
        return answer;
    };
    EXPECT_TRUE(valid());
    program.now([](AppDelegate& d) { d.switcher->visible = true; });
    EXPECT_FALSE(valid()) << "the switcher opened";
    program.now([&](AppDelegate& d) {
        // The switcher is closed in the turn that opens the zoom, so the zoom alone is to blame
        // for the false answer.
        d.switcher->visible = false;
        d.windowManager->zoom.emplace().key = snapshot->key;
    });
    EXPECT_FALSE(valid()) << "a zoom opened";
    program.now([](AppDelegate& d) { d.windowManager->zoom.reset(); });
    // Being invalid is not final. The snapshot asks about the present state at each call, so the
    // same one is valid again once the zoom is gone.
    EXPECT_TRUE(valid());
    // Labels over the switcher: none while it is hidden.
    program.now([](AppDelegate& d) { EXPECT_FALSE(d.windowManager->quickJump().labelsOverride().has_value()); });
}

// ---- A label typed over the zoom overview, on a launched program.

/// The US layout's key of a one-character label, either case.
std::optional<std::uint16_t> usLabelKey(const std::string& label) {
    static const std::map<char, std::uint16_t> codes{
        {'A', 0},  {'S', 1},  {'D', 2},  {'F', 3},  {'H', 4},  {'G', 5},  {'Z', 6},  {'X', 7},  {'C', 8},
        {'V', 9},  {'B', 11}, {'Q', 12}, {'W', 13}, {'E', 14}, {'R', 15}, {'Y', 16}, {'T', 17}, {'1', 18},
        {'2', 19}, {'3', 20}, {'4', 21}, {'6', 22}, {'5', 23}, {'9', 25}, {'7', 26}, {'8', 28}, {'0', 29},
        {'O', 31}, {'U', 32}, {'I', 34}, {'P', 35}, {'L', 37}, {'J', 38}, {'K', 40}, {'N', 45}, {'M', 46}};
    // Labels of two or more characters have no single key, and characters outside the table have
    // none either: "a" is looked up as A and gives 0, while "AB" and ";" give nothing.
    if (label.size() != 1) return std::nullopt;
    // toupper is undefined for negative values other than EOF, and char may be signed, so the
    // character passes through unsigned char first.
    const auto found = codes.find(static_cast<char>(std::toupper(static_cast<unsigned char>(label[0]))));
    if (found == codes.end()) return std::nullopt;
    return found->second;
}

TEST(QuickJumpWiring, ALabelTypedOverTheZoomedOutOverviewJumpsAndLeavesFocusingItsWindow) {
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    ASSERT_TRUE(program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5));
    program.world.advance(1.0);
    program.now([&](AppDelegate&) {
        Workspace& workspace = program.host->workspace();
        workspace.activate(workspace.currentApplication().pid, 2);
    });
    program.world.advance(0.1);
    // Starts as true so that the false checked below must come from the delegate. It is read
    // before enterZoom in the same turn, while no overview exists.
    bool navigable = true;
    program.now([&](AppDelegate& d) {
        navigable = d.quickJumpNavigationAllowed();
        (void)d.windowManager->enterZoom(true);
    });
    EXPECT_FALSE(navigable) << "no overview open";
    // The result of enterZoom is dropped, so the log line is what shows that the overview opened.
    // The half second after it lets the zoom come to rest before the labels are read.
    ASSERT_TRUE(program.world.advanceUntil([&] { return program.logged("zoom: enter scale="); }, 5));
    program.world.advance(0.5);

    // The badges are Quick Jump's; the one of a window not focused now is typed.
    std::map<std::uint32_t, std::string> labels;
    std::optional<std::uint32_t> focused;
    program.now([&](AppDelegate& d) {
        const auto& zoom = d.windowManager->zoom;
        // Leaving early keeps navigable at the false it had before the zoom, so the assertion
        // after this turn also catches an overview that is not there.
        if (!zoom) return;
        navigable = d.quickJumpNavigationAllowed();
        labels = zoom->overlay->view->labels;
        focused = zoom->selection;
    });
    ASSERT_TRUE(navigable) << "zoomed out, staying";
    std::optional<std::pair<std::uint32_t, std::uint16_t>> typed;
    // Windows whose label needs more than one key are passed over, and so is the selected one,
    // since jumping to it would not show that the label chose the target. Of several candidates
    // the last in id order is used.
    for (const auto& [window, label] : labels)
        if (const auto code = usLabelKey(label); code && window != focused) typed = {{window, *code}};
    ASSERT_TRUE(typed) << "a one-key label of another window among " << labels.size();
    program.world.pressKey(typed->second, 0);
    ASSERT_TRUE(program.world.advanceUntil([&] { return program.logged("zoom: exit reason=jump "); }, 10))
        << "the typed label flew to its window";
    const auto exits = program.logLines("zoom: exit reason=jump ");
    // The space after the number is part of the search: without it, focus=1 would also be found
    // inside focus=12.
    EXPECT_NE(exits.front().find("focus=" + std::to_string(typed->first) + " "), std::string::npos) << exits.front();
    program.now([&](AppDelegate& d) { navigable = d.quickJumpNavigationAllowed(); });
    EXPECT_FALSE(navigable) << "closed again";
}

// ---- The status menu's entries, the limelight's hooks and the preview gate.

TEST(MenuBarWiring, ControlWithADigitOrArrowNotesADesktopSwitchIntent) {
    PointerProgram program;
    // The step carries the display's identifier, so the expected text also shows which display the
    // intent was noted for.
    const std::string intent = std::string("noteRecoveryUserNavigation ") + display;
    // In the label table above, 23 is the digit 5; 124 is an arrow key. Both count while Control
    // is held, and an added Shift does not matter. Key 24 is neither digit nor arrow, and a digit
    // without Control, or with Command, is no switch.
    struct Case {
        std::uint16_t key;
        std::uint64_t flags;
        bool intent;
    } cases[] = {{23, modifierFlag::control, true},
                 {24, modifierFlag::control, false},
                 {23, 0, false},
                 {124, modifierFlag::control | modifierFlag::shift, true},
                 {29, modifierFlag::command, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto steps = program.stepsOf([&](AppDelegate& d) { d.limelightDesktopKey(c.key, c.flags); });
        EXPECT_EQ(steps, c.intent ? std::vector<std::string>{intent} : std::vector<std::string>{});
    }
    // The two gesture calls differ only in their second argument: 2 leaves the intent and 3 leaves
    // nothing.
    EXPECT_EQ(program.stepsOf([](AppDelegate& d) { d.limelightDesktopGesture(1, 2); }),
              std::vector<std::string>{intent});
    EXPECT_TRUE(program.stepsOf([](AppDelegate& d) { d.limelightDesktopGesture(1, 3); }).empty());
}

TEST(MenuBarWiring, PreviewsStayOffUnlessTheFileTurnsThemOn) {
    PointerProgram unset;
    unset.now([](AppDelegate& d) {
        d.wirePreviews();
        EXPECT_FALSE(d.preview->active());
    });
    PointerProgram on("[previews]\nenabled = true\n");
    on.now([](AppDelegate& d) {
        d.wirePreviews();
        // The setting is necessary but not sufficient. Comparing with the manager's own answer
        // about screen recording keeps the check true whether or not the simulated Mac grants it.
        EXPECT_EQ(d.preview->active(), d.windowManager->screenRecordingGranted());
    });
}

TEST(MenuBarWiring, NameAllSkipsNamedDesktopsAndAMenuOpenRefreshesContents) {
    PointerProgram program;
    program.now([](AppDelegate& d) {
        d.installStatusMenu();
        d.wireMenuBarDesktops();
        // The manager is given the delegate's own name store, so the names set below are seen by
        // both.
        d.windowManager->desktopNames = d.desktopNames;
        // Empty content entries are enough to make Spaces 5, 6 and 7 known. Naming 5 by the user
        // and 6 automatically leaves 7 as the only Space without a name, hence the single request
        // for it.
        for (SpaceId space : {5, 6, 7}) d.windowManager->model.spaceContent[space] = {};
        d.desktopNames->setName("Mail", 5, DesktopNameSource::user);
        d.desktopNames->setName("Code", 6, DesktopNameSource::ai);
    });
    EXPECT_EQ(program.stepsOf([](AppDelegate& d) { d.menuBar().onNameAllDesktops(); }),
              std::vector<std::string>{"requestAutoName 7 true"});
    std::uint64_t before = 0;
    // The generation is read in a turn before the menu opens and again after it, and must have
    // grown by exactly one, so one opening causes one refresh.
    program.now([&](AppDelegate& d) { before = d.windowManager->model.contentGeneration; });
    program.now([](AppDelegate& d) { d.menuBar().onMenuWillOpen(); });
    program.now([&](AppDelegate& d) { EXPECT_EQ(d.windowManager->model.contentGeneration, before + 1); });
    // Diagnostics say nothing before the manager started.
    program.now([](AppDelegate& d) { EXPECT_FALSE(d.menuBar().diagnostics().has_value()); });
}

}  // namespace
}  // namespace kestrune
