/*
 * Sends zoom steps, keys, pans and hovers to an open overview and compares its session before and
 * after. An input records what is to happen: a target scale, a motion, a selection, and an arrival
 * that says how the overview ends. A flight and the exit behind it wait for the simulated clock,
 * so a test can inspect a pending exit first and then advance to see it carried out; losing the
 * keyboard closes the overview without that wait. session() supplies snapshots to compare, while
 * edit() changes the live session to set up a state directly.
 */
#include "tests/Kestrune/ZoomOverview/ZoomStripFixture.hpp"

#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"

#include <gtest/gtest.h>

#include <cmath>

// The open overview driven by zoom steps, keys, pans and hover: each changes
// only the camera target, the selection and the pending exit, and the frame
// loop carries the exit out.

namespace kestrune {
namespace {

using Arrival = ZoomSession::Arrival;
using Motion = ZoomSession::Motion;

struct NavigationStrip : ZoomStrip {
    // f gets the live session, so the next input sees its changes; writing to the copy from
    // session() would have no effect. The overview must be open, since zoom is dereferenced.
    template <class F>
    void edit(F f) {
        now([&](WindowManager& wm) {
            f(*wm.zoom);
            return true;
        });
    }
    void press(const ZoomNavigation::Key& key) {
        now([&](WindowManager& wm) {
            wm.zoomKey(key);
            return true;
        });
    }
    bool step(bool in) {
        return now([&](WindowManager& wm) { return wm.zoomToTarget(in); });
    }
    /// The camera at rest at `scale`, anchored at the visible centre.
    void rest(double scale) {
        // Target, motion and arrival are reset along with the camera, because a leftover target or
        // pending exit would influence the next input. The origin is kept but clamped for the new
        // scale, and the anchor is left as it was.
        edit([&](ZoomSession& z) {
            z.camera = ZoomOverview::clamp(ZoomOverview::Camera{scale, z.camera.origin}, z.board, z.visible);
            z.targetScale = scale;
            z.motion = Motion::Anchored{Point{z.visible.midX(), z.visible.midY()}};
            z.arrival = Arrival::Stay{};
            z.selection.reset();
        });
    }
    /// The centre of a placed window.
    Point centre(std::uint32_t window) {
        // A window that is not placed yields a default Point and no failure, so a wrong id shows
        // up only in the expectations that follow.
        const auto rect = session().layout.rect(window);
        return rect ? Point{rect->midX(), rect->midY()} : Point{};
    }
};

TEST(ZoomSteps, EachStepScalesTheTargetWithinItsBoundsAndReachingOneArrangesAFocusingExit) {
    NavigationStrip program;
    EXPECT_FALSE(program.step(true));
    EXPECT_EQ(program.note(), "not zoomed");
    EXPECT_FALSE(program.open());
    ASSERT_TRUE(program.step(false)) << "a step out opens the overview";
    ZoomSession s = program.session();
    const double fit = s.board.fitScale();
    // A step out multiplies by 0.8: from the home scale of 1 that gives 0.8, unless the fit scale
    // is larger and stops it there.
    EXPECT_DOUBLE_EQ(s.targetScale, std::max(0.8, fit)) << "from the home camera";

    struct Row {
        const char* name;
        double from;
        bool in;
        double to;
        bool exits;
    };
    // A step in divides by 0.8, so 0.5 becomes 0.625. The middle row starts just above the fit
    // scale, where a full step would undershoot and is held at the bound. 0.85 / 0.8 = 1.0625 is
    // cut to 1, and reaching 1 arranges the exit.
    for (const Row& row : {Row{"in from 0.5", 0.5, true, 0.625, false}, Row{"out to the fit scale", fit + 0.01, false, fit, false},
                           Row{"in from 0.85 reaches 1", 0.85, true, 1, true}}) {
        SCOPED_TRACE(row.name);
        program.rest(row.from);
        ASSERT_TRUE(program.step(row.in));
        s = program.session();
        EXPECT_NEAR(s.targetScale, row.to, 1e-12);
        char note[32];
        std::snprintf(note, sizeof note, "zoom target %.3f", row.to);
        EXPECT_EQ(program.note(), note);
        const Point centre{s.visible.midX(), s.visible.midY()};
        EXPECT_EQ(s.motion, (Motion::Value{Motion::Anchored{centre}}));
        // The exit names the window of the step's anchor and the visible centre; exits by Return
        // or by a jump carry no point.
        if (row.exits)
            EXPECT_EQ(s.arrival, (Arrival::Value{Arrival::Focus{"zoom-in-key", s.anchor->window, centre}}));
        else
            EXPECT_EQ(s.arrival, (Arrival::Value{Arrival::Stay{}}));
    }
}

TEST(ZoomSteps, QuickStepsKeepTheAnchorAndAStepDuringAFlightStartsFromTheCamera) {
    NavigationStrip program;
    ASSERT_TRUE(program.enter(false));
    program.rest(0.6);
    ASSERT_TRUE(program.step(false));
    ZoomOverview::Anchor drifted;
    program.edit([&](ZoomSession& z) {
        // Displaces the anchor from where the step put it, so that comparing afterwards tells
        // whether the next step kept it or took a new one.
        z.anchor->offset.y += 250;
        drifted = *z.anchor;
    });
    ASSERT_TRUE(program.step(false));
    EXPECT_EQ(program.session().anchor, drifted) << "the second step came at once";
    program.edit([&](ZoomSession& z) { z.anchor = drifted; });
    program.advance(1);
    // Written again after the wait, so the comparison starts from the same displaced anchor
    // whatever the frames in between did to it.
    program.edit([&](ZoomSession& z) { z.anchor = drifted; });
    ASSERT_TRUE(program.step(false));
    EXPECT_NE(program.session().anchor, drifted) << "a second later it no longer stood under the point";

    // Return on the selection starts a flight to it; a step out cancels it from where the camera is.
    program.rest(0.5);
    program.edit([](ZoomSession& z) { z.selection = 12; });
    program.press(ZoomNavigation::Enter{});
    ASSERT_TRUE(std::holds_alternative<Motion::Toward>(program.session().motion));
    // Chosen to differ from the resting 0.5: a step from the camera in flight gives 0.55 * 0.8 =
    // 0.44, one from 0.5 would give 0.4. The fit scale remains the lower bound.
    program.edit([](ZoomSession& z) { z.camera.scale = 0.55; });
    ASSERT_TRUE(program.step(false));
    const ZoomSession s = program.session();
    EXPECT_NEAR(s.targetScale, std::max(0.55 * 0.8, s.board.fitScale()), 1e-12);
    EXPECT_TRUE(std::holds_alternative<Motion::Anchored>(s.motion));
    EXPECT_EQ(s.arrival, (Arrival::Value{Arrival::Stay{}}));
}

TEST(ZoomKeys, ArrowsMoveOnlyTheSelectionWhileReturnJumpAndEscapeFlyAndExit) {
    NavigationStrip program;
    ASSERT_TRUE(program.enter());
    // Lets the opening come to rest, so a ticker found running after the arrow key could only have
    // been started by that key.
    program.advance(0.2);
    ASSERT_FALSE(program.now([](WindowManager& wm) { return wm.zoom->ticker->isRunning(); }));
    const ZoomSession before = program.session();
    ASSERT_TRUE(before.selection);
    const std::uint32_t first = *before.selection;
    const auto right = ZoomOverview::neighbor(first, ZoomOverview::Direction::right, before.layout.items);
    ASSERT_TRUE(right);
    program.press(ZoomNavigation::Right{});
    ZoomSession s = program.session();
    EXPECT_EQ(s.selection, right);
    EXPECT_EQ(s.camera, before.camera);
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.zoom->ticker->isRunning(); }));
    EXPECT_TRUE(program.logged("zoom: select wid=" + std::to_string(*right)));
    program.edit([](ZoomSession& z) { z.selection.reset(); });
    program.press(ZoomNavigation::Left{});
    EXPECT_EQ(program.session().selection, std::nullopt) << "no selection, no neighbour";

    // A jump index without a window does nothing; with one it flies there.
    program.press(ZoomNavigation::Jump{0});
    EXPECT_EQ(program.session().arrival, (Arrival::Value{Arrival::Stay{}}));
    // Index 1 is the letter S, as the log line below shows, and now leads to window 13; index 0
    // had no entry.
    program.edit([](ZoomSession& z) { z.jumps = {{1, 13}}; });
    program.press(ZoomNavigation::Jump{1});
    s = program.session();
    EXPECT_TRUE(program.logged("zoom: jump key=S wid=13"));
    EXPECT_EQ(s.selection, 13u);
    EXPECT_EQ(s.arrival, (Arrival::Value{Arrival::Focus{"jump", 13, std::nullopt}}));
    // While it is pending only Escape counts, and it replaces the exit.
    program.press(ZoomNavigation::Left{});
    EXPECT_EQ(program.session().selection, 13u);
    program.press(ZoomNavigation::Escape{});
    s = program.session();
    EXPECT_EQ(s.arrival, (Arrival::Value{Arrival::Restore{"esc"}}));
    EXPECT_EQ(s.motion, (Motion::Value{Motion::Toward{s.home}}));

    // Return without a selection flies home and restores.
    program.edit([](ZoomSession& z) {
        // The exit that Escape arranged is still pending and would make Return be ignored, so it
        // is cleared first.
        z.arrival = Arrival::Stay{};
        z.selection.reset();
    });
    program.press(ZoomNavigation::Enter{});
    EXPECT_EQ(program.session().arrival, (Arrival::Value{Arrival::Restore{"return"}}));
    program.advance(1);
    EXPECT_FALSE(program.open());
    EXPECT_TRUE(program.logged("zoom: exit reason=return"));
}

