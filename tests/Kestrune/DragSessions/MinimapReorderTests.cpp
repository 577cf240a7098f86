/*
 * Calls the minimap's resize and reorder and the switcher's reorder directly on the lane, then
 * checks the strip's order, widths, scroll offset and log. An order that the canvas cannot take
 * yet is kept as a pending arrangement under the desktop's key, and a later reconcile applies it
 * when the awaited windows have come. The strip starts as 101, 102, 103, 201, and the expected
 * orders are worked out from that.
 */
#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <functional>
#include <limits>
#include <tuple>

namespace kestrune {
namespace {

using Order = std::vector<WindowNumber>;
using Source = StripPlacement::FirstVisitOrderSource;

constexpr const char* gaps16 = "[layout]\nouter-gap-horizontal = 16\n";

// Reads the strip from its first slot to its last and leaves out windows that are not tiled, so
// the positions match the slot numbers given to a reorder.
Order tiledOrder(const Canvas& canvas) {
    Order ids;
    for (const auto& w : canvas.tiledWindows()) ids.push_back(w->windowID);
    return ids;
}

// An empty limit in the expectations means that the window must end up without one, whether it was
// forgotten or never learned. `line` need only be part of a logged line.
struct ResizeCase {
    const char* name;
    std::function<void(ManagedWindow&)> setUp;
    double width;
    double requested;
    std::optional<double> minMain;
    std::optional<double> maxMain;
    const char* line;  // none: nothing logged
};

// The display is 1440 wide; outer gaps of 16 leave 1408.
TEST(MinimapResize, TheWidthIsFlooredAndCappedAndLearnedLimitsItContradictsGo) {
    // NaN fails every ordered comparison, so limits alone cannot be relied on to stop it; the last
    // case checks that neither the width nor the log changes. The 0.4 case likewise expects the
    // stored 600 to stay exactly as it is.
    const ResizeCase cases[] = {
        {"a narrow width takes the floor", nullptr, 100, 240, {}, {}, "minimap resize wid=101 \u2192 240px on 1A2B3C4D anchorFar=false"},
        {"a wide one the display's usable width", nullptr, 3000, 1408, {}, {}, "minimap resize wid=101 \u2192 1408px on 1A2B3C4D"},
        {"a change of 0.4 is none", [](ManagedWindow& w) { w.requestedWidth = 600; }, 600.4, 600, {}, {}, nullptr},
        {"a maximum below the width goes, a minimum below it stays",
         [](ManagedWindow& w) {
             // The new width of 600 lies above the learned maximum of 500, which is dropped, and
             // above the learned minimum of 300, which still holds.
             w.requestedWidth = 450;
             w.minMain = 300;
             w.maxMain = 500;
         },
         600, 600, 300, std::nullopt, "minimap resize wid=101 \u2192 600px"},
        {"a width that is no number changes nothing", [](ManagedWindow& w) { w.requestedWidth = 500; },
         std::numeric_limits<double>::quiet_NaN(), 500, {}, {}, nullptr},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MinimapProgram program(gaps16);
        auto window = program.window(101);
        program.run([&](WindowManager& wm) {
            // Set in the same turn on the lane as the resize, so no refresh can change the widths
            // or limits in between.
            if (c.setUp) c.setUp(*window);
            wm.minimapResizeWindow(minimapDisplay, 101, c.width, false);
            return true;
        });
        EXPECT_EQ(window->requestedWidth, c.requested);
        EXPECT_EQ(window->minMain, c.minMain);
        EXPECT_EQ(window->maxMain, c.maxMain);
        if (c.line)
            EXPECT_TRUE(program.logged(c.line));
        else
            EXPECT_FALSE(program.logged("minimap resize"));
    }
}

TEST(MinimapResize, AnchorFarMovesTheScrollByTheChangeWithinBoundsAndAnUntiledWindowIsRefused) {
    MinimapProgram program(gaps16);
    const auto offsets = program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
        canvas.setScrollOffset(100);
        const double before = canvas.scrollOffset();
        // Index 1 is window 102. Adding 100 to its clamped width makes the expected scroll change
        // exactly 100.
        const double oldWidth = canvas.tiledWindows()[1]->clampedRequestedWidth();
        wm.minimapResizeWindow(minimapDisplay, 102, oldWidth + 100, true);
        const double after = canvas.scrollOffset();
        // Computed after the resize, because a wider tile lengthens the strip and so moves its
        // bounds.
        const auto bounds = scrollBounds(canvas, *display, std::nullopt, currentLayoutConfiguration(wm.settings()));
        // Far beyond the strip's end: held at its bound.
        wm.minimapResizeWindow(minimapDisplay, 102, 1400, true);
        const auto widest = scrollBounds(canvas, *display, std::nullopt, currentLayoutConfiguration(wm.settings()));
        return std::tuple(before, after, bounds.clamp(before + 100), canvas.scrollOffset(), widest.max);
    });
    EXPECT_EQ(std::get<1>(offsets), std::get<2>(offsets));
    // The check above would also pass if the bound had cut the shift short. This one shows that
    // the full 100 was applied.
    EXPECT_EQ(std::get<1>(offsets), std::get<0>(offsets) + 100);
    EXPECT_LE(std::get<3>(offsets), std::get<4>(offsets));

