/*
 * Feeds pinch steps, jumps and activation events to the manager and reads back the session they
 * leave: target scale, motion, anchor and arrival. A step multiplies the scale by exp(delta) and
 * limits the result to the range from the fit scale to 1, where reaching 1 arranges an exit. The
 * activation tests work on requests marked with a generation, so that late answers to older ones
 * can be told apart. Session fields and activation state are changed directly where a situation
 * would be hard to reach by input, and the virtual clock decides when time-outs fall due.
 */
#include "tests/Kestrune/ZoomOverview/ZoomStripFixture.hpp"

#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"

#include <gtest/gtest.h>

#include <cmath>

// The zoom gesture that opens and zooms the overview, Quick Jump's jump
// inside it, and the activation round trip on the virtual clock: requests
// answered, superseded, timed out or waiting for a hand-off, and the echo of
// the program's own give-back.

namespace kestrune {
namespace {

using Arrival = ZoomSession::Arrival;

constexpr Point middle{800, 500};

struct GestureStrip : ZoomStrip {
    // The pointer starts where gestures default to, so the gesture point and the real pointer
    // agree unless a test says otherwise.
    GestureStrip() { world.moveMouse(middle); }
    bool gesture(double delta, Point at = middle) {
        return now([&](WindowManager& wm) { return wm.zoomGesture("pinch", std::nullopt, std::nullopt, delta, at); });
    }
    double fit() { return session().board.fitScale(); }
    template <class F>
    void edit(F f) {
        // Dereferences the session, so the overview must be open.
        now([&](WindowManager& wm) {
            f(*wm.zoom);
            return true;
        });
    }
    /// The editor frontmost, and the program's own activation refused from now on.
    void editorFrontAndActivationRefused() {
        // The editor is activated first and the activation given time to arrive. The fault matches
        // the program's own pid alone, so other applications can still be activated afterwards,
        // while a request to open the overview stays unanswered.
        ASSERT_TRUE(now([](WindowManager& wm) { return wm.context().host().workspace().activate(501, 0); }));
        advance(0.05);
        addFault(axFault("workspace.activate", {{"app", std::to_string(ProgramOnWorld::host->pid())}}, "error:1"));
    }
};

TEST(ZoomGesture, OnlyAZoomOutOverADisplayOpensTheOverviewAndRefusalsAreLogged) {
    GestureStrip program;
    EXPECT_FALSE(program.gesture(0.3)) << "zooming in opens nothing";
    EXPECT_FALSE(program.gesture(std::nan(""))) << "a delta that is not finite";
    EXPECT_FALSE(program.gesture(-0.3, {5000, 5000})) << "a point on no display";
    EXPECT_FALSE(program.open());

    program.now([](WindowManager& wm) {
        // Held for one gesture and then released; otherwise the accepted gesture further down
        // would be refused too.
        wm.tileHosting.tileOverviewHeld = true;
        return true;
    });
    EXPECT_FALSE(program.gesture(-0.3));
    EXPECT_TRUE(program.logged("zoom: gesture refused — a Desktop transition or Mission Control is in progress"));
    program.now([](WindowManager& wm) {
        wm.tileHosting.tileOverviewHeld = false;
        return true;
    });

    ASSERT_TRUE(program.gesture(-0.3));
    ASSERT_TRUE(program.open());
    const ZoomSession s = program.session();
    // exp(-0.3) is about 0.741, taken from a scale of 1. The fit scale replaces it if that is
    // larger.
    EXPECT_DOUBLE_EQ(s.targetScale, std::max(std::exp(-0.3), s.board.fitScale())) << "from the home camera, not fitted";
    EXPECT_EQ(s.motion, (ZoomSession::Motion::Value{ZoomSession::Motion::Anchored{middle}}));
    EXPECT_EQ(s.arrival, (Arrival::Value{Arrival::Stay{}}));
    // The clock hasn't been advanced since the gesture, so the smaller scale can come only from a
    // tick run within the call.
    EXPECT_LT(s.camera.scale, 1) << "a step from rest runs one tick at once";
    char line[96];
    // The expected line is formatted here because its target depends on the board's fit scale; log
    // and test both round it to three decimals.
    std::snprintf(line, sizeof line, "zoom: gesture log=-0.300 target=%.3f point=800,500 pinch", s.targetScale);
    EXPECT_TRUE(program.logged(line));
}

TEST(ZoomGesture, TheTargetStaysBetweenTheFitScaleAndOneAndReachingOneArrangesAFocusingExit) {
    GestureStrip program;
    ASSERT_TRUE(program.enter(false));
    // exp(-5) is about 0.007, far below the fit scale, so the lower limit applies. The step of +5
    // then multiplies by about 148 and meets the upper limit of 1.
    EXPECT_TRUE(program.gesture(-5));
    EXPECT_DOUBLE_EQ(program.session().targetScale, program.fit());
    EXPECT_TRUE(program.gesture(5));
    ZoomSession s = program.session();
    EXPECT_EQ(s.targetScale, 1);
    ASSERT_TRUE(s.anchor);
    // The exit will focus the window under the anchor, and it carries the pointer's position
    // along; a jump's exit carries none.
    EXPECT_EQ(s.arrival, (Arrival::Value{Arrival::Focus{"zoom-in", s.anchor->window, middle}}));
    EXPECT_TRUE(program.gesture(-0.01));
    EXPECT_EQ(program.session().arrival, (Arrival::Value{Arrival::Stay{}})) << "a step below 1 cancels the exit";

    // During a flight the base is where the camera is, not the old target.
    program.edit([](ZoomSession& z) {
        // Camera and old target are set apart so the two possible bases give different results:
        // 0.7 times exp(0.1) is about 0.774, while 0.3 would give about 0.332.
        z.camera.scale = 0.7;
        z.targetScale = 0.3;
        z.motion = ZoomSession::Motion::Toward{z.home};
    });
    EXPECT_TRUE(program.gesture(0.1));
    EXPECT_DOUBLE_EQ(program.session().targetScale, std::min(1.0, std::max(0.7 * std::exp(0.1), program.fit())));
    EXPECT_FALSE(program.gesture(-0.1, {2000, 500})) << "outside the session's display";
}

TEST(ZoomGesture, QuickStepsKeepTheirAnchorAndLaterOnesOnlyWhileItIsStillUnderThePointer) {
    GestureStrip program;
    ASSERT_TRUE(program.enter(false));
    ASSERT_TRUE(program.gesture(-0.1));
    // An anchor that drifted from under the pointer.
    ZoomOverview::Anchor drifted;
    // Shifting the offset by 300 makes the stored anchor differ from what a fresh look under the
    // pointer would find, so keeping it and taking it again can be told apart.
    program.edit([&](ZoomSession& z) {
        z.anchor->offset.x += 300;
        drifted = *z.anchor;
    });
    // 0.1 s is inside the 0.3 s in which steps count as one gesture, so even a drifted anchor is
    // kept. The pauses of one second below are outside it.
    program.advance(0.1);
    ASSERT_TRUE(program.gesture(-0.05));
    EXPECT_EQ(program.session().anchor, drifted) << "within 0.3 s";
    program.advance(1);
    // The camera followed the anchor; it drifts again once the camera is at rest.
    program.edit([&](ZoomSession& z) {
        z.anchor->offset.x += 300;
        drifted = *z.anchor;
    });
    ASSERT_TRUE(program.gesture(-0.05));
    EXPECT_NE(program.session().anchor, drifted) << "after a pause it is taken again under the pointer";
    program.advance(1);
    // Taken after the motion has ended, with no drift added, so the pause alone must not replace
    // the anchor.
    const auto settled = program.session().anchor;
    ASSERT_TRUE(program.gesture(0.02));
    EXPECT_EQ(program.session().anchor, settled) << "still under the pointer after the motion";
}

TEST(ZoomJump, FliesToTheWindowAndLeavesFocusingItButNotWhileAnExitIsArranged) {
    GestureStrip program;
    ASSERT_TRUE(program.enter());
    program.now([](WindowManager& wm) {
        // An id that isn't on the board must leave the session untouched, with no exit arranged.
        wm.jumpZoomToWindow(99);
        return true;
    });
    EXPECT_EQ(program.session().arrival, (Arrival::Value{Arrival::Stay{}})) << "not a window of the board";
    program.now([](WindowManager& wm) {
        wm.jumpZoomToWindow(13);
        return true;
    });
    ZoomSession s = program.session();
    EXPECT_EQ(s.selection, 13u);
    EXPECT_EQ(s.arrival, (Arrival::Value{Arrival::Focus{"jump", 13, std::nullopt}}));
    // get_if returns a pointer into s, so s has to be a local that outlives the checks on the
    // camera.
    const auto* toward = std::get_if<ZoomSession::Motion::Toward>(&s.motion);
    ASSERT_TRUE(toward);
    EXPECT_EQ(toward->camera.scale, 1);
    program.now([](WindowManager& wm) {
        // Window 12 would be a valid target at another time. Here the exit for 13 is already
        // arranged, and replacing it midway would focus a window the flight isn't heading for.
        wm.jumpZoomToWindow(12);
        return true;
    });
    EXPECT_EQ(program.session().selection, 13u) << "the arranged exit stands";
    // One second is enough for the flight to arrive, and arriving ends the session. Exactly one
    // exit line shows that the second jump left nothing behind.
    program.advance(1);
    EXPECT_FALSE(program.open());
    const auto exits = program.logLines("zoom: exit reason=jump");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NE(exits[0].find("focus=13"), std::string::npos) << exits[0];
}

TEST(ZoomActivation, AnUnansweredRequestEndsAfterTwoSecondsAndAnotherApplicationSupersedesOne) {
    GestureStrip program;
    program.editorFrontAndActivationRefused();
    ASSERT_TRUE(program.enter());
    EXPECT_EQ(program.note(), "opening overview");
    // Kept so that the test can later play the part of this request's late time-out.
    const int generation = program.now([](WindowManager& wm) {
        return wm.zoomOverview.activation.pendingZoomActivation->generation;
    });
    // 1.9 s and then 0.2 s put the checks on either side of the two-second limit.
    program.advance(1.9);
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.zoomOverview.activation.pendingZoomActivation.has_value(); }));
    program.advance(0.2);
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.zoomOverview.activation.pendingZoomActivation.has_value(); }));
    EXPECT_EQ(program.note(), "zoom activation unavailable");
    EXPECT_FALSE(program.open());

    // A late time-out or arrival of an older request does nothing.
    ASSERT_TRUE(program.enter());
    program.now([&](WindowManager& wm) {
        // The generation belongs to the request that already ended, so the newer one must stay
        // pending and its note unchanged.
        wm.zoomActivationTimedOut(generation);
        return true;
    });
    EXPECT_EQ(program.note(), "opening overview");

    // Another application activated meanwhile: the request is dropped and focus would go back there.
    sim::AppState notes;
    notes.pid = 600;
    notes.bundle = "com.example.notes";
    notes.name = "Notes";
    program.world.launch(notes);
    // The refusal covers the program's own pid, so this activation goes through and is reported as
    // another application coming to the front.
    program.now([](WindowManager& wm) { return wm.context().host().workspace().activate(600, 0); });
    program.advance(0.05);
    EXPECT_EQ(program.note(), "zoom activation superseded by another app");
    // Pid 0 stands for no restore target, so the comparison below also fails if none was set.
    const auto act = program.now([](WindowManager& wm) {
        const auto& a = wm.zoomOverview.activation;
        return std::pair(a.pendingZoomActivation.has_value(),
                         a.zoomRestoreTarget ? a.zoomRestoreTarget->app.pid : Pid{0});
    });
    EXPECT_EQ(act, std::pair(false, Pid{600}));
    // 2.5 s passes the limit of the dropped request. Had its time-out still counted, the note
    // would now read "zoom activation unavailable".
    program.advance(2.5);
    EXPECT_EQ(program.note(), "zoom activation superseded by another app") << "its time-out is stale";
}

