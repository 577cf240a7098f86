#include "tests/Kestrune/Navigation/NavigationFixture.hpp"
#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"
#include "tests/Kestrune/ZoomOverview/ZoomStripFixture.hpp"

#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

// Focus reports: echoes of the program's own raises are taken in without
// touching a window, reports to hold back are dropped with their line, and
// focus the user moved is followed onto its strip.

namespace kestrune {
namespace {

const SpaceKey desktopA{displayA, 1};

class ReportProgram : public NavigationProgram {
public:
    ReportProgram() {
        // Past the echo of the focus the start-up followed.
        world.advance(1);
        run([](WindowManager& wm) {
            wm.context().configStore().set("border.enabled", JSONValue(true));
            wm.collaborators.border = std::make_shared<BorderController>(wm.context());
            return true;
        });
    }
    /// The editor frontmost with `window` focused, as the system reports it.
    void systemFocus(WindowNumber window) {
        world.state().frontmost = 501;
        world.app(501)->focusedWindow = window;
    }
    /// The id of the record the report made the canvas focus; 0 for none.
    WindowNumber report() {
        return run([](WindowManager& wm) {
            const auto record = wm.handleFocusChanged(true);
            return record ? record->windowID : 0;
        });
    }
    std::size_t linesWith(std::string_view text) const {
        std::size_t count = 0;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }
    std::size_t writes(std::size_t first) const {
        return count("ax.setAttribute", first) + count("ax.performAction", first);
    }
    double offset() { return canvasOf(displayA)->scrollOffset(); }
};

TEST(FocusChanged, AnEchoOfTheProgramsRaiseRunsNoReconcileAndWritesNothing) {
    ReportProgram program;
    // The raiser brought the window into view before raising it.
    program.run([](WindowManager& wm) {
        auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
        const std::int64_t focused = canvas->focusedIndex;
        const auto tiled = canvas->tiledWindows();
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == 12) canvas->focusedIndex = static_cast<std::int64_t>(i);
        const auto current = currentLayoutConfiguration(wm.settings());
        const auto lane = activeLaneDisplay(*canvas, info, current);
        canvas->setScrollOffset(StripLayout::focusOffset(lane.strip, lane.display, current));
        canvas->focusedIndex = focused;
        wm.applyLayout(*canvas, info, DisplayInfo::all(wm.context().displayModel()), false, true, std::nullopt);
        return true;
    });
    program.world.advance(1);
    program.run([](WindowManager& wm) {
        wm.noteFocusIntent(12, 501, true);
        return true;
    });
    program.systemFocus(12);
    const double offset = program.offset();
    const std::size_t reconciles = program.linesWith("reconcile: ");
    const std::size_t first = program.journalSize();

    EXPECT_EQ(program.report(), 12u);

    EXPECT_EQ(program.writes(first), 0u) << "no Accessibility write";
    EXPECT_EQ(program.linesWith("reconcile: "), reconciles) << "no reconcile pass";
    EXPECT_EQ(program.focusedID(displayA), 12u);
    EXPECT_EQ(program.offset(), offset) << "an echo does not scroll";
    EXPECT_FALSE(program.logged("external focus → center wid=12"));
    program.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.focus.focusRaiseIntent && wm.focus.focusRaiseIntent->targetObserved);
        EXPECT_EQ(wm.focus.lastObservedSystemFocus, (std::optional(FocusWindowIdentity{12, 501})));
        return true;
    });
}

// A window raised while it was out of the strip (minimised, its application
// taking it out of the Dock only later) comes back parked; the echo of that
// raise focuses it, and a focused window is brought into view.
TEST(FocusChanged, AnEchoOfAParkedWindowBringsItIntoView) {
    ReportProgram program;
    program.run([](WindowManager& wm) {
        for (const auto& window : wm.allManagedWindows())
            if (window->windowID == 12) window->parked = true;
        wm.noteFocusIntent(12, 501, true);
        return true;
    });
    program.systemFocus(12);

    EXPECT_EQ(program.report(), 12u);

    EXPECT_EQ(program.focusedID(displayA), 12u);
    program.run([](WindowManager& wm) {
        EXPECT_TRUE(wm.layoutViolations().empty()) << "the focused window is not parked";
        return true;
    });
    EXPECT_EQ(program.offset(), program.focusOffset(displayA));
    EXPECT_FALSE(program.logged("external focus → center wid=12")) << "still taken as the echo";
}