    program.run([](WindowManager& wm) {
        // No tiled window has the number 42, so the request is refused with a log line.
        wm.minimapResizeWindow(minimapDisplay, 42, 500, false);
        return true;
    });
    EXPECT_TRUE(program.logged("minimap resize: wid=42 not a tiled window on display 1A2B3C4D"));
}

TEST(MinimapReorder, MovesWithinTheStripAndDragReorderOffStopsBothReorders) {
    MinimapProgram program;
    program.run([](WindowManager& wm) {
        // Taking 101 out leaves 102, 103, 201, and putting it back at slot 2 gives 102, 103, 101,
        // 201: the target slot is counted without the moved window.
        wm.minimapReorder(minimapDisplay, 0, 2);
        return true;
    });
    EXPECT_EQ(program.withCanvas([](WindowManager&, Canvas& canvas) { return tiledOrder(canvas); }),
              (Order{102, 103, 101, 201}));
    EXPECT_TRUE(program.logged("minimap reorder 0\u21922 (lane offset 0) on display 1A2B3C4D"));
    EXPECT_TRUE(program.woken());

    // Indices the tile reorder rejects: nothing moves, nothing is logged.
    program.run([](WindowManager& wm) {
        // The strip has four windows, so slot 9 does not exist.
        wm.minimapReorder(minimapDisplay, 0, 9);
        return true;
    });
    EXPECT_FALSE(program.logged("minimap reorder 0\u21929"));

    program.run([](WindowManager& wm) {
        wm.settings().defaults()->setBool("dragReorder", false);
        wm.minimapReorder(minimapDisplay, 0, 1);
        // A complete list of the strip's windows in another order, so only the setting can be what
        // stops it.
        wm.reorderFromSwitcher(SwitcherReorder{minimapDisplay, 1, 201, std::nullopt, {201, 102, 103, 101}});
        return true;
    });
    EXPECT_EQ(program.withCanvas([](WindowManager&, Canvas& canvas) { return tiledOrder(canvas); }),
              (Order{102, 103, 101, 201}));
    EXPECT_FALSE(program.logged("switcher reorder"));
}

TEST(SwitcherReorder, WhatTheCanvasCannotTakeStaysPendingAndAnUnchangedOrderLogsNothing) {
    MinimapProgram program;
    program.run([](WindowManager& wm) {
        // Desktop 77 has no canvas here, so there is nothing to reorder and the ids are only
        // remembered.
        wm.reorderFromSwitcher(SwitcherReorder{minimapDisplay, 77, 5, std::nullopt, {5, 6}});
        // This desktop has a canvas, but 999 is not on it. The whole order waits, and 101 and 102
        // are not moved ahead of time.
        wm.reorderFromSwitcher(SwitcherReorder{minimapDisplay, 1, 999, std::nullopt, {999, 101, 102}});
        return true;
    });
    EXPECT_TRUE(program.logged("switcher reorder (pending, no canvas/display): space=77 on 1A2B3C4D \u2014 2 ids"));
    EXPECT_TRUE(program.logged("switcher reorder (pending, stale canvas): space=1 \u2014 3 ids"));
    program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        EXPECT_EQ(wm.refreshing.pendingArrangement.at(SpaceKey{minimapDisplay, 77}), (Order{5, 6}));
        // The order is stored together with its source, marked as authoritative.
        EXPECT_EQ(wm.prewarm.prewarmOrderSources.at(SpaceKey{minimapDisplay, 77}), Source::authoritative);
        EXPECT_EQ(wm.refreshing.pendingArrangement.at(canvas.key), (Order{999, 101, 102}));
        EXPECT_EQ(tiledOrder(canvas), (Order{101, 102, 103, 201}));
        // Every window on the canvas and the order as it is: the pending order goes, nothing is logged.
        wm.reorderFromSwitcher(SwitcherReorder{minimapDisplay, 1, 102, std::nullopt, {101, 102, 103, 201}});
        EXPECT_EQ(wm.refreshing.pendingArrangement.count(canvas.key), 0u);
        return true;
    });
    EXPECT_FALSE(program.logged("switcher reorder lane"));
}

TEST(SwitcherReorder, ANeverReconciledDesktopKeepsTheOrderPendingAndStillReordersAtOnce) {
    MinimapProgram program;
    program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        // Clearing the time makes the canvas count as never reconciled. The order is then applied
        // at once and also kept, so that the first reconcile can apply it again.
        canvas.firstReconciledAt.reset();
        wm.reorderFromSwitcher(SwitcherReorder{minimapDisplay, 1, 103, std::nullopt, {103, 101, 102, 201}});
        EXPECT_EQ(tiledOrder(canvas), (Order{103, 101, 102, 201}));
        EXPECT_EQ(wm.refreshing.pendingArrangement.at(canvas.key), (Order{103, 101, 102, 201}));
        EXPECT_EQ(wm.prewarm.prewarmOrderSources.at(canvas.key), Source::authoritative);
        // The window named in the request takes the focus and becomes the flow anchor as well.
        EXPECT_EQ(canvas.focusedWindow()->windowID, 103u);
        EXPECT_EQ(wm.flowAnchorID(), std::optional<WindowNumber>(103));
        return true;
    });
    EXPECT_TRUE(program.logged("switcher reorder lane 'default' on space 1 (current=true)"));
}