TEST(ZoomActivation, ARequestWaitsForAHandOffInFlightAndIsReissuedWhenItsApplicationGoes) {
    GestureStrip program;
    // Record and activation share one lane call, so the hand-off is in place before the activation
    // can be reported.
    const auto handOffToEditor = [&] {
        program.now([](WindowManager& wm) {
            wm.zoomOverview.activation.zoomHandoff = ZoomActivationState::Handoff{501, 0, true};
            return wm.context().host().workspace().activate(501, 0);
        });
    };
    // The editor's activation was reported before this request: the request waits for the next.
    program.now([](WindowManager& wm) {
        wm.zoomOverview.activation.zoomHandoff = ZoomActivationState::Handoff{501, 0, true};
        return wm.enterZoom(true);
    });
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        const auto& pending = wm.zoomOverview.activation.pendingZoomActivation;
        return pending && pending->waitForHandback && !wm.zoom;
    }));
    handOffToEditor();
    program.advance(0.1);
    EXPECT_TRUE(program.open()) << "the hand-off was seen, then the program's own activation opened the overview";
    program.now([](WindowManager& wm) {
        wm.exitZoom("test", ZoomExitOptions{});
        return true;
    });
    program.resuspend();

    // A hand-off whose application goes re-issues the waiting request.
    program.editorFrontAndActivationRefused();
    // With the program's activation refused, the re-issued request can't complete at once and
    // remains there to be examined.
    program.now([](WindowManager& wm) {
        wm.zoomOverview.activation.zoomHandoff = ZoomActivationState::Handoff{501, 0, true};
        return wm.enterZoom(true);
    });
    const auto before = program.now([](WindowManager& wm) {
        return wm.zoomOverview.activation.pendingZoomActivation->generation;
    });
    // The hand-off can no longer finish once its application is forgotten. The waiting request
    // must then stop waiting and get a higher generation, which makes answers to the earlier one
    // stale.
    program.now([](WindowManager& wm) {
        wm.forgetZoomApplication(501);
        return true;
    });
    EXPECT_TRUE(program.now([&](WindowManager& wm) {
        const auto& act = wm.zoomOverview.activation;
        return !act.zoomHandoff && act.pendingZoomActivation &&
               !act.pendingZoomActivation->waitForHandback && act.pendingZoomActivation->generation > before;
    }));

    // Cancel bumps the generation; without a restore target it stops the observers.
    program.now([](WindowManager& wm) {
        // The restore target is cleared before the cancel, because a target still set would be a
        // reason to keep the observers.
        wm.zoomOverview.activation.zoomRestoreTarget.reset();
        wm.cancelPendingZoomActivation();
        return true;
    });
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        const auto& act = wm.zoomOverview.activation;
        return !act.pendingZoomActivation && !act.zoomReactivatePending && !act.zoomHandbackObservers[0];
    }));
}

