/*
 * Opens and closes the zoom overview on a simulated strip and compares container transforms,
 * notes, log lines and focus before and after. Tests that need a running program build a
 * ZoomStrip, run closures on the window manager through now and move simulated time with advance.
 * Entry refuses with a note, opens at once, or files an activation request that opens the overview
 * later. An exit carries a reason string, and its options follow from that reason unless the
 * caller passes its own. A session is copied while the overview is open, because the layout it
 * holds is needed after the exit.
 */
#include "tests/Kestrune/ZoomOverview/ZoomStripFixture.hpp"

#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// The zoom overview opening and closing on a hosted strip of macOS 27: the
// refusals, the containers scaled by the frame loop and put back by the exit,
// clicks, the watchdog and the focus hand-back.

namespace kestrune {
namespace {

// The reason string alone selects the flags. In these rows a wait for key release comes only
// together with activation, and activation only together with resumed transitions: "toggle" sets
// all three, "watchdog" the first two, "settings" just the resume, "exit" none. Handoff follows
// from none of these reasons, so a caller who wants it sets the field itself.
TEST(ZoomExitOptions, EachCallerReasonAsksForItsOwnExit) {
    struct Row {
        const char* reason;
        bool activate, resume, wait;
    };
    for (const Row& row : {Row{"exit", false, false, false}, Row{"mission control", false, false, false},
                           Row{"overview", false, false, false}, Row{"command window.focus", true, true, false},
                           Row{"command nextSpace", true, true, false}, Row{"toggle", true, true, true},
                           Row{"utility jump", true, true, true}, Row{"auxiliary jump", true, true, true},
                           Row{"watchdog", true, true, false}, Row{"keyboard-focus", true, true, false},
                           Row{"settings", false, true, false}, Row{"space change", false, true, false},
                           Row{"membership", false, true, false}}) {
        const auto options = ZoomExitOptions::forReason(row.reason);
        EXPECT_EQ(options.activate, row.activate) << row.reason;
        EXPECT_EQ(options.resumeTransitions, row.resume) << row.reason;
        EXPECT_EQ(options.waitForKeyRelease, row.wait) << row.reason;
        EXPECT_FALSE(options.handoff) << row.reason;
    }
}

// Two static rules are checked on plain values, without a running program: how far a container
// shows from its presented place, and which scroll offset applies to a lane.
TEST(ZoomEntryRules, ContainerOffsetsAndLaneScrolls) {
    TileHost host;
    host.windowID = 7;
    host.native = {100, 200, 700, 600};
    host.presented = {400, 200, 700, 600};
    // Native minus translation is where the window shows: (400, 200) is its presented place.
    struct Row {
        AffineTransform transform;
        Point offset;
    };
    // Worked for x, with native 100 and presented 400: a translation of -300 shows the window at
    // 100 + 300 = 400, so the offset is 0. With -299.7 it shows at 399.7, and that 0.3 pt
    // difference counts as none. With -320 it shows at 420, an offset of 20. The last row has the
    // same -320 but a scale of 0.5, and a scaled transform reports no offset at all.
    for (const Row& row : {Row{AffineTransform::translation(-300, 0), {0, 0}},
                           Row{AffineTransform::translation(-299.7, 0.3), {0, 0}},
                           Row{AffineTransform::translation(-320, 0), {20, 0}},
                           Row{AffineTransform{0.5, 0, 0, 0.5, -320, 0}, {0, 0}}}) {
        // Hosts and transforms are parallel arrays: the offset at an index belongs to the host at
        // the same index.
        const TileHost hosts[] = {host};
        const AffineTransform transforms[] = {row.transform};
        const auto offsets = ZoomOverviewDriver::containerOffsets(hosts, transforms);
        ASSERT_EQ(offsets.size(), 1u);
        EXPECT_EQ(offsets[0], row.offset) << row.transform.tx;
        // A window counts as displaced exactly when its offset is not zero, so of these rows only
        // the 20 pt one yields a window.
        EXPECT_EQ(ZoomOverviewDriver::displacedWindows(hosts, offsets).size(), row.offset == Point{} ? 0u : 1u);
    }

    Canvas canvas(SpaceKey{hostDisplay, 1});
    canvas.storedScrollOffset = 55;
    const LaneID second("second");
    EXPECT_EQ(ZoomOverviewDriver::laneScroll(second, canvas), 55) << "lanes off: the strip's offset";
    canvas.lanesEnabled = true;
    canvas.laneOrder = {LaneID::defaultLane()};
    canvas.laneScroll = {{LaneID::defaultLane(), 30}, {second, 90}};
    // The second lane has a stored scroll of 90, but with a single lane in the order that entry is
    // passed over and the default lane's 30 is used, whichever lane is asked for.
    EXPECT_EQ(ZoomOverviewDriver::laneScroll(second, canvas), 30) << "one lane: the active lane's";
    canvas.laneOrder = {LaneID::defaultLane(), second};
    EXPECT_EQ(ZoomOverviewDriver::laneScroll(second, canvas), 90);
    // With two lanes in the order each lane answers for itself, and a lane without a stored scroll
    // gets 0 and not the strip's 55.
    EXPECT_EQ(ZoomOverviewDriver::laneScroll(LaneID("gone"), canvas), 0);
}

// Each row puts one obstacle in the way of an otherwise ready strip, so the note names that
// obstacle and not an earlier one. A refusal must have no side effects: no overlay Space, no moved
// container, no change to the focused window's host.
TEST(ZoomEntry, EachRefusalLeavesEverythingAsItWas) {
    struct Row {
        const char* note;
        std::function<void(WindowManager&)> arrange;
    };
    const Row rows[] = {
        {"zoom keyboard release pending",
         [](WindowManager& wm) { wm.zoomOverview.activation.zoomKeyReleaseFinish = [](bool, bool) {}; }},
        {"zoom needs container hosting (macOS 27)", [](WindowManager& wm) { wm.tileHosting.tilingPaused = true; }},
        {"zoom needs container hosting (macOS 27)", [](WindowManager& wm) { wm.tileHosting.tileHostFailed = true; }},
        {"a Desktop transition or Mission Control is in progress",
         [](WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; }},
        {"no tiled windows",
         [](WindowManager& wm) {
             for (auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows) window->minimized = true;
         }},
        {"1 of 4 window(s) not in a container yet",
         [](WindowManager& wm) { wm.model.tileHosts.at(13).admitted = false; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // A new strip for each row keeps one row's obstacle from leaking into the next.
        ZoomStrip program;
        program.now([&](WindowManager& wm) {
            row.arrange(wm);
            return true;
        });
        // The snapshots are taken after the arrangement, so a change made by arranging is not
        // mistaken for one made by the refused entry.
        const auto before = program.transforms();
        const auto copy = program.host(11);
        EXPECT_FALSE(program.enter());
        EXPECT_EQ(program.note(), row.note);
        EXPECT_FALSE(program.open());
        EXPECT_EQ(program.transforms(), before);
        EXPECT_FALSE(program.overlaySpaceExists());
        EXPECT_EQ(program.host(11), copy) << "the focused window's desktop copy is kept";
    }
}

// The argument of enter separates the two callers: false is the gesture, which is turned away when
// zooming out would show nothing more, and true is the toggle, which opens even at scale 1.
TEST(ZoomEntry, AGestureOverAFittingBoardIsRefusedWithoutTouchingTheDesktopCopyWhileTheToggleOpensIt) {
    ZoomStrip program;
    // One window shown small enough that the board fits at scale 1.
    program.now([](WindowManager& wm) {
        // Only the canvas is cut down to its first window, number 11, whose presented rectangle is
        // then replaced. The size of the board follows from the presented rectangles, not the
        // native ones.
        wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows.resize(1);
        wm.model.tileHosts.at(11).presented = {300, 200, 500, 400};
        return true;
    });
    const auto copied = program.host(11);
    // Without this precondition the comparison after the refusal could hold trivially, with no
    // desktop copy there to lose.
    ASSERT_TRUE(copied && copied->desktopCopy) << "the focused window holds its desktop copy";
    EXPECT_FALSE(program.enter(false));
    EXPECT_EQ(program.note(), "the whole board already fits the display");
    EXPECT_EQ(program.host(11), copied) << "neither revoked nor hidden";
    // The toggle follows on the same strip, which also shows that the refused gesture left nothing
    // pending that would block an entry.
    EXPECT_TRUE(program.enter(true));
    EXPECT_TRUE(program.open());
}

// While the application with pid 501 is frontmost, an entry does not open the overview. It files a
// request, answers true and leaves the note "opening overview"; the overview opens when the
// program's own activation arrives.
TEST(ZoomEntry, WhileAnotherApplicationIsActiveOneRequestIsFiledAndItsActivationOpensTheOverview) {
    ZoomStrip program;
    ASSERT_TRUE(program.now([](WindowManager& wm) {
        Workspace& workspace = wm.context().host().workspace();
        return workspace.activate(501, 0) && workspace.frontmostApplication()->pid == 501;
    }));
    // The activation's notification comes on the main queue: both entries run before it.
    const auto filed = program.now([](WindowManager& wm) {
        const auto& act = wm.zoomOverview.activation;
        const bool first = wm.enterZoom(true);
        const auto note = wm.notes.lastActionNote;
        // The two fallbacks differ, -1 here and -2 below, so a request missing both times cannot
        // pass as the same generation. Equal values prove that the second entry joined the first
        // request instead of replacing it.
        const int generation = act.pendingZoomActivation ? act.pendingZoomActivation->generation : -1;
        const bool second = wm.enterZoom(true);
        const int after = act.pendingZoomActivation ? act.pendingZoomActivation->generation : -2;
        return first && second && note == "opening overview" && wm.notes.lastActionNote == "opening overview" &&
               generation == after && !wm.zoom;
    });
    EXPECT_TRUE(filed) << "one request, both entries answered true";
    // Advancing lets the activation's notification be delivered; until then the request stays
    // filed and no session exists.
    program.advance(0.05);
    EXPECT_TRUE(program.open()) << "the program became active and the overview opened";
    EXPECT_TRUE(program.logged("zoom: enter scale="));
}

// Follows a whole round trip: entry scales the four containers, opens the overlay Space and
// suspends Desktop transitions and the border, and the second toggle undoes all of it from the
// saved state.
TEST(ZoomOverview, TheToggleScalesEveryContainerAndTheSecondPutsEachBackExactly) {
    ZoomStrip program;
    const auto before = program.transforms();
    ASSERT_TRUE(program.enter());
    const ZoomSession session = program.session();
    const double scale = session.layout.scale;
    EXPECT_LT(scale, 1);
    EXPECT_EQ(session.saved.size(), 4u);
    EXPECT_EQ(session.ids, (std::set<std::uint32_t>{11, 12, 13, 14}));
    for (const auto& item : session.layout.items) {
        const auto& saved = session.saved.at(item.id);
        // The container is found through the Space saved in the session, because transforms belong
        // to containers and not to windows.
        const auto t = program.world.state().containers.at(saved.space).transform;
        // The container transform holds the inverse of what is seen, so a smaller picture has a
        // factor above 1. With a scale of 0.5, a native x of 100 and a frame starting at 300, a is
        // 2 and tx is (100 - 300) / 0.5 = -400.
        EXPECT_DOUBLE_EQ(t.a, 1 / scale) << item.id;
        EXPECT_DOUBLE_EQ(t.d, 1 / scale) << item.id;
        EXPECT_DOUBLE_EQ(t.tx, (saved.native.x - item.frame.minX()) / scale) << item.id;
        EXPECT_DOUBLE_EQ(t.ty, (saved.native.y - item.frame.minY()) / scale) << item.id;
    }
    EXPECT_TRUE(program.overlaySpaceExists());
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        return wm.desktopTransition().suspended && wm.collaborators.border->suspended &&
               wm.zoomOverview.zoomGeneration == 1;
    }));
    char expected[64];
    // The expected note is formatted from the session's own scale, so the test does not depend on
    // which scale the layout arrives at.
    std::snprintf(expected, sizeof expected, "scale %.3f, 4 windows, 1 lanes", scale);
    EXPECT_EQ(program.note(), expected);
    EXPECT_EQ(program.logLines("zoom: item wid=").size(), 4u);

