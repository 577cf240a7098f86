/*
 * Drives edge-drag resize sessions from start to commit or cancel and compares the session's
 * record with the managed widths, the tile hosts, the real frames and the log. A start finds the
 * neighbour and enlists the windows; pointer moves become ticks, whose sizes travel as a flight
 * and are drawn when they land or the wait runs out. Commit and cancel both end the session,
 * release the hosts and close the layout edit. Sizes land some time after they are written, so the
 * tests advance the simulated clock between a move and its result. The pointer starts at x 400 and
 * the columns are 800 wide, from which the expected numbers follow.
 */
#include "tests/Kestrune/DragSessions/ResizeSessionFixture.hpp"

#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "KestruneRules/Pointer/RefreshPhase.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

// Edge-drag resize sessions on a hosted strip: the start and its refusals,
// ticks that write growth before drawing and owe shrinking, the commit that
// reads the real frames back, and cancels.

namespace kestrune {
namespace {

TEST(ResizeSessionStart, ANeighbourQualifiesWithinTwoPointsOfTheInnerGap) {
    struct Case {
        double off;
        bool starts;
    };
    // Both signs are tried, as the gap may be too wide or too narrow; exactly 2 points off is
    // still accepted.
    for (const Case c : {Case{0, true}, Case{2, true}, Case{-2, true}, Case{2.5, false}, Case{-2.5, false}}) {
        SCOPED_TRACE(c.off);
        ResizeProgram program;
        program.run([&](WindowManager& wm) {
            TileHost host = *wm.model.tileHosts.host(12);
            // The presented frame is moved and the native one left alone, so the gap has to be
            // judged by what is drawn. The host is a copy, and the shift takes effect with the
            // store below.
            host.presented.origin.x += c.off;
            wm.model.tileHosts.store(host);
            return true;
        });
        EXPECT_EQ(program.begin(11, false), c.starts);
        const auto session = program.session();
        EXPECT_EQ(session.has_value(), c.starts);
        if (session) {
            EXPECT_EQ(session->neighbor, 12u);
        }
        // A refused start must leave no trace, neither a session nor a log line.
        EXPECT_EQ(program.logLines("edge-drag: session").size(), c.starts ? 1u : 0u);
    }
}

TEST(ResizeSessionStart, TheOuterEdgeHasNoNeighbourAndSessionsAreNumbered) {
    ResizeProgram program;
    // Window 11 is the first column, so nothing lies before its leading edge and the session
    // resizes one column alone. The log writes the missing neighbour as 0.
    ASSERT_TRUE(program.begin(11, true));
    auto session = program.session();
    EXPECT_EQ(session->id, 1u);
    EXPECT_EQ(session->neighbor, std::nullopt);
    EXPECT_EQ(session->start.columns.size(), 1u);
    EXPECT_EQ(session->windows, std::vector<WindowNumber>{11});
    EXPECT_EQ(program.logLines("edge-drag: session wid=11 neighbor=0 leading=true").size(), 1u);

    // Two moves in one frame leave a trailing tick for session 1.
    program.now([](WindowManager& wm) {
        wm.updateResizeSession(Point{390, 500});
        wm.updateResizeSession(Point{380, 500});
        return true;
    });
    // Cancelled before the clock moves, so the trailing tick is still due when the second session
    // starts.
    program.cancel("new press");
    ASSERT_TRUE(program.begin(11, true));
    // Long enough for the old tick to fire. It belongs to session 1 and must not touch session 2,
    // which therefore still has nothing drawn and no pending point.
    program.world.advance(0.1);
    session = program.session();
    EXPECT_EQ(session->id, 2u);
    EXPECT_EQ(session->drawn, 0);
    EXPECT_EQ(session->pending, std::nullopt);
}

TEST(ResizeSessionStart, AColumnsFloorAndCeilingFollowItsLimitsAndTheVisibleFrame) {
    struct Case {
        std::optional<double> minMain;
        std::optional<double> maxMain;
        double floor;
        std::optional<double> ceiling;  // none: the visible extent less the outer gaps
    };
    ResizeProgram program;
    const auto config = program.run([](WindowManager& wm) { return currentLayoutConfiguration(wm.settings()); });
    // A minimum of 180 does not lower the floor of 240, while one of 300 raises it. In the last
    // row the maximum of 200 lies below the minimum of 300, and the ceiling is lifted to the floor
    // so that the range never turns inside out.
    for (const Case c : {Case{std::nullopt, std::nullopt, 240, std::nullopt}, Case{180, std::nullopt, 240, std::nullopt},
                         Case{300, std::nullopt, 300, std::nullopt}, Case{std::nullopt, 500, 240, 500},
                         Case{300, 200, 300, 300}}) {
        const auto column = program.run([&](WindowManager& wm) {
            // A separate window object carries the limits, so the strip's own window 11 keeps its
            // values from row to row.
            auto window = ManagedWindow::create(*wm.context().host().workspace().application(501),
                                                AXElement{501, 1, 0}, 11, "", 800);
            window->minMain = c.minMain;
            window->maxMain = c.maxMain;
            DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
            // Fixed here so that the default ceiling can be worked out as 1920 less the two outer
            // gaps.
            display.visibleFrame = Rect(0, 25, 1920, 1055);
            return wm.resizeColumn(*window, *wm.model.tileHosts.host(11), display.mainAxis, display);
        });
        EXPECT_EQ(column.floor, c.floor);
        EXPECT_EQ(column.ceiling, c.ceiling.value_or(1920 - 2 * config.outerGapHorizontal));
    }
}

TEST(ResizeSessionStart, EnlistingTwiceKeepsOneEntryAndMarksTheHostsResizing) {
    ResizeProgram program;
    ASSERT_TRUE(program.begin(11, false));
    // Starting the session has already enlisted both windows. A repeated call still reports
    // success but must not add 11 again, or the window would be handled twice.
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.enlistResizeWindow(11, Axis::horizontal); }));
    EXPECT_EQ(program.session()->windows, (std::vector<WindowNumber>{11, 12}));
    EXPECT_TRUE(program.host(11)->resizing);
    EXPECT_TRUE(program.host(12)->resizing);
    // The neighbour's own move notices belong to the session as well.
    program.now([](WindowManager& wm) {
        // Element 2 of application 501 is window 12 in the fixture. While the session runs, its
        // notices come from the session's own writes and must not be taken for a resize by the
        // user.
        wm.observeNativeMoveOrResize(AXElement{501, 2, 0}, false);
        return true;
    });
    EXPECT_EQ(program.logLines("resize ignored wid=12 reason=resize-session").size(), 1u);
}