/// Splits the host display's strip into "top" (11 to 13, 11 focused) and
/// "bottom" (14) and lays it out, the top strip in view.
bool layOutTopAndBottomStrips(WindowManager& wm) {
    auto [canvas, info] = *wm.currentCanvas(hostDisplay);
    canvas->lanesEnabled = true;
    canvas->laneOrder = {LaneID("top"), LaneID("bottom")};
    canvas->laneOf = {{11, LaneID("top")}, {12, LaneID("top")}, {13, LaneID("top")}, {14, LaneID("bottom")}};
    canvas->laneSelected = {{LaneID("top"), 11}, {LaneID("bottom"), 14}};
    canvas->normalizeArrangement();
    const auto tiled = canvas->tiledWindows();
    for (std::size_t i = 0; i < tiled.size(); ++i)
        if (tiled[i]->windowID == 11) canvas->focusedIndex = static_cast<std::int64_t>(i);
    wm.applyLayout(*canvas, info, DisplayInfo::all(wm.context().displayModel()), false, true, std::nullopt);
    return wm.layoutViolations().empty();
}

// A hosted window of a strip below the one in view (a float made a tile in
// the strip it had left, say) is raised: hosted, it is never parked, and the
// echo that focuses it scrolls its strip into view as well.
TEST(FocusChanged, AnEchoOfAHostedWindowInAStripOutOfViewScrollsThatStripIn) {
    HostedStripProgram program;
    program.refresh();
    EXPECT_TRUE(program.run(layOutTopAndBottomStrips));
    program.world.state().frontmost = 501;
    program.world.app(501)->focusedWindow = 14;

    const auto focused = program.now([](WindowManager& wm) {
        wm.noteFocusIntent(14, 501, true);
        const auto record = wm.handleFocusChanged(true);
        return record ? record->windowID : 0;
    });

    EXPECT_EQ(focused, 14u);
    program.run([](WindowManager& wm) {
        const auto violations = wm.layoutViolations();
        EXPECT_TRUE(violations.empty()) << "the focused window's strip is in view";
        return true;
    });
    EXPECT_FALSE(program.logged("external focus → center wid=14")) << "still taken as the echo";
}

// With the zoom overview open the layout waits for its exit, so a focus
// followed into a strip out of view must bring that strip in by itself, as
// it brings the window in along its strip: an echo of a raise and focus the
// user moved alike.
TEST(FocusChanged, AStripOutOfViewIsScrolledInWhileTheLayoutWaitsForTheZoomOverview) {
    for (const bool echo : {true, false}) {
        SCOPED_TRACE(echo ? "echo" : "external");
        ZoomStrip program;
        program.run(layOutTopAndBottomStrips);
        ASSERT_TRUE(program.enter());
        program.advance(0.05);
        ASSERT_TRUE(program.open());
        program.world.state().frontmost = 501;
        program.world.app(501)->focusedWindow = 14;

        const auto focused = program.now([&](WindowManager& wm) {
            if (echo) wm.noteFocusIntent(14, 501, true);
            const auto record = wm.handleFocusChanged(false);
            return record ? record->windowID : 0;
        });

        EXPECT_EQ(focused, 14u);
        ASSERT_TRUE(program.open()) << "the overview stays open";
        program.now([](WindowManager& wm) {
            const auto violations = wm.layoutViolations();
            EXPECT_TRUE(violations.empty()) << "the focused window's strip is in view, not "
                                            << toString(violations.front().kind);
            return true;
        });
    }
}

// Focus the user moved brings its window into view; the same report again
// re-affirms it without scrolling, waking or carrying the pointer.
TEST(FocusChanged, ExternalFocusCentresItsWindowAndARepeatOnlyReaffirms) {
    ReportProgram program;
    program.systemFocus(12);
    EXPECT_EQ(program.report(), 12u);
    EXPECT_TRUE(program.logged("external focus → center wid=12 on AAAAAAAA: 'todo.md'"));
    EXPECT_TRUE(program.logged("external focus offset: have=")) << program.lastLine("external focus offset");
    EXPECT_EQ(program.focusedID(displayA), 12u);
    EXPECT_EQ(program.offset(), program.focusOffset(displayA));
    const Point pointer = program.world.state().pointer;
    EXPECT_TRUE(program.world.window(12).window->frame.contains(pointer)) << "the pointer followed the focus";
    program.run([](WindowManager& wm) {
        EXPECT_EQ(wm.flowAnchorID(), std::optional<WindowNumber>(12));
        EXPECT_EQ(wm.model.activeDesktopKey, std::optional(desktopA));
        EXPECT_EQ(wm.focus.raiseEcho->windowID, 12u) << "a recorded focus stamps a short echo";
        return true;
    });

    program.world.advance(1);
    const std::size_t first = program.journalSize();
    EXPECT_EQ(program.report(), 12u);
    EXPECT_TRUE(program.logged("external focus re-affirms held wid=12 — no wake, no cursor carry"));
    EXPECT_TRUE(program.logged("external focus offset: have=") &&
                program.lastLine("external focus offset").find("solo=0 parked=0") != std::string::npos);
    EXPECT_EQ(program.writes(first), 0u) << "in view already: nothing is laid out";
    EXPECT_EQ(program.count("graphics.warpCursor", first), 0u) << "no cursor carry";
}