TEST(ZoomKeys, ReturnOnTheSelectionLeavesFocusingIt) {
    NavigationStrip program;
    ASSERT_TRUE(program.enter());
    program.edit([](ZoomSession& z) { z.selection = 12; });
    program.press(ZoomNavigation::Enter{});
    EXPECT_EQ(program.session().arrival, (Arrival::Value{Arrival::Focus{"return", 12, std::nullopt}}));
    program.advance(1);
    // The exit must be logged once, and with the window that was selected when Return was pressed.
    const auto exits = program.logLines("zoom: exit reason=return");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NE(exits[0].find("focus=12"), std::string::npos) << exits[0];
}

TEST(ZoomPan, APanMovesTheClampedCameraAndDuringAFlightHomeKeepsTheOverviewOpen) {
    NavigationStrip program;
    ASSERT_TRUE(program.enter());
    const ZoomSession before = program.session();
    program.now([](WindowManager& wm) {
        wm.zoomPan({0, 0});
        return true;
    });
    EXPECT_EQ(program.session(), before) << "a pan of nothing";

    program.press(ZoomNavigation::Escape{});
    program.now([](WindowManager& wm) {
        wm.zoomPan({40, -25});
        return true;
    });
    ZoomSession s = program.session();
    // The origin moves against the pan, divided by the scale: at 0.5, a pan of (40, -25) shifts it
    // by (-80, +50). The camera from before Escape can serve as the start because the clock has
    // not advanced, so the flight has not moved it yet.
    const auto expected = ZoomOverview::clamp(
        ZoomOverview::Camera{before.camera.scale, {before.camera.origin.x - 40 / before.camera.scale,
                                                   before.camera.origin.y + 25 / before.camera.scale}},
        s.board, s.visible);
    EXPECT_EQ(s.camera, expected);
    EXPECT_EQ(s.arrival, (Arrival::Value{Arrival::Stay{}}));
    EXPECT_EQ(s.motion, (Motion::Value{Motion::Anchored{Point{s.visible.midX(), s.visible.midY()}}}));
    // The flight's speed and the anchor go with the cancelled exit. dirty marks the moved camera
    // as still to be applied, which the layout check after the advance confirms.
    EXPECT_EQ(s.velocity, 0);
    EXPECT_TRUE(s.dirty);
    EXPECT_FALSE(s.anchor);
    program.advance(1);
    EXPECT_TRUE(program.open()) << "the restoring exit was cancelled";
    EXPECT_EQ(program.session().layout, ZoomOverview::place(s.board, program.session().camera, s.visible))
        << "the panned camera was applied";

    // A drag on a window does not pan; one on empty board does.
    const Point onWindow = program.centre(12);
    EXPECT_FALSE(program.now([&](WindowManager& wm) { return wm.zoom->overlay->onDragBegan(onWindow); }));
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.zoom->overlay->onDragBegan({5, 990}); }));
}

