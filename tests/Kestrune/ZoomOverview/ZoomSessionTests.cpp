/*
 * Exercises the zoom overview's session record and the helpers that read a session, a layout or
 * window frames back. The arithmetic helpers work on layouts built by hand, so they need no window
 * manager. The later tests hand a callback to ZoomProgram::run, which returns what the callback
 * returned, and plant faults with addFault before the run that should meet them. Sends are counted
 * from a journal position taken beforehand, which keeps earlier work out of the count.
 */
#include "tests/Kestrune/ZoomOverview/ZoomFixture.hpp"

#include "Kestrune/StackChrome/StackTrace.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kestrune {
namespace {

// The 1600 by 1000 screen less 25 pt at the top: y runs from 25 to 1000 and the middle is at
// 512.5, not 500.
const Rect zoomVisible{0, 25, 1600, 975};

// Fills in only the visible area, the camera scale and the layout. The board keeps its default
// value, so a test whose helper reads the board must assign one.
ZoomSession zoomSessionWith(ZoomOverview::Layout layout, double scale = 1) {
    ZoomSession session;
    session.visible = zoomVisible;
    session.camera.scale = scale;
    session.layout = std::move(layout);
    return session;
}

TEST(ZoomSessionRecord, AFreshSessionIsAtRestAndDropsAWindowWithoutItsApplication) {
    auto board = ZoomOverview::Board::init({ZoomOverview::Item{11, LaneID(), {0, 25, 700, 600}, std::nullopt, 0}}, 40, zoomVisible, 40);
    ASSERT_TRUE(board);
    RunningApp app;
    app.pid = 501;
    for (const bool withApp : {true, false}) {
        const auto session = ZoomSession::entered(SpaceKey{displayA, 1}, *board, zoomVisible, {0, 0, 1600, 1000},
                                                  Screen{}, 1, ZoomOverview::Camera::home(zoomVisible),
                                                  withApp ? std::optional(app) : std::nullopt, 11, 7.5);
        EXPECT_EQ(session.arrival, ZoomSession::Arrival::Value(ZoomSession::Arrival::Stay{}));
        EXPECT_EQ(session.motion, ZoomSession::Motion::Value(ZoomSession::Motion::Anchored{Point{0, 0}}));
        EXPECT_FALSE(session.anchor);
        EXPECT_FALSE(session.lastTick);
        // Minus infinity puts the last gesture infinitely long before any finite clock reading, so
        // the time elapsed since it exceeds any limit.
        EXPECT_TRUE(std::isinf(session.lastGestureAt) && session.lastGestureAt < 0);
        EXPECT_EQ(session.lastActivity, 7.5);
        EXPECT_EQ(session.layout.items.size(), 1u);
        EXPECT_EQ(session.previousWindowID, withApp ? std::optional<std::uint32_t>(11) : std::nullopt);
        EXPECT_FALSE(session.overlayWindow());
    }
    const std::map<int, std::uint32_t> jumps{{3, 30}, {0, 10}, {1, 20}};
    EXPECT_EQ(zoomJumpOrder(jumps), (std::vector<std::pair<int, std::uint32_t>>{{0, 10}, {1, 20}, {3, 30}}));
}

TEST(ZoomReadBack, RectanglesFormatAsPrintfsOneDecimalDoes) {
    const double inf = std::numeric_limits<double>::infinity();
    // 0.25 is an exact tie and goes to the even digit, 0.2; 0.35 is stored slightly below its
    // decimal value and gives 0.3, while 0.05 is stored slightly above and gives 0.1. Negative
    // values that round to zero keep their sign, so -0.04 prints as -0.0.
    for (const Rect& r : {Rect{1, 2, 3, 4}, Rect{-0.04, 0.05, 0.25, 0.35}, Rect{-0.0, 1e15, 2.675, 1.0 / 3},
                          Rect{-1e300, 0, 1e300, 1e-9}, Rect{-inf, 0, inf, 1}}) {
        // Printed in full, 1e300 takes 301 digits before the point, and one rectangle holds it
        // twice. In a buffer of 600 bytes snprintf would cut the text short and the comparison
        // would fail.
        char expected[2048];
        std::snprintf(expected, sizeof expected, "%.1f,%.1f,%.1f,%.1f", r.minX(), r.minY(), r.width(), r.height());
        EXPECT_EQ(formatRect(r), expected);
    }
}

TEST(ZoomReadBack, TransformsMatchWithinTheirTolerances) {
    const AffineTransform base{0.5, 0, 0, 0.5, 100, 40};
    struct Row {
        AffineTransform other;
        bool matches;
    };
    // Diagonal entries off by 0.0009 pass and a shear of 0.0011 fails; translations off by 0.04
    // pass and 0.06 fails. Each refused row changes one entry alone, so a failure points at that
    // entry.
    for (const Row& row : {Row{{0.5009, 0, 0, 0.5009, 100.04, 39.96}, true}, Row{{0.5, 0, 0, 0.5, 100.06, 40}, false},
                           Row{{0.5, 0.0011, 0, 0.5, 100, 40}, false}, Row{{0.5, 0, 0, 0.5, 100, 40.06}, false}})
        EXPECT_EQ(zoomTransformsMatch(base, row.other), row.matches) << row.other.tx << " " << row.other.b;
}

TEST(ZoomReadBack, OverlapsCountOnlyPairsMeetingByMoreThanAPoint) {
    // Sharing a 1 pt strip is no overlap; three mutually overlapping windows make three pairs.
    EXPECT_EQ(zoomOverlapCount(std::vector{zoomPlaced(1, {0, 0, 101, 100}), zoomPlaced(2, {100, 0, 100, 100})}), 0);
    // Windows 1 and 2 share 50 by 50 pt, 1 and 3 share 80 by 80, 2 and 3 share 70 by 70; window 4
    // starts at x 500 and meets none.
    EXPECT_EQ(zoomOverlapCount(std::vector{zoomPlaced(1, {0, 0, 100, 100}), zoomPlaced(2, {50, 50, 100, 100}),
                                           zoomPlaced(3, {20, 20, 100, 100}), zoomPlaced(4, {500, 0, 10, 10})}),
              3);
    // Sorted by x internally: items given right to left still count.
    EXPECT_EQ(zoomOverlapCount(std::vector{zoomPlaced(2, {90, 0, 100, 100}), zoomPlaced(1, {0, 0, 100, 100})}), 1);
    EXPECT_EQ(zoomOverlapCount(std::vector<ZoomOverview::Placed>{}), 0);
}

TEST(ZoomReadBack, TheNearestItemToTheMiddleAndTheCameraHoldingAWindow) {
    // Centre (800, 512.5): both windows lie 300 pt away; the earlier wins.
    const auto tie = zoomSessionWith(zoomLayout({zoomPlaced(7, {1000, 462.5, 200, 100}), zoomPlaced(8, {300, 462.5, 200, 100})}));
    EXPECT_EQ(zoomItemNearestCenter(tie), 7u);
    EXPECT_FALSE(zoomItemNearestCenter(zoomSessionWith(zoomLayout({}))));
    EXPECT_FALSE(zoomCamera(7, zoomSessionWith(zoomLayout({}))));

    auto board = ZoomOverview::Board::init({ZoomOverview::Item{11, LaneID(), {0, 25, 700, 600}, std::nullopt, 0},
                                            ZoomOverview::Item{12, LaneID(), {760, 25, 700, 600}, std::nullopt, 0}},
                                           40, zoomVisible, 40);
    ASSERT_TRUE(board);
    // At scale 0.5 a 700 by 600 board item is placed at 350 by 300. Window 12 goes in the second
    // list, the hidden items, so the camera lookup has to cover both.
    ZoomSession session = zoomSessionWith(zoomLayout({zoomPlaced(11, {100, 100, 350, 300})},
                                                 {zoomPlaced(12, {480, 100, 350, 300})}),
                                      0.5);
    session.board = *board;
    const auto hidden = zoomCamera(12, session);
    ASSERT_TRUE(hidden) << "a window only among the hidden items";
    EXPECT_EQ(hidden->scale, 1);
    EXPECT_EQ(*hidden, ZoomOverview::clamp(*hidden, session.board, session.visible));
    EXPECT_TRUE(zoomCamera(11, session));
    EXPECT_FALSE(zoomCamera(99, session));
}

TEST(ZoomReadBack, ObservedFramesMapTheNativeFrameBackThroughTheContainer) {
    ZoomProgram program;
    const auto frames = program.run([](WindowManager& wm) {
        SpaceMover& mover = wm.context().spaceMover();
        std::vector<SpaceId> spaces;
        for (int i = 0; i < 3; ++i)
            spaces.push_back(*mover.createTileHostSpace("org.kestrune.Kestrune.tile-host." + std::to_string(i),
                                                         {0, 0, 1600, 1000}));
        mover.setTransform(spaces[0], AffineTransform{2, 0, 0, 2, 100, 40});
        mover.setTransform(spaces[1], AffineTransform{0, 0, 0, 0, 100, 40});
        mover.setTransform(spaces[2], AffineTransform{1, 0, 0, 1, 10, 10});
        // Window 11 gives the worked case: x is 300 - 100 / 2 = 250, y is 200 - 40 / 2 = 180 and
        // the size is halved. Window 12 is left out because a transform of zero scale has no
        // inverse, 13 because its space was never created. Window 14 is read twice and the later
        // read replaces the earlier.
        const std::vector<ZoomObservedRead> reads{
            {11, spaces[0], {300, 200}, {800, 600}},
            {12, spaces[1], {300, 200}, {800, 600}},
            {13, 987654, {300, 200}, {800, 600}},
            {14, spaces[2], {0, 0}, {10, 10}},
            {14, spaces[0], {300, 200}, {800, 600}},
        };
        return observedZoomFrames(mover, reads);
    });
    EXPECT_EQ(frames, (std::map<std::uint32_t, Rect>{{11, {250, 180, 400, 300}}, {14, {250, 180, 400, 300}}}));
}

TEST(ZoomReadBack, WithoutTheMessageSendEntryNothingIsObserved) {
    ZoomProgram program;
    program.addFault(axFault("ws.lookup", {{"name", "objc_msgSend"}}, "missing"));
    const auto frames = program.run([](WindowManager& wm) {
        const std::vector<ZoomObservedRead> reads{{11, 1, {300, 200}, {800, 600}}};
        return observedZoomFrames(wm.context().spaceMover(), reads);
    });
    EXPECT_TRUE(frames.empty());
}

TEST(ZoomReadBack, TheReHideStopsAfterThreeRoundsAndKeepsWindowsNotDescribed) {
    ZoomProgram program;
    const SpaceId space = program.run([](WindowManager& wm) {
        return *wm.context().spaceMover().createTileHostSpace("org.kestrune.Kestrune.tile-host.11", {0, 0, 1600, 1000});
    });
    const std::vector<ZoomSession::Saved> saved{{11, space, {}, true, {}, false}, {999, space, {}, true, {}, false}};
    const std::size_t first = program.journalSize();
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedHideSpacesOperation"}}, "refuse:reported"));
    // The refused hide is tried once in each of three rounds, although two windows name the space.
    // The result is the set of windows still pending, not those that were hidden.
    const auto left = program.run([&](WindowManager& wm) { return wm.rehideRevealedSpaces(saved); });
    EXPECT_EQ(left, (std::set<std::uint32_t>{11, 999}));
    EXPECT_EQ(program.sends("SLSBridgedHideSpacesOperation", first), 3u);
    // Nothing pending: no round sends anything.
    const std::size_t second = program.journalSize();
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.rehideRevealedSpaces({}); }).empty());
    EXPECT_EQ(program.sends("SLSBridgedHideSpacesOperation", second), 0u);
}

}  // namespace
}  // namespace kestrune