// Each report to hold back is dropped with its line and followed nowhere.
TEST(FocusChanged, ReportsHeldBackAreDroppedWithTheirLine) {
    struct Case {
        const char* name;
        std::function<void(WindowManager&, double)> arrange;
        const char* line;
    };
    const auto intentFor12 = [](WindowManager& wm, double now, bool submitted) {
        FocusRaiseIntent intent;
        intent.windowID = 12;
        intent.pid = 501;
        intent.generation = ++wm.focus.focusPinGeneration;
        intent.raisedAt = now;
        intent.outgoingFocus = FocusWindowIdentity{11, 501};
        intent.outgoingPID = 501;
        intent.submitted = submitted;
        wm.focus.focusRaiseIntent = intent;
    };
    const Case cases[] = {
        {"the outgoing application while the raise runs",
         [&](WindowManager& wm, double now) {
             intentFor12(wm, now, true);
             wm.focus.raiseEcho = FocusEchoStamp{12, 501, std::numeric_limits<double>::max()};
         },
         "focus report held at outgoing app wid=11 while raising 12"},
        {"an echo of a replaced raise",
         [&](WindowManager& wm, double now) {
             intentFor12(wm, now, false);
             wm.focus.raiseEcho.reset();
             wm.focus.supersededFocusEchoes = {SupersededFocusEcho{FocusEchoStamp{11, 501, now + 1}}};
         },
         "focus echo ignored: superseded wid=11 while raising 12"},
        {"a sibling of the raised window",
         [&](WindowManager& wm, double now) {
             intentFor12(wm, now, false);
             wm.focus.raiseEcho = FocusEchoStamp{12, 501, now + 0.35};
         },
         "focus echo ignored: sibling wid=11 while raising 12"},
        {"a navigation not yet carried out",
         [](WindowManager& wm, double now) {
             wm.focus.raiseEcho = FocusEchoStamp{11, 501, now + 0.35};
             wm.focus.navDirtyKey = desktopA;
             wm.setFlowAnchorID(12);
         },
         "focus echo ignored: superseded by pending navigation wid=11 target=12"},
        {"a pending arrival that will focus another window",
         [](WindowManager& wm, double now) {
             wm.desktops.pendingArrivalFocus = ArrivalFocus{displayA, 1, std::nullopt, now + 2, false, 12};
         },
         "focus report deferred to arrival pull wid=11 remembered=12"},
        {"a Strip layout recovery just restored",
         [](WindowManager& wm, double now) {
             wm.recovery.recoveryArrivalFocus[desktopA] = RecoveryState::ArrivalFocusNote{FocusWindowIdentity{11, 501}, now};
         },
         "focus report kept off recovered Strip wid=11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportProgram program;
        program.run([&](WindowManager& wm) {
            c.arrange(wm, wm.context().host().processInfo().uptime());
            return true;
        });
        program.systemFocus(11);
        EXPECT_EQ(program.report(), 0u);
        EXPECT_TRUE(program.logged(std::string("INFO  ") + c.line)) << c.line;
        EXPECT_EQ(program.linesWith("external focus → center"), 1u) << "only the start-up's";
    }
}

// An arrival past its deadline is abandoned and focuses nothing: a report
// held for it would never be followed, so it is followed now.
TEST(FocusChanged, AnArrivalPastItsDeadlineHoldsNoReport) {
    ReportProgram program;
    program.systemFocus(11);
    const WindowNumber followed = program.run([](WindowManager& wm) {
        const double now = wm.context().host().processInfo().uptime();
        wm.desktops.pendingArrivalFocus = ArrivalFocus{displayA, 1, std::nullopt, now - 0.5, false, 12};
        const auto record = wm.handleFocusChanged(true);
        return record ? record->windowID : 0;
    });
    EXPECT_EQ(followed, 11u);
    EXPECT_FALSE(program.logged("focus report deferred to arrival pull"));
    EXPECT_TRUE(program.logged("external focus → center wid=11 on AAAAAAAA: 'notes.md'"));
    EXPECT_EQ(program.focusedID(displayA), 11u);
}

// A click elsewhere after a raise was asked for: the user chose, the intent goes.
TEST(FocusChanged, AClickElsewhereClearsTheIntentAndIsFollowed) {
    ReportProgram program;
    const auto generation = program.run([](WindowManager& wm) {
        wm.noteFocusIntent(12, 501, true);
        return wm.focus.nativeSelectionGeneration;
    });
    program.world.advance(0.1);
    const Rect frame = program.world.window(11).window->frame;
    ASSERT_EQ(program.world.click(Point{frame.origin.x + 20, frame.origin.y + 20}), std::optional<WindowNumber>(11));

    EXPECT_EQ(program.report(), 11u);
    EXPECT_TRUE(program.logged("external focus → center wid=11 on AAAAAAAA: 'notes.md'"));
    program.run([&](WindowManager& wm) {
        EXPECT_EQ(wm.focus.nativeSelectionGeneration, generation + 1);
        EXPECT_FALSE(wm.currentFocusIntent()) << "the intent for 12 is gone";
        return true;
    });
}

// Tiling off, the overview held or a tab drag: not even the chrome hears of it.
TEST(FocusChanged, NothingHappensWhileTilingIsOffTheOverviewHeldOrATabDragHeld) {
    const std::function<void(WindowManager&, bool)> holds[] = {
        [](WindowManager& wm, bool on) { wm.tileHosting.tilingPaused = on; },
        [](WindowManager& wm, bool on) { wm.tileHosting.tileOverviewHeld = on; },
        [](WindowManager& wm, bool on) {
            if (on) wm.tileHosting.tabDrag = TabDragHold{501, {desktopA}};
            else wm.tileHosting.tabDrag.reset();
        },
    };
    for (const auto& hold : holds) {
        ReportProgram program;
        program.systemFocus(12);
        program.run([&](WindowManager& wm) {
            hold(wm, true);
            EXPECT_FALSE(wm.handleFocusChanged(true));
            hold(wm, false);
            EXPECT_FALSE(wm.collaborators.border->trackedWID) << "the ring was not placed";
            EXPECT_FALSE(wm.focus.lastFocusSyncRead) << "the previous read is taken all the same";
            return true;
        });
        EXPECT_EQ(program.focusedID(displayA), 11u);
    }
}

// No readable focus hides the ring; a floating window's focus is recorded
// without touching the strip, and the same report again re-affirms it.
TEST(FocusChanged, NoFocusHidesTheRingAndAFloatingWindowIsOnlyRecorded) {
    ReportProgram program;
    program.systemFocus(11);
    ASSERT_TRUE(program.run([](WindowManager& wm) {
        wm.collaborators.border->update(BorderController::reread);
        return wm.collaborators.border->isRingVisible(11);
    }));
    program.world.state().frontmost.reset();
    program.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.handleFocusChanged(true));
        EXPECT_FALSE(wm.collaborators.border->isRingVisible(11));
        return true;
    });

    program.run([](WindowManager& wm) {
        for (const auto& window : wm.model.canvases.at(desktopA)->windows)
            if (window->windowID == 12) window->setFloating(true);
        return true;
    });
    program.systemFocus(12);
    const double offset = program.offset();
    EXPECT_EQ(program.report(), 0u);
    EXPECT_EQ(program.offset(), offset);
    EXPECT_EQ(program.linesWith("external focus → center"), 1u) << "only the start-up's";
    program.run([](WindowManager& wm) {
        EXPECT_EQ(wm.flowAnchorID(), std::optional<WindowNumber>(12));
        for (const auto& window : wm.model.canvases.at(desktopA)->windows)
            if (window->windowID == 12) {
                EXPECT_TRUE(window->lastFloatFocus);
            }
        // Focus went to the float, parked almost off screen: no ring, and none left on 11.
        EXPECT_FALSE(wm.collaborators.border->trackedWID);
        return true;
    });
    // The same report again only re-affirms the float.
    EXPECT_EQ(program.report(), 0u);
    EXPECT_EQ(program.linesWith("external focus re-affirms held float wid=12 — no wake"), 1u);
}

}  // namespace
}  // namespace kestrune