TEST(ZoomActivation, TheGiveBacksFocusChangeIsAnEchoOnlyInItsGenerationAndWithoutInputSince) {
    GestureStrip program;
    // Records a give-back to the editor for window 12 at the current time. The offset is added to
    // the present pin generation: 0 matches it, 1 makes the record belong to another. The raise
    // echo is cleared so that a stamp found later must come from the call under test.
    const auto follow = [&](int generationOffset) {
        program.now([&](WindowManager& wm) {
            wm.focus.raiseEcho.reset();
            wm.zoomOverview.activation.zoomActivationFollow = ZoomActivationState::Follow{
                *wm.context().host().workspace().application(501), 12,
                static_cast<int>(wm.focus.focusPinGeneration) + generationOffset,
                wm.context().host().processInfo().uptime()};
            return true;
        });
    };
    const auto echo = [&](Pid pid) {
        return program.now([&](WindowManager& wm) {
            // The time is read once and returned with the result, so the expected stamp can be
            // computed exactly. A pid of 0 means the focus change wasn't taken for an echo.
            const double t = wm.context().host().processInfo().uptime();
            const auto app = wm.zoomFocusFollowEcho(11, pid, t);
            return std::tuple(app ? app->pid : 0, wm.focus.raiseEcho, wm.zoomOverview.activation.zoomActivationFollow.has_value(), t);
        });
    };
    follow(0);
    program.advance(0.1);
    const auto [pid, stamp, kept, t] = echo(501);
    EXPECT_EQ(pid, 501);
    // The stamp names window 12 from the record, not the 11 passed in, and lasts 0.35 s from the
    // call.
    EXPECT_EQ(stamp, (FocusEchoStamp{12, 501, t + 0.35}));
    EXPECT_TRUE(kept);

    follow(0);
    // The short step puts the key press after the record's time; input at or before it wouldn't
    // count as since. The record is then dropped, not merely passed over.
    program.advance(0.01);
    program.world.keyDown(0);
    program.advance(0.05);
    const auto [inputPid, inputStamp, inputKept, inputT] = echo(501);
    EXPECT_EQ(inputPid, 0) << "a key-down since";
    EXPECT_FALSE(inputStamp);
    EXPECT_FALSE(inputKept);

    follow(1);
    // Set after follow, which clears the echo. The odd values make any overwrite visible.
    program.now([](WindowManager& wm) {
        wm.focus.raiseEcho = FocusEchoStamp{1, 2, 3};
        return true;
    });
    const auto [otherPid, otherStamp, otherKept, otherT] = echo(501);
    EXPECT_EQ(otherPid, 0);
    EXPECT_EQ(otherStamp, (FocusEchoStamp{1, 2, 3})) << "another generation's echo is not touched";
    EXPECT_FALSE(otherKept);
}

}  // namespace
}  // namespace kestrune