TEST(ResizeSessionTicks, GrowthIsWrittenAndShrinkingOwedTheModelTakesTheDrawnWidths) {
    ResizeProgram program;
    // Taken before the session starts, as the reference for how far the neighbour is moved.
    const Rect before12 = program.host(12)->presented;
    ASSERT_TRUE(program.begin(11, false));
    program.drag(500);
    const auto session = program.session();
    EXPECT_EQ(session->drawn, 1);
    // The pointer went from 400 to 500, so 11 grows to 900 and 12 gives up the same 100 and ends
    // at 700.
    EXPECT_EQ(session->growth, 100);
    // By now the neighbour's shrinking has been written as well, so nothing is owed and its real
    // width matches the drawn one.
    EXPECT_TRUE(session->owed.empty());
    EXPECT_EQ(program.realFrame(11).width(), 900);
    EXPECT_EQ(program.realFrame(12).width(), 700);
    // The neighbour's leading edge moves right by 100 while its width falls by 100, so its
    // trailing edge, and with it the rest of the strip, stays put.
    EXPECT_EQ(program.host(12)->presented.minX(), before12.minX() + 100);
    EXPECT_EQ(program.host(12)->presented.width(), 700);
    EXPECT_EQ(program.window(11)->requestedWidth, 900);
    EXPECT_EQ(program.window(12)->requestedWidth, 700);
}