    program.now([](WindowManager& wm) {
        wm.exitZoom("toggle");
        return true;
    });
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        return !wm.desktopTransition().suspended && !wm.collaborators.border->suspended;
    }));
    program.resuspend();
    EXPECT_FALSE(program.open());
    EXPECT_EQ(program.transforms(), before);
    EXPECT_TRUE(program.logged("zoom: exit reason=toggle restored=4 mismatched=0 released=0 skipped=0 rehidden=0"));
}

// Two separate mechanisms run on simulated time here: the ticker stops by itself when nothing
// moves, and the watchdog closes an overview that has seen no activity for long enough.
TEST(ZoomOverview, TheFrameLoopPausesWhenIdleAndTheWatchdogEndsAForgottenOverview) {
    ZoomStrip program;
    ASSERT_TRUE(program.enter());
    program.advance(0.2);
    EXPECT_TRUE(program.now([](WindowManager& wm) { return !wm.zoom->ticker->isRunning() && !wm.zoom->lastTick; }))
        << "three idle ticks pause the ticker";
    program.advance(89);
    program.now([](WindowManager& wm) {
        // Activity is a moment on the process uptime clock, so it is set from the same clock. The
        // dereference also relies on the overview still being open 89.2 s after it opened.
        wm.zoom->lastActivity = wm.context().host().processInfo().uptime();
        return true;
    });
    // By now the overview has been open for about 120 s, but only 31 s have passed since the last
    // activity, so it stays. The 90 s that follow bring the idle time to 121 s, and the watchdog
    // exits.
    program.advance(31);
    EXPECT_TRUE(program.open()) << "activity pushed the watchdog back";
    program.advance(90);
    EXPECT_FALSE(program.open());
    EXPECT_TRUE(program.logged("zoom: exit reason=watchdog"));
}

