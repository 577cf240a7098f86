#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include <gtest/gtest.h>

// The chord-drag controller wired to a started window manager: its events
// reach the manager, the pointer zones reach its engine, hosting availability
// cancels a drag, and the zoom overview suspends it and closes the switcher.

namespace kestrune {
namespace {

std::string chordDragScenario(int major) {
    std::string scenario = tileHostingScenario;
    const std::string version = R"("major": 27)";
    scenario.replace(scenario.find(version), version.size(), "\"major\": " + std::to_string(major));
    return scenario;
}

class ChordDragProgram : public DelegateProgram {
public:
    explicit ChordDragProgram(int major = 27) : DelegateProgram({"kestrune"}, "", chordDragScenario(major)) {
        world.scheduler().setRealWaitLimit(0.05);
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(0.5);
        // The launch connected the delegate's switcher with the manager.
        now([&](AppDelegate& delegate) {
            switcher = delegate.switcher;
            switcher->onRestoreFocus = [this](WindowNumber, Pid) {
                ++focusRestores;
                return true;
            };
        });
    }
    /// The steps noted after `mark`.
    std::vector<std::string> stepsSince(std::size_t mark) const {
        auto texts = stepTexts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(std::min(mark, texts.size())), texts.end()};
    }
    static bool has(const std::vector<std::string>& steps, std::string_view prefix) {
        return std::any_of(steps.begin(), steps.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    }
    std::shared_ptr<SwitcherController> switcher;
    int focusRestores = 0;
};

TEST(ChordDragWiring, EventsReachTheManagerAndZonesReachTheEngine) {
    ChordDragProgram program;
    std::size_t mark = program.stepTexts().size();
    program.now([](AppDelegate& delegate) { delegate.wireChordDrag(); });
    auto steps = program.stepsSince(mark);
    // The input displays are published to the controller and its engine.
    program.onLaneNow([&] {
        EXPECT_FALSE(program.delegate->chordDrag->inputDisplays().empty());
        EXPECT_EQ(program.delegate->chordDrag->engine->inputDisplays.get(), program.delegate->chordDrag->inputDisplays());
        return true;
    });

    mark = program.stepTexts().size();
    program.now([](AppDelegate& delegate) {
        ChordDragInput& drag = *delegate.chordDrag;
        drag.onBegin(ChordDragController::Kind::move, 7, {10, 20});
        drag.onTitleBegin(7, {11, 21});
        drag.onLeftPress({12, 22});
        drag.onLeftRelease({13, 23});
        drag.onNativePress(7, {14, 24});
        drag.onEdgeBegin({}, {15, 25}, false);
        drag.onDrag({16, 26});
        drag.onEnd({17, 27});
        drag.onCancel();
        delegate.windowManager->collaborators.onResizeSessionCancelled();
        delegate.windowManager->collaborators.onZoomChordsReserved({KeyChord{12, 256}});
    });
    steps = program.stepsSince(mark);
    // The plain press takes a layout-recovery snapshot and its release ends the edit
    // (with as many snapshots as the checkpoint's Desktops the press found).
    const std::vector<std::string> expected{"beginChordDrag 10,20", "beginLayoutEdit", "endLayoutEdit"};
    std::vector<std::string> routed;
    for (const auto& step : steps) {
        const std::string name = step.rfind("endLayoutEdit ", 0) == 0 ? "endLayoutEdit" : step;
        if (std::find(expected.begin(), expected.end(), name) != expected.end()) routed.push_back(name);
    }
    EXPECT_EQ(routed, expected);
    program.onLaneNow([&] {
        EXPECT_EQ(program.delegate->hotkeys->reserved, (std::set<KeyChord>{KeyChord{12, 256}}));
        return true;
    });
    // The end reaches the drop: it ends the application's own resize.
    program.now([](AppDelegate& delegate) {
        WindowManager& wm = *delegate.windowManager;
        wm.drag.nativeChordShift = Point{0, 0};
        delegate.chordDrag->onEnd({17, 27});
        EXPECT_FALSE(wm.drag.nativeChordShift);
    });

    // Zones published by the manager land in the engine's snapshot, each under its lock.
    const ChordDragController::EdgeZone edge{Rect{0, 0, 4, 100}, 7, true, false, false};
    const ChordDragController::TitleZone title{Rect{0, 0, 100, 28}, 7, 99};
    program.now([&](AppDelegate& delegate) {
        delegate.windowManager->collaborators.onEdgeZonesChanged({edge}, {{7, Rect{0, 0, 100, 100}}}, {title},
                                                                 {Rect{5, 5, 10, 10}});
    });
    program.onLaneNow([&] {
        const ChordDragEngine& engine = *program.delegate->chordDrag->engine;
        EXPECT_EQ(engine.zones.get(), std::vector<ChordDragController::EdgeZone>{edge});
        EXPECT_EQ(engine.titleZones.get(), std::vector<ChordDragController::TitleZone>{title});
        EXPECT_EQ(engine.chordWindows.get(), (std::map<std::uint32_t, Rect>{{7, Rect{0, 0, 100, 100}}}));
        EXPECT_EQ(engine.covers.get(), std::vector<Rect>{Rect(5, 5, 10, 10)});
        return true;
    });

    // The stack chrome's zones reach chord scroll, and the tracks of those with a scrollbar chord drag.
    StackScrollZone barred{StackID{}, hostDisplay, Rect{100, 100, 300, 600}, {}, Rect{392, 100, 8, 600}};
    StackScrollZone plain{StackID{}, hostDisplay, Rect{500, 100, 300, 600}, {Rect{520, 120, 20, 20}}, std::nullopt};
    program.now([&](AppDelegate& delegate) { delegate.windowManager->stackBackdrops().onZonesChanged({barred, plain}); });
    program.onLaneNow([&] {
        EXPECT_EQ(program.delegate->chordDrag->engine->stackTracks.get(), std::vector<Rect>{Rect(392, 100, 8, 600)});
        EXPECT_EQ(program.delegate->chordScroll->engine->stackZones.get(), (std::vector<StackScrollZone>{barred, plain}));
        return true;
    });
}

TEST(ChordDragWiring, HostingUnavailableCancelsADragInProgress) {
    // macOS 26: never available; a controller that had it loses it and cancels.
    {
        ChordDragProgram program(26);
        program.now([](AppDelegate& delegate) { delegate.chordDrag->hostingAvailable = true; });
        const std::size_t mark = program.stepTexts().size();
        program.now([](AppDelegate& delegate) { delegate.wireChordDrag(); });
        EXPECT_FALSE(program.delegate->chordDrag->hostingAvailable);
        EXPECT_TRUE(ChordDragProgram::has(program.stepsSince(mark), "ChordDragController.cancelDrag"));
    }
    // macOS 27: available once wired; a hosting failure later takes it away.
    ChordDragProgram program;
    program.now([](AppDelegate& delegate) { delegate.wireChordDrag(); });
    EXPECT_TRUE(program.delegate->chordDrag->hostingAvailable);
    std::size_t mark = program.stepTexts().size();
    program.now([](AppDelegate& delegate) { delegate.windowManager->setTileHostFailed(true); });
    EXPECT_FALSE(program.delegate->chordDrag->hostingAvailable);
    auto steps = program.stepsSince(mark);
    EXPECT_TRUE(ChordDragProgram::has(steps, "ChordDragController.cancelDrag"));
    EXPECT_TRUE(ChordDragProgram::has(steps, "ChordDragController.publishState"));
    // An unchanged value does nothing.
    mark = program.stepTexts().size();
    program.now([](AppDelegate& delegate) { delegate.setChordDragHostingAvailable(false); });
    EXPECT_FALSE(ChordDragProgram::has(program.stepsSince(mark), "ChordDragController."));
}

TEST(ChordDragWiring, ZoomSuspendsTheDragAndClosesTheSwitcherWithoutFocusRestore) {
    ChordDragProgram program;
    program.now([&](AppDelegate& delegate) {
        delegate.wireChordDrag();
        program.switcher->visible = true;
        program.switcher->previousApp = program.host->workspace().frontmostApplication();
    });
    const auto activations = [&] {
        std::size_t count = 0;
        for (const auto& entry : program.world.journal().entries(program.host->pid()))
            count += entry.method == "workspace.activate";
        return count;
    };
    const std::size_t activated = activations();
    std::size_t mark = program.stepTexts().size();
    program.now([](AppDelegate& delegate) { delegate.windowManager->collaborators.onZoomChanged(true); });
    auto steps = program.stepsSince(mark);
    EXPECT_FALSE(program.switcher->visible);
    EXPECT_EQ(activations(), activated) << "no focus handed back";
    EXPECT_EQ(program.focusRestores, 0);
    EXPECT_TRUE(program.delegate->windowManager->quickJump().blockedUntilRelease());
    EXPECT_TRUE(program.delegate->chordDrag->suspended);
    EXPECT_TRUE(ChordDragProgram::has(steps, "ChordDragController.cancelDrag"));
    EXPECT_TRUE(ChordDragProgram::has(steps, "ChordDragController.publishState suspended"));

    // Closing while tiling is paused keeps it suspended; with tiling on it resumes.
    program.now([](AppDelegate& delegate) {
        delegate.windowManager->tileHosting.tilingPaused = true;
        delegate.windowManager->collaborators.onZoomChanged(false);
    });
    EXPECT_TRUE(program.delegate->chordDrag->suspended);
    mark = program.stepTexts().size();
    program.now([](AppDelegate& delegate) {
        delegate.windowManager->tileHosting.tilingPaused = false;
        delegate.windowManager->collaborators.onZoomChanged(false);
    });
    EXPECT_FALSE(program.delegate->chordDrag->suspended);
    steps = program.stepsSince(mark);

    // Once the delegate is gone the callbacks do nothing.
    program.onLaneNow([&] {
        auto onZoom = program.delegate->windowManager->collaborators.onZoomChanged;
        auto onBegin = program.delegate->chordDrag->onBegin;
        auto manager = program.delegate->windowManager;
        manager->collaborators = {};
        program.delegate.reset();
        onZoom(true);
        onBegin(ChordDragController::Kind::move, 1, {1, 1});
        return true;
    });
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// A user's chord drag, as the simulated Mac delivers it (the button pressed
// with the chord held, moved over eight frames, held, released): the tap's
// press reaches the manager, which lifts the pressed window for a move with
// drop zones on its strips, and the release ends the drag.
TEST(ChordDragWiring, AUsersChordDragLiftsThePressedWindowUntilTheRelease) {
    ChordDragProgram program;
    const auto [pressed, frame] = program.onLaneNow([&] {
        const auto [canvas, display] = program.delegate->windowManager->currentCanvases().front();
        const auto tiled = canvas->tiledWindows();
        return std::pair{tiled.front()->windowID, tiled.front()->lastManagedRect.value_or(Rect{})};
    });
    const Point from{frame.midX(), frame.midY()};
    // Command and Option, the default chord, as Carbon modifiers.
    program.world.drag(from, Point{from.x + 300, from.y}, 0x100 | 0x800, 1.0);
    program.world.advance(0.5);
    program.onLaneNow([&] {
        const auto& drag = program.delegate->windowManager->chordDrag();
        EXPECT_TRUE(drag.has_value());
        if (!drag) return true;
        EXPECT_EQ(drag->wid, pressed);
        EXPECT_EQ(drag->kind, ChordDragController::Kind::move);
        EXPECT_TRUE(drag->lifted);
        EXPECT_EQ(drag->zones, program.delegate->windowManager->currentCanvases().front().first->lanesEnabled);
        EXPECT_EQ(drag->zones, drag->arrangement.has_value());
        return true;
    });
    program.world.advance(1.5);
    program.onLaneNow([&] {
        EXPECT_FALSE(program.delegate->windowManager->chordDrag().has_value());
        return true;
    });
}

}  // namespace
}  // namespace kestrune