TEST(ResizeSessionTicks, MovesWithinOneFrameGiveOneTickAndATrailingOneWithTheLatestPoint) {
    ResizeProgram program;
    ASSERT_TRUE(program.begin(11, false));
    program.now([](WindowManager& wm) {
        // The first move gives a growth of 50 at once; the second falls into the same frame and
        // waits for the trailing tick, which draws 80. That makes two draws.
        wm.updateResizeSession(Point{450, 500});
        wm.updateResizeSession(Point{480, 500});
        return true;
    });
    program.world.advance(0.1);
    const auto session = program.session();
    EXPECT_EQ(session->drawn, 2);
    EXPECT_EQ(session->growth, 80);
    // The same growth again draws nothing.
    program.drag(480.3);
    // From 400 to 480.3 is 80.3, which counts as the growth of 80 already drawn, so there is no
    // third draw.
    EXPECT_EQ(program.session()->drawn, 2);
}

TEST(ResizeSessionTicks, AStripScrolledMeanwhileCancelsWithStripMoved) {
    ResizeProgram program;
    ASSERT_TRUE(program.begin(11, false));
    program.run([](WindowManager& wm) {
        auto& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        // The session measured its columns at the old offset. Drawing on from there would put them
        // 10 points off, so the next tick has to end the session instead.
        canvas.setScrollOffset(canvas.scrollOffset() + 10);
        return true;
    });
    program.drag(500);
    EXPECT_FALSE(program.session());
    EXPECT_EQ(program.logLines("edge-drag: session cancelled wid=11 reason=strip moved").size(), 1u);
    // The button is still down in this test, so the callback for a cancelled drag is told once.
    EXPECT_EQ(program.cancelledUnderButton, 1);
}

TEST(ResizeSessionTicks, ASizeThatNeverLandsIsDrawnLateAndBenchlogMeasuresIt) {
    ResizeProgram program;
    // Slow only from now on: the strip's own placement landed in time, so
    // no size limit was learned from it.
    program.world.state().apps[0].behaviour["writeDelay"] = JSONValue(0.1);
    program.run([](WindowManager& wm) {
        // Switched on once the strip is in place, so the single line expected below belongs to the
        // drag.
        wm.context().benchSwitches().set(BenchSwitch::benchlog, true);
        return true;
    });
    ASSERT_TRUE(program.begin(11, false));
    // Shorter than the write delay of 0.1 s: the session has stopped waiting and drawn the growth
    // of 100, while the real window is still 800 wide.
    program.drag(500, 0.08);
    const auto session = program.session();
    EXPECT_EQ(session->drawn, 1);
    EXPECT_EQ(session->lateSizes, 1);
    EXPECT_EQ(session->growth, 100);
    EXPECT_EQ(program.realFrame(11).width(), 800) << "the size has not landed yet";
    const auto lines = program.logLines("BENCH resize.session landing_ms=");
    ASSERT_EQ(lines.size(), 1u);
    // The space after the number keeps a longer value such as 1000 from matching.
    EXPECT_NE(lines[0].find("growth=100 "), std::string::npos) << lines[0];
}

// A 60 Hz display link that ticks only when the test says, at the media time it names.
class HandTickedDisplayLink final : public DisplayLink {
public:
    static constexpr double frame = 1.0 / 60;
    // Keeps the callback for tick to call by hand. One link is enough here, so the identifier is
    // fixed.
    std::optional<DisplayLinkId> create(DisplayId, MainQueue&, RunLoopMode, Callback callback) override {
        callback_ = std::move(callback);
        return DisplayLinkId{1};
    }
    // Starting and pausing do nothing, so no frame arrives that the test did not ask for.
    void start(DisplayLinkId) override {}
    void pause(DisplayLinkId) override {}
    // Drops the callback, which makes a later tick harmless instead of calling into a ticker that
    // has gone.
    void invalidate(DisplayLinkId) override { callback_ = nullptr; }
    double refreshPeriod(DisplayLinkId) override { return frame; }
    void tick(double at) {
        if (callback_) callback_(at, at + frame);
    }

private:
    Callback callback_;
};

