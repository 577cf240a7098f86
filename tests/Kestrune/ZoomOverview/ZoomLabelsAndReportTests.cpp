/*
 * Checks which jump labels the open overview shows and what is logged once its camera rests. The
 * label test switches Quick Jump off and on in the settings, refreshes, and compares the view's
 * labels with the session's own jumps. Some report tests hand a copied session and chosen frames
 * straight to logZoomSettled, which makes the numbers predictable. Others go through
 * reportZoomSettled or a real exit, where the clock has to advance before the line is checked.
 * Expectations are mostly matched as fragments of the newest settled line.
 */
#include "tests/Kestrune/ZoomOverview/ZoomStripFixture.hpp"

#include "Kestrune/StackChrome/StackTrace.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/Bench/BenchSummary.hpp"
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayView.hpp"

#include <gtest/gtest.h>

// The overview's jump labels (Quick Jump's, or its own when Quick Jump is
// switched off) and the report written when its camera comes to rest.

namespace kestrune {
namespace {

struct LabelStrip : ZoomStrip {
    explicit LabelStrip(const std::map<std::string, std::string>& environment = {}) : ZoomStrip(environment) {}
    std::map<std::uint32_t, std::string> labels() {
        return now([](WindowManager& wm) { return wm.zoom->overlay->view->labels; });
    }
    // Writes the setting and nothing else; the test calls refreshQuickJumpLabels afterwards to
    // relabel an overview that is already open.
    void quickJumpEnabled(bool on) {
        now([&](WindowManager& wm) {
            wm.context().configStore().set("general.quick-jump-enabled", JSONValue(on));
            return true;
        });
    }
    // Gives an empty string when nothing was logged, so a search in it fails as an ordinary
    // expectation and back() is not called on an empty vector.
    std::string settled() {
        const auto lines = logLines("zoom: settled ");
        return lines.empty() ? std::string() : lines.back();
    }
    // Bypasses the read-back of real window frames: the caller decides what was observed and
    // whether it counts as stale. An empty map means nothing was observed.
    void report(const ZoomSession& s, const std::map<std::uint32_t, Rect>& frames, bool stale) {
        now([&](WindowManager& wm) {
            wm.logZoomSettled(s, frames, stale);
            return true;
        });
    }
};

TEST(ZoomLabels, QuickJumpsLabelsUnlessItIsSwitchedOffExplicitlyThenTheOverviewsOwn) {
    LabelStrip program;
    int reservations = 0;
    program.now([&](WindowManager& wm) {
        // Counts only reports that carry chords, so an empty set leaves the counter as it was.
        wm.collaborators.onZoomChordsReserved = [&](const std::set<KeyChord>& chords) { reservations += !chords.empty(); };
        wm.refreshQuickJumpLabels();
        return true;
    });
    EXPECT_EQ(reservations, 0) << "closed: nothing reserved";
    ASSERT_TRUE(program.enter());
    const SpaceKey key = program.session().key;
    EXPECT_EQ(program.labels(), program.now([&](WindowManager& wm) { return wm.quickJump().labelMap(key, true); }));
    // jumps holds the overview's own letters. It stays empty while Quick Jump supplies the labels,
    // so the Jump sent next finds no window.
    EXPECT_TRUE(program.session().jumps.empty());
    program.now([](WindowManager& wm) {
        wm.zoomKey(ZoomNavigation::Jump{0});
        return true;
    });
    EXPECT_EQ(program.session().arrival, (ZoomSession::Arrival::Value{ZoomSession::Arrival::Stay{}}))
        << "a letter Quick Jump does not take does nothing";

    program.quickJumpEnabled(false);
    // Taken after the setting changed and right before the refresh, so the + 1 covers that one
    // call.
    const int before = reservations;
    program.now([](WindowManager& wm) {
        wm.refreshQuickJumpLabels();
        return true;
    });
    EXPECT_EQ(reservations, before + 1) << "every refresh reserves the chords again";
    std::vector<std::uint32_t> order;
    const ZoomSession opened = program.session();
    for (const auto& item : opened.board.items()) order.push_back(item.id);
    ASSERT_EQ(order.size(), 4u);
    const char* keys[] = {"A", "S", "D", "F"};
    std::map<std::uint32_t, std::string> expected;
    std::string map;
    // Letters follow the board's item order. The loop also builds the text for the log line: items
    // 7 and 9 would give 7:A,9:S.
    for (std::size_t i = 0; i < order.size(); ++i) {
        expected[order[i]] = keys[i];
        map += (i ? "," : "") + std::to_string(order[i]) + ":" + keys[i];
    }
    EXPECT_EQ(program.labels(), expected);
    EXPECT_EQ(program.session().jumps.size(), 4u);
    EXPECT_TRUE(program.logged("zoom: labels n=4 keys=4 chord=none map=" + map));

    // Switched on again, the labels are Quick Jump's.
    program.quickJumpEnabled(true);
    program.now([](WindowManager& wm) {
        wm.refreshQuickJumpLabels();
        return true;
    });
    EXPECT_TRUE(program.session().jumps.empty());
}

TEST(ZoomSettleReport, WithoutObservationOrAnchorTheLineSaysSoAndAnAnchorOnEmptyBoardIsDrawnByTheCamera) {
    LabelStrip program;
    ASSERT_TRUE(program.enter());
    ZoomSession s = program.session();
    program.report(s, {}, true);
    const std::string line = program.settled();
    for (const char* part :
         {"anchor=none pointer=none anchorDrawn=none observedAnchorDrawn=none observedError=0.00 observedOverlaps=0 "
          "observed=0 offscreen=0 visible=",
          "stale=1", " shown=4 hidden=0 "})
        EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;

    // An anchor without a window is logged as 0 and has no observed frame to follow. Both drawn
    // positions therefore come from camera.draw on its offset, even though a frame for window 11
    // is passed in.
    s.anchor = ZoomOverview::Anchor{std::nullopt, Point{300, 200}, Point{640, 480}};
    program.report(s, {{11, Rect{0, 0, 10, 10}}}, false);
    const Point drawn = s.camera.draw(Point{300, 200}, s.visible);
    char expected[160];
    std::snprintf(expected, sizeof expected, "anchor=0 pointer=640.0,480.0 anchorDrawn=%.1f,%.1f observedAnchorDrawn=%.1f,%.1f",
                  drawn.x, drawn.y, drawn.x, drawn.y);
    EXPECT_NE(program.settled().find(expected), std::string::npos) << program.settled();
}

TEST(ZoomSettleReport, ObservedFramesAreComparedWithThePlacedOnesAndTheirDrawnPartFollows) {
    LabelStrip program;
    ASSERT_TRUE(program.enter());
    const ZoomSession s = program.session();
    const ZoomOverview::Placed& p = s.layout.items.at(0);
    const ZoomOverview::Placed& q = s.layout.items.at(1);
    // The left edge is 3 off and the width 2, which puts the right edge 5 off. The error is still
    // 3: origin and size are compared value by value and the largest difference counts.
    const Rect shifted{p.frame.minX() + 3, p.frame.minY(), p.frame.width() + 2, p.frame.height()};
    const Rect half{q.frame.minX(), q.frame.minY(), q.frame.width() / 2, q.frame.height() / 2};
    program.report(s, {{p.id, shifted}, {q.id, half}}, false);
    // The half-size window's error dominates unless it is smaller than 3.
    const double error = std::max({3.0, q.frame.width() / 2, q.frame.height() / 2});
    char part[64];
    std::snprintf(part, sizeof part, "observedError=%.2f", error);
    EXPECT_NE(program.settled().find(part), std::string::npos) << program.settled();
    EXPECT_NE(program.settled().find("observed=2 "), std::string::npos);
    // The drawn part keeps its proportions within the frame. With the frame halved, its size and
    // its offset from the frame's corner halve too, so an inset of 20 becomes 10.
    const Rect drawnHalf{half.minX() + (q.drawn.minX() - q.frame.minX()) / 2,
                         half.minY() + (q.drawn.minY() - q.frame.minY()) / 2, q.drawn.width() / 2,
                         q.drawn.height() / 2};
    EXPECT_TRUE(program.logged("zoom: observed wid=" + std::to_string(q.id) + " lane=" + q.lane.raw +
                               " drawn=" + formatRect(drawnHalf) + " frame=" + formatRect(half)));

    // Without the half-size window the error no longer depends on the layout: it is the larger of
    // 3 and 2.
    program.report(s, {{p.id, shifted}}, false);
    EXPECT_NE(program.settled().find("observedError=3.00"), std::string::npos) << program.settled();
}

TEST(ZoomSettleReport, AnAsynchronousReadBackIsStaleOnceAContainerWasWrittenAndCountersStartOver) {
    LabelStrip program;
    ASSERT_TRUE(program.enter());
    // Lets the opening come to rest first, so that its own settled line is already in the count
    // taken next.
    program.advance(0.2);
    const std::size_t reports = program.logLines("zoom: settled ").size();
    const auto counters = program.now([](WindowManager& wm) {
        ZoomSession s = *wm.zoom;
        // These values go into a copy and leave the live session alone. reportZoomSettled resets
        // the session it is given, so ticks returns as 0, yet the line still shows the 7 from
        // before the reset.
        s.ticks = 7;
        s.unlogged = true;
        wm.reportZoomSettled(s, true, true);
        return std::tuple(s.ticks, s.unlogged, s.benchWriteMs.size());
    });
    EXPECT_EQ(counters, std::tuple(0, false, std::size_t{0}));
    program.advance(0.1);
    ASSERT_EQ(program.logLines("zoom: settled ").size(), reports + 1);
    EXPECT_NE(program.settled().find(" ticks=7 "), std::string::npos) << "from the copy";
    EXPECT_NE(program.settled().find("stale=0"), std::string::npos) << program.settled();
    EXPECT_NE(program.settled().find("observed=4 "), std::string::npos) << program.settled();

    program.now([](WindowManager& wm) {
        ZoomSession s = *wm.zoom;
        wm.reportZoomSettled(s, true, true);
        // Counted on the live session, after the report was requested but before the clock moves.
        // The read-back then finds that a write came in between, reports no observed windows and
        // marks the line stale.
        wm.zoom->writes += 1;
        return true;
    });
    program.advance(0.1);
    EXPECT_NE(program.settled().find("observed=0 offscreen=0"), std::string::npos) << program.settled();
    EXPECT_NE(program.settled().find("stale=1"), std::string::npos);
}

TEST(ZoomSettleReport, TheBenchLineNeedsItsSwitchAndSamplesAndAnExitReadsBackOnlyWithTransformRead) {
    LabelStrip program;
    ASSERT_TRUE(program.enter());
    ZoomSession s = program.session();
    s.benchWriteMs = {1.0, 2.0};
    s.benchIntervalMs = {8.0, 8.0};
    program.report(s, {}, true);
    EXPECT_FALSE(program.logged("BENCH zoom")) << "benchlog is off";
    program.now([](WindowManager& wm) {
        wm.context().benchSwitches().set(BenchSwitch::benchlog, true);
        return true;
    });
    // The interval samples stay and the line is still withheld, so the write samples decide. This
    // runs before the report that does log, because a BENCH line already in the log would spoil
    // the check.
    ZoomSession idle = s;
    idle.benchWriteMs.clear();
    program.report(idle, {}, true);
    EXPECT_FALSE(program.logged("BENCH zoom")) << "no moving tick since the last report";
    program.report(s, {}, true);
    char line[160];
    // The sample fields are formatted with BenchSummary itself, so this checks which list lands in
    // which field, not how a summary is computed.
    std::snprintf(line, sizeof line,
                  "BENCH zoom ticks=2 windows=4 write_ms=%s interval_ms=%s chrome=0 resizes=0 resize_ms=0.00 scale=%.3f",
                  BenchSummary(s.benchWriteMs).field().c_str(), BenchSummary(s.benchIntervalMs).field().c_str(),
                  s.camera.scale);
    EXPECT_TRUE(program.logged(line));

    // An exit's report: without read-back unless "transformread" is on.
    program.now([](WindowManager& wm) {
        wm.zoomKey(ZoomNavigation::Escape{});
        return true;
    });
    // Escape only starts the flight home; the simulated second carries it to the exit, whose
    // report is then the newest settled line.
    program.advance(1);
    ASSERT_FALSE(program.open());
    EXPECT_NE(program.settled().find("observed=0 offscreen=0"), std::string::npos) << program.settled();
    EXPECT_NE(program.settled().find("stale=1"), std::string::npos);
    program.resuspend();
    program.now([](WindowManager& wm) {
        wm.context().benchSwitches().set(BenchSwitch::transformread, true);
        return true;
    });
    ASSERT_TRUE(program.enter());
    program.now([](WindowManager& wm) {
        wm.zoomKey(ZoomNavigation::Escape{});
        return true;
    });
    program.advance(1);
    ASSERT_FALSE(program.open());
    EXPECT_NE(program.settled().find("stale=0"), std::string::npos) << program.settled();
    EXPECT_NE(program.settled().find("observed=4 "), std::string::npos) << program.settled();
}

TEST(ZoomSettleReport, BadgeLinesOnlyWithDeveloperLogging) {
    // The environment is handed over at construction, so each pass needs a fresh program. Both
    // passes take the same steps, which leaves KESTRUNE_DEV_LOG as the one difference.
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        LabelStrip program(dev ? std::map<std::string, std::string>{{"KESTRUNE_DEV_LOG", "1"}}
                               : std::map<std::string, std::string>{});
        program.quickJumpEnabled(false);
        ASSERT_TRUE(program.enter());
        program.report(program.session(), {}, true);
        EXPECT_EQ(program.logged("zoom: badge wid="), dev);
    }
}

}  // namespace
}  // namespace kestrune