// A click on a window ends in a hand-off exit: the containers lose their scale, and focus goes to
// the clicked window instead of the one focused before.
TEST(ZoomOverview, AClickOnAWindowFliesToItAndLeavesFocusingItUnscaledWhereItWasShown) {
    ZoomStrip program;
    ASSERT_TRUE(program.enter());
    const ZoomSession session = program.session();
    const auto& item = session.layout.items.at(1);
    // The extra 0.7 gives the point a fraction, while the log line prints whole numbers cut off
    // and not rounded: an x of 500.7 is logged as 500. The expected text below uses the same cast.
    const Point at{item.drawn.midX() + 0.7, item.drawn.midY()};
    program.now([&](WindowManager& wm) {
        wm.zoomClick(at);
        return true;
    });
    EXPECT_TRUE(program.logged("zoom: click point=" + std::to_string(static_cast<int>(at.x)) + "," +
                               std::to_string(static_cast<int>(at.y)) + " hit=" + std::to_string(item.id)));
    // The click only starts the flight. One simulated second covers the flight and the exit at its
    // end.
    program.advance(1.0);
    ASSERT_FALSE(program.open());
    const auto exits = program.logLines("zoom: exit reason=click restored=4");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NE(exits[0].find("focus=" + std::to_string(item.id) + " handoff=1"), std::string::npos) << exits[0];
    // Only the scale is compared, because a hand-off leaves the windows where the overview showed
    // them and the translations therefore differ from those before the entry.
    for (const auto& [window, t] : program.transforms()) EXPECT_EQ(t.a, 1) << window;
    // Focus went to the editor: the next toggle asks for the program's activation and opens once it comes.
    program.resuspend();
    EXPECT_TRUE(program.enter());
    program.advance(0.1);
    EXPECT_TRUE(program.open());
}