TEST(ResizeSessionTicks, ARefreshWaitTooSmallToMoveTheClockIsNoneAndTheFlightLands) {
    HandTickedDisplayLink link;  // outlives the manager's ticker
    ResizeProgram program;
    // Past 1024 s of uptime the clock's step (2^-42 s) lets the leftover of a
    // 60 Hz frame's 4 ms settle fall below half a step.
    program.world.advance(30);
    ASSERT_TRUE(program.begin(11, false));
    program.world.advance(0.1);
    const DisplayId display = program.display().displayID;
    const bool sliver = program.now([&](WindowManager& wm) {
        auto& ticker = wm.drag.resizeRefresh;
        // Replaces the manager's refresh source with one fed by the hand-ticked link, so the test
        // decides when the last frame was.
        ticker = std::make_unique<ScrollCadenceTicker>(link, wm.context().host().mainQueue(), [] {});
        ticker->start(display);
        // The last frame so placed that the flight, polled now, waits out the
        // rest of its settle (3 ms lead, 4 ms settle at 60 Hz): a sliver that
        // added to the clock leaves it where it is.
        const double now = wm.context().host().processInfo().mediaTime();
        std::optional<double> found;
        // Starts one representable step below 4 ms ago, where the settle is just about over, and
        // climbs through neighbouring doubles. The leftover depends on rounding, so the right
        // frame time is searched for and not computed.
        double at = std::nextafter(now - 0.004, 0.0);
        for (int step = 0; step < 16 && !found; ++step, at = std::nextafter(at, now)) {
            const double wait = RefreshPhase::wait(now, at, HandTickedDisplayLink::frame, 0.003, 0.004);
            // The wait is greater than zero, yet adding it to the clock rounds back to the same
            // time. That happens when it is below half the spacing between doubles at this uptime.
            if (wait > 0 && now + wait == now) found = at;
        }
        if (!found) return false;
        // The frame is reported and the pointer moved without the clock advancing in between; any
        // advance would make the time found above useless.
        link.tick(*found);
        wm.updateResizeSession(Point{500, 500});
        return true;
    });
    ASSERT_TRUE(sliver) << "no frame time leaves a sliver of a wait";
    // Polled at the same instant for ever, the flight would never land.
    const auto session = program.session();
    ASSERT_TRUE(session);
    // The leftover counted as no wait at all, so the flight has landed and the growth of 100 is
    // both drawn and real.
    EXPECT_FALSE(session->flight);
    EXPECT_EQ(session->drawn, 1);
    EXPECT_EQ(program.realFrame(11).width(), 900);
}

TEST(ResizeSessionCommit, AReleaseCommitsReadsBackAndClosesTheEdit) {
    ResizeProgram program;
    ASSERT_TRUE(program.begin(11, false));
    program.drag(500);
    // Released during the next flight: the landing commits.
    program.now([](WindowManager& wm) {
        // A growth of 130 in all, measured from 400 and not from the last drawn 500.
        wm.updateResizeSession(Point{530, 500});
        wm.mutateResizeSession([](std::optional<ResizeSession>& s) {
            s->released = true;
            return true;
        });
        // Asked for while the new size is still in flight, so it cannot finish yet: the session
        // stays open until the landing, which then commits it.
        wm.commitResizeSession(wm.resizeSession()->id);
        return true;
    });
    EXPECT_TRUE(program.session());
    program.world.advance(0.2);
    EXPECT_FALSE(program.session());
    // The focus is read from the model because the log line ends with it; 0 stands for no focused
    // window.
    const WindowNumber focus = program.run([](WindowManager& wm) {
        const auto focused = wm.model.canvases.at(SpaceKey{hostDisplay, 1})->focusedWindow();
        return focused ? focused->windowID : 0u;
    });
    EXPECT_EQ(program.logLines("edge-drag: session committed wid=11 neighbor=12 growth=130 late=0 focus=" +
                               std::to_string(focus))
                  .size(),
              1u);
    EXPECT_EQ(program.window(11)->requestedWidth, 930);
    EXPECT_EQ(program.window(12)->requestedWidth, 670);
    EXPECT_FALSE(program.host(11)->resizing);
    EXPECT_FALSE(program.host(12)->resizing);
    // The commit was asked for early and completed by the landing, but the layout edit may close
    // just once.
    EXPECT_EQ(program.stepsStarting("endLayoutEdit").size(), 1u);
}