TEST(ZoomHover, SelectsTheWindowUnderThePointerOnlyWithNoButtonHeldAndNoExitPending) {
    NavigationStrip program;
    ASSERT_TRUE(program.enter());
    // Returns the selection left after the hover. The cases build on each other: 13 is selected
    // first and has to survive the ones that must change nothing.
    const auto hover = [&](Point at) {
        program.now([&](WindowManager& wm) {
            wm.zoomHover(at);
            return true;
        });
        return program.session().selection;
    };
    const std::size_t lines = program.logLines("zoom: ").size();
    EXPECT_EQ(hover(program.centre(13)), 13u);
    EXPECT_EQ(hover({5, 990}), 13u) << "empty board keeps the selection";
    EXPECT_EQ(program.logLines("zoom: ").size(), lines) << "no log";
    // The pointer is put over window 12, which a permitted hover would select, so an unchanged 13
    // shows that the hover was ignored and did not merely miss.
    program.world.mouseDown(0);
    EXPECT_EQ(hover(program.centre(12)), 13u) << "a button is held";
    program.world.mouseUp(0);
    program.press(ZoomNavigation::Escape{});
    EXPECT_EQ(hover(program.centre(12)), 13u) << "an exit is pending";
}

TEST(ZoomInput, LosingTheKeyboardLeavesWithItsReasonAndTheOverviewKeepsItsChords) {
    NavigationStrip program;
    std::vector<std::set<KeyChord>> reported;
    program.now([&](WindowManager& wm) {
        wm.collaborators.onZoomChordsReserved = [&](const std::set<KeyChord>& chords) { reported.push_back(chords); };
        return true;
    });
    ASSERT_TRUE(program.enter());
    ASSERT_FALSE(reported.empty());
    // 128 * 3 = 384. A set drops duplicates, so the full count also shows that no two of these
    // chords coincide.
    EXPECT_EQ(reported.back().size(), 384u) << "128 key codes bare, with Shift and with the zoom mask";
    program.now([](WindowManager& wm) {
        // Invokes the panel's callback directly, as if key status had been lost with no exit
        // waiting. The overview is closed without the clock being advanced, so no flight home
        // comes first.
        wm.zoom->overlay->input->onFocusLost();
        return true;
    });
    EXPECT_FALSE(program.open());
    EXPECT_TRUE(program.logged("zoom: exit reason=keyboard-focus"));
    EXPECT_TRUE(reported.back().empty()) << "the exit gives the chords back";
}

}  // namespace
}  // namespace kestrune