TEST(ZoomExit, AHandOffLeavesEachWindowUnscaledWhereTheLastFrameShowedIt) {
    ZoomStrip program;
    ASSERT_TRUE(program.enter());
    const ZoomSession session = program.session();
    // The options are built by hand because no reason asks for a hand-off. Passing them also means
    // the unfamiliar reason "test" serves only as the text in the log.
    ZoomExitOptions options;
    options.handoff = true;
    program.now([&](WindowManager& wm) {
        wm.exitZoom("test", options);
        return true;
    });
    const auto transforms = program.transforms();
    for (const auto& item : session.layout.items) {
        SCOPED_TRACE(item.id);
        const auto& saved = session.saved.at(item.id);
        const auto tile = program.host(item.id);
        ASSERT_TRUE(tile);
        // The same formula as in the open overview with the scale taken as 1. A native x of 100
        // and a frame starting at 300 give a translation of -200, which shows the window at 100 +
        // 200 = 300, its place in the last frame.
        EXPECT_EQ(transforms.at(item.id),
                  AffineTransform::translation(saved.native.x - item.frame.minX(), saved.native.y - item.frame.minY()));
        // The presented rectangle mixes two sources: the origin comes from the overview's frame,
        // the size from the native window, since the window is no longer scaled down.
        EXPECT_EQ(tile->presented, (Rect{item.frame.origin, tile->native.size}));
    }
    EXPECT_TRUE(program.logged("zoom: exit reason=test restored=4 mismatched=0"));
}