TEST(ResizeSessionCommit, ALeadingEdgeReleasedWhereItBeganLogsNoGrowth) {
    ResizeProgram program;
    ASSERT_TRUE(program.begin(11, true));
    // Moving left widens a column held at its leading edge, so this draws a growth of 20 that the
    // release at 400 takes back.
    program.drag(380);
    program.release(400);
    EXPECT_FALSE(program.session());
    const auto committed = program.logLines("edge-drag: session committed wid=11");
    ASSERT_EQ(committed.size(), 1u);
    // Growth runs against the pointer at a leading edge, and a zero travel with its sign flipped
    // is negative zero in floating point. A printed -0 would not match this text.
    EXPECT_NE(committed[0].find(" neighbor=0 growth=0 late=0 focus="), std::string::npos) << committed[0];
}

TEST(ResizeSessionCommit, AWindowKeptWiderThanItsColumnTeachesItsMinimum) {
    ResizeProgram program(resizeScenarioWithLimit(12, R"("min": [740, 100])"));
    ASSERT_TRUE(program.begin(11, false));
    // The drag asks window 12 for 700, but its limit stops it at 740.
    program.drag(500);
    EXPECT_EQ(program.realFrame(12).width(), 740);
    program.release(500);
    EXPECT_FALSE(program.session());
    // The commit takes the width the window really has and remembers it as the column's minimum,
    // so a later resize does not ask for 700 again. Window 11 keeps its 900; the two columns now
    // total 1640 instead of 1600.
    EXPECT_EQ(program.window(12)->requestedWidth, 740);
    EXPECT_EQ(program.window(12)->minMain, 740);
    EXPECT_EQ(program.window(11)->requestedWidth, 900);
}

TEST(ResizeSessionCancel, OnlyACancelUnderTheButtonTellsTheChordDrag) {
    for (const bool released : {false, true}) {
        SCOPED_TRACE(released);
        ResizeProgram program;
        ASSERT_TRUE(program.begin(11, false));
        // The flag is set without a commit, so the session is still open and the cancel meets it
        // in the released state.
        if (released)
            program.run([](WindowManager& wm) {
                wm.mutateResizeSession([](std::optional<ResizeSession>& s) {
                    s->released = true;
                    return true;
                });
                return true;
            });
        program.cancel("new press");
        EXPECT_FALSE(program.session());
        // After the release there is no drag left to stop, so the callback stays silent. The log
        // line and the cleared resizing mark come in both rounds.
        EXPECT_EQ(program.cancelledUnderButton, released ? 0 : 1);
        EXPECT_EQ(program.logLines("edge-drag: session cancelled wid=11 reason=new press").size(), 1u);
        EXPECT_FALSE(program.host(11)->resizing);
    }
}