TEST(SwitcherReorder, ADesktopNotShownKeepsItsFocusAndIsOnlyPacked) {
    MinimapProgram program;
    // Noted before the switch below, after which this desktop is no longer the current one.
    const SpaceId shown = program.current();
    program.withCanvas([](WindowManager&, Canvas& canvas) {
        // Index 1 is window 102. In the new order 201, 101, 102, 103 it stands at index 2, so
        // keeping the focus on the same window means changing the index.
        canvas.focusedIndex = 1;
        return true;
    });
    program.onLane([&] { return program.world.switchDesktop(77); });
    program.world.runUntilIdle();
    // Marked once the switch has come to rest, so that only calls made for the reorder are
    // counted.
    const std::size_t first = program.journalSize();
    program.run([&](WindowManager& wm) {
        const auto& canvas = *wm.model.canvases.at(SpaceKey{minimapDisplay, shown});
        wm.reorderFromSwitcher(SwitcherReorder{minimapDisplay, shown, 201, std::nullopt, {201, 101, 102, 103}});
        EXPECT_EQ(tiledOrder(canvas), (Order{201, 101, 102, 103}));
        EXPECT_EQ(canvas.focusedWindow()->windowID, 102u);
        return true;
    });
    // The canvas takes the new order, but no window attribute is written while its desktop is out
    // of sight.
    EXPECT_EQ(program.count("ax.setAttribute", first), 0u);
    EXPECT_TRUE(program.logged("switcher reorder lane 'default' on space 1 (current=false)"));
}

// A pending order outlives a minimap reorder made before its windows came,
// and puts them in place once they do. The window comes within the 5 s the
// reconcile pass waits for it, so the world is never left to idle past that.
TEST(PendingArrangement, AnOrderSurvivesAMinimapReorderAndLandsWhenItsWindowArrives) {
    MinimapProgram program;
    // Runs one step on the lane and then lets the world go on for a limited time only, which keeps
    // the steps together within the wait for the window.
    const auto soon = [&](auto f) {
        program.host->mainQueue().async([&] { f(*program.manager); });
        program.world.runUntilIdle(1);
    };
    soon([](WindowManager& wm) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
        Canvas& canvas = *wm.currentCanvas(*display)->first;
        wm.setPendingArrangement({202, 103, 101}, canvas.key, Source::authoritative);
        // The reorder's own reconcile applies the order first (the windows it
        // ranks lead, the others follow): 103, 101, 102, 201; then 0 goes to 1.
        wm.minimapReorder(minimapDisplay, 0, 1);
        EXPECT_EQ(tiledOrder(canvas), (Order{101, 103, 102, 201}));
        // The pending order is rewritten to match the reordered strip, and 202 keeps its place
        // directly before 103, as in the order first given.
        EXPECT_EQ(wm.refreshing.pendingArrangement.at(canvas.key), (Order{101, 202, 103, 102, 201}));
        EXPECT_EQ(wm.refreshing.pendingArrivals.at(canvas.key), (std::set<WindowNumber>{202}));
    });
    // Deferred sweeps meanwhile keep the order and the window it waits for.
    soon([](WindowManager& wm) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
        Canvas& canvas = *wm.currentCanvas(*display)->first;
        EXPECT_EQ(tiledOrder(canvas), (Order{101, 103, 102, 201}));
        // Stops this step when the order is gone, so that the `at` below cannot throw.
        ASSERT_EQ(wm.refreshing.pendingArrangement.count(canvas.key), 1u);
        EXPECT_EQ(wm.refreshing.pendingArrangement.at(canvas.key), (Order{101, 202, 103, 102, 201}));
    });
    sim::WindowState arriving;
    // The number the pending order waits for; any other would join the strip without completing
    // it.
    arriving.id = 202;
    arriving.element = 2;
    arriving.title = "second draft";
    arriving.frame = Rect{300, 100, 600, 500};
    ASSERT_TRUE(program.world.openWindow(502, arriving));
    soon([](WindowManager& wm) { wm.refresh(true, true, std::nullopt); });
    program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        // 202 takes slot 1, between 101 and 103, and the pending order is dropped now that all
        // five of its windows are present.
        EXPECT_EQ(tiledOrder(canvas), (Order{101, 202, 103, 102, 201}));
        EXPECT_EQ(wm.refreshing.pendingArrangement.count(canvas.key), 0u);
        return true;
    });
    EXPECT_TRUE(program.logged("pending arrange applied: space=1 (5 ids \u2192 managed=5)"));
}

}  // namespace
}  // namespace kestrune