// A click that hits no window also flies first and exits afterwards, under its own reason
// "click-empty". The logged point is cut to whole numbers, 412.9 to 412 and 999.5 to 999.
TEST(ZoomOverview, AClickOnEmptyBoardFliesHomeAndRestoresEveryContainer) {
    ZoomStrip program;
    const auto before = program.transforms();
    ASSERT_TRUE(program.enter());
    program.now([](WindowManager& wm) {
        wm.zoomClick({412.9, 999.5});
        return true;
    });
    EXPECT_TRUE(program.logged("zoom: click point=412,999 hit=none"));
    program.advance(1.0);
    ASSERT_FALSE(program.open());
    EXPECT_TRUE(program.logged("zoom: exit reason=click-empty"));
    for (const auto& [window, t] : program.transforms()) EXPECT_EQ(t.a, 1) << window;
}

TEST(ZoomExit, AWaitingCompletionRunsOnceAndAMembershipChangeEndsTheOverview) {
    ZoomStrip program;
    int runs = 0;
    // Starts as true so that the false checked below can only come from the callback.
    bool releasedArg = true;
    program.now([&](WindowManager& wm) {
        // This exit runs with neither an overview nor a waiting callback and must do nothing. Of
        // the two exits after the callback is set, the first runs it with released false and the
        // second finds the slot empty.
        wm.exitZoom("settings");
        wm.zoomOverview.activation.zoomKeyReleaseFinish = [&](bool released, bool) {
            ++runs;
            releasedArg = released;
            // Clearing the slot is the last statement because it can destroy the closure together
            // with its captured references.
            wm.zoomOverview.activation.zoomKeyReleaseFinish = nullptr;
        };
        wm.exitZoom("settings");
        wm.exitZoom("settings");
        return true;
    });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(releasedArg);
    EXPECT_FALSE(program.logged("zoom: exit")) << "no overview was open";

    ASSERT_TRUE(program.enter());
    // Minimising a window only changes the model. The overview ends when the strip is next applied
    // and its set of windows no longer matches the one it opened with.
    program.now([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows.at(2)->minimized = true;
        return true;
    });
    program.apply(false);
    EXPECT_FALSE(program.open());
    EXPECT_TRUE(program.logged("zoom: exit reason=membership"));
}