TEST(ResizeSessionCancel, ForgettingEitherWindowOfATwoWindowResizeEndsTheSession) {
    // The neighbour counts as much as the dragged window, since a session cannot balance its
    // widths with one of them gone. The log names 11 in both rounds, as the session is filed under
    // the dragged window.
    for (const WindowNumber forgotten : {11u, 12u}) {
        SCOPED_TRACE(forgotten);
        ResizeProgram program;
        ASSERT_TRUE(program.begin(11, false));
        program.drag(450);
        // Both windows must be enlisted first, or forgetting 12 would prove nothing.
        ASSERT_EQ(program.session()->windows, (std::vector<WindowNumber>{11, 12}));
        program.now([&](WindowManager& wm) {
            wm.forgetTileHost(forgotten, "test");
            return true;
        });
        EXPECT_FALSE(program.session());
        EXPECT_EQ(program.logLines("edge-drag: session cancelled wid=11 reason=window forgotten").size(), 1u);
    }
}

TEST(ResizeSessionCancel, TheLastDrawnWidthsStayAndTheEditClosesWithTheWholeSnapshot) {
    struct Case {
        std::vector<double> drags;
        double width11;
        double width12;
    };
    // With no move the widths stay at 800. With three, the last one counts: 520 − 400 = 120, so
    // 920 and 680.
    for (const Case& c : {Case{{}, 800, 800}, Case{{450, 480, 520}, 920, 680}}) {
        ResizeProgram program;
        ASSERT_TRUE(program.begin(11, false));
        for (double x : c.drags) program.drag(x);
        // The drag helper lets the clock run past the throttle after a move, so here one move
        // makes one draw.
        EXPECT_EQ(program.session()->drawn, static_cast<std::int64_t>(c.drags.size()));
        // The edit's snapshot: two desktops, whatever the windows' frames.
        program.run([](WindowManager& wm) {
            wm.mutateResizeSession([](std::optional<ResizeSession>& s) {
                // Resized just before the cancel, so the 2 in the endLayoutEdit step shows that
                // the whole snapshot is handed over, not a part chosen by which windows changed.
                s->recoveryBefore.resize(2);
                return true;
            });
            return true;
        });
        program.cancel("new press");
        program.world.advance(0.05);
        // Cancelling does not restore the widths from the start; the model keeps what was last
        // drawn.
        EXPECT_EQ(program.window(11)->requestedWidth, c.width11);
        EXPECT_EQ(program.window(12)->requestedWidth, c.width12);
        EXPECT_EQ(program.realFrame(12).width(), c.width12);
        EXPECT_EQ(program.stepsStarting("endLayoutEdit"), std::vector<std::string>{"endLayoutEdit 2"});
    }
}

// A size past the window's maximum never lands; the frame is drawn at it once
// the wait is over. Cancelled there, the host takes the size the window has,
// and after the settle the window is drawn where its host presents it.
TEST(ResizeSessionCancel, ASizeTheWindowWouldNotTakeIsReadBack) {
    ResizeProgram program(resizeScenarioWithLimit(11, R"("max": [850, 2000])"));
    ASSERT_TRUE(program.begin(11, false));
    // Window 11 is asked for 900 but takes at most 850. The 0.3 s outlasts the wait, so the
    // session draws at 900 and counts one late size.
    program.drag(500, 0.3);
    ASSERT_EQ(program.session()->lateSizes, 1);
    EXPECT_EQ(program.realFrame(11).width(), 850);
    EXPECT_EQ(program.host(11)->native.width(), 900) << "drawn at the size that did not land";
    program.cancel("edge input lost");
    // Checked before the clock advances: the cancel itself corrects the host from 900 to the real
    // 850.
    EXPECT_EQ(program.host(11)->native.width(), 850);
    program.world.advance(0.5);
    const auto host = program.host(11);
    // Compares what is really drawn with the host's presented frame, so a scale or offset left
    // over from drawing at 900 would show.
    const auto drawn = program.onLane([&] { return program.world.drawing(program.world.window(11)); });
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->bounds.size, host->presented.size);
    EXPECT_EQ(drawn->bounds.origin, host->presented.origin);
}

}  // namespace
}  // namespace kestrune