// The window focused when the overview opened is minimised meanwhile: its
// application shows a sibling when focus is handed back, and the strip's
// focus follows that sibling instead of waiting for the minimised window.
TEST(ZoomExit, APreviousWindowMinimisedMeanwhileLeavesTheStripOnTheSiblingItsApplicationFocuses) {
    ZoomStrip program;
    ASSERT_TRUE(program.now([](WindowManager& wm) { return wm.context().host().workspace().activate(501, 0); }));
    // The editor focuses its second window: the strip's neighbour of it is
    // not the window the editor falls back to.
    for (WindowNumber window : {14, 12}) {
        // The order matters: 14 is focused first and 12 last, so 12 is the window the overview
        // opens over and 14 the one the editor used before it.
        program.world.setMainWindow(501, window);
        program.world.setFocusedWindow(501, window);
        program.now([](WindowManager& wm) { return wm.handleFocusChanged(false) != nullptr; });
        program.advance(0.5);
    }
    const auto previous = program.world.keyWindow();
    ASSERT_EQ(previous, std::optional<WindowNumber>(12));
    ASSERT_TRUE(program.enter());
    // The editor is active, so the entry only files a request; the short advance lets the
    // activation arrive and the overview open.
    program.advance(0.05);
    ASSERT_TRUE(program.open());
    ASSERT_EQ(program.session().previousWindowID, previous);

    program.world.setMinimized(*previous, true);
    program.now([](WindowManager& wm) {
        wm.refresh(false, false, std::nullopt);
        return true;
    });
    ASSERT_FALSE(program.open());
    ASSERT_TRUE(program.logged("zoom: exit reason=membership"));
    program.resuspend();
    // The hand-back's activation, then the editor's focus report.
    program.advance(0.05);
    program.now([](WindowManager& wm) { return wm.handleFocusChanged(false) != nullptr; });
    const auto key = program.world.keyWindow();
    ASSERT_TRUE(key);
    // The test does not say which sibling is chosen. It asks only that the key window has left the
    // minimised one and, below, that the strip's focus agrees with it.
    EXPECT_NE(key, previous);
    const auto focused = program.now([](WindowManager& wm) {
        const auto window = wm.model.canvases.at(SpaceKey{hostDisplay, 1})->focusedWindow();
        return window ? std::optional(window->windowID) : std::nullopt;
    });
    EXPECT_EQ(focused, key) << "the strip's focus is the window the editor shows focused";
}

// Focus handed back lands on the window the overview opened over; a while
// later, with no key or click between, the editor focuses another of its
// windows (a window restored, one it brings up itself). That focus is the
// editor's, not the hand-back's: the strip follows it.
TEST(ZoomExit, AFocusChangeAfterTheHandBackHasLandedIsFollowed) {
    ZoomStrip program;
    ASSERT_TRUE(program.now([](WindowManager& wm) { return wm.context().host().workspace().activate(501, 0); }));
    program.world.setMainWindow(501, 12);
    program.world.setFocusedWindow(501, 12);
    program.now([](WindowManager& wm) { return wm.handleFocusChanged(false) != nullptr; });
    program.advance(0.5);
    ASSERT_TRUE(program.enter());
    program.advance(0.05);
    ASSERT_TRUE(program.open());
    program.now([](WindowManager& wm) {
        // This reason activates without waiting for a key release, so the overview is already
        // closed when the call returns and can be checked without advancing time.
        wm.exitZoom("command window.focus");
        return true;
    });
    ASSERT_FALSE(program.open());
    program.resuspend();
    program.advance(0.05);
    program.now([](WindowManager& wm) { return wm.handleFocusChanged(false) != nullptr; });
    // Reads the focus from the strip's model, to be compared with the key window of the simulated
    // world. Both must say 12 before the editor's own change, or the later 14 would prove nothing.
    const auto focused = [&] {
        return program.now([](WindowManager& wm) {
            const auto window = wm.model.canvases.at(SpaceKey{hostDisplay, 1})->focusedWindow();
            return window ? std::optional(window->windowID) : std::nullopt;
        });
    };
    ASSERT_EQ(program.world.keyWindow(), std::optional<WindowNumber>(12)) << "the hand-back landed";
    ASSERT_EQ(focused(), std::optional<WindowNumber>(12));

    // The pause puts the editor's change clearly after the landing, so it cannot be taken for a
    // late part of the hand-back.
    program.advance(0.5);
    ASSERT_TRUE(program.world.stealFocus(501, 14));
    program.now([](WindowManager& wm) { return wm.handleFocusChanged(false) != nullptr; });
    ASSERT_EQ(program.world.keyWindow(), std::optional<WindowNumber>(14));
    EXPECT_EQ(focused(), std::optional<WindowNumber>(14));
}

}  // namespace
}  // namespace kestrune
