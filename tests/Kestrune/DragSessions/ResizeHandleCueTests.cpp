/*
 * Checks where the resize handle goes and how the tint panel comes and goes. The geometry is
 * tested first by calling handleFrame directly with a rectangle, edge, axis and radius, then
 * through the manager, which takes the rectangle from a stack's box. The tint test is one sequence
 * on shared state: showResizeTint fills wm.drag.resizeTint, a call for another window replaces it,
 * and hideDragCueAndTint empties it.
 */
#include "tests/Kestrune/DragSessions/ChordDragFixture.hpp"

#include "Kestrune/DragSessions/ResizeHandleCue.hpp"
#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"

#include <gtest/gtest.h>

// The handle bar along a dragged edge and the tint inside the window's container.

namespace kestrune {
namespace {

// The on-screen range along a horizontal strip is therefore 0 to 1600, which the rows about lo and
// hi depend on.
const Rect handleScreen{0, 0, 1600, 1000};

TEST(ResizeHandleCue, TheBarSitsOnTheEdgeInsetFromTheCornersAndStaysOnScreen) {
    struct Case {
        const char* what;
        Rect base;
        bool leading;
        Axis axis;
        std::optional<double> radius;
        // No value means that no bar is shown. The number beside the frame is 10 for a radius of
        // 10 and 8 when the radius is unset.
        std::optional<std::pair<Rect, double>> bar;
    };
    // In the first row the trailing edge is at 600 + 700 = 1300, where the 10-point bar starts.
    // Across, 12 points are left free at both corners: 100 + 12 = 112, and 300 − 24 = 276 long. A
    // leading bar ends at the edge instead, so it starts at 590. A cross extent of 32 would leave
    // 8 points and gives no bar; 33 leaves 9 and does. The two rows beyond hi share a base, and
    // the larger radius alone loses the bar.
    const std::vector<Case> cases = {
        {"trailing, radius 10", {600, 100, 700, 300}, false, Axis::horizontal, 10, {{{1300, 112, 10, 276}, 10}}},
        {"leading, radius 10", {600, 100, 700, 300}, true, Axis::horizontal, 10, {{{590, 112, 10, 276}, 10}}},
        {"radius unset", {600, 100, 700, 300}, false, Axis::horizontal, std::nullopt, {{{1299, 112, 10, 276}, 8}}},
        {"vertical strip", {100, 200, 600, 300}, false, Axis::vertical, 10, {{{112, 500, 576, 10}, 10}}},
        {"cross extent 32", {600, 100, 700, 32}, false, Axis::horizontal, 10, std::nullopt},
        {"cross extent 33", {600, 100, 700, 33}, false, Axis::horizontal, 10, {{{1300, 112, 10, 9}, 10}}},
        {"beyond hi by under 12", {1000, 100, 700, 300}, false, Axis::horizontal, 10, {{{1591, 112, 10, 276}, 10}}},
        {"beyond hi by 12", {1000, 100, 700, 300}, false, Axis::horizontal, 16, std::nullopt},
        {"below lo by 12", {-100, 100, 700, 300}, true, Axis::horizontal, 16, std::nullopt},
        {"off screen", {1700, 100, 700, 300}, false, Axis::horizontal, 10, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResizeHandleCue::handleFrame(c.base, c.leading, c.axis, handleScreen, c.radius), c.bar);
    }
}

TEST(ResizeHandleCue, TheManagerReadsTheStackBoxAndTheConfiguredRadius) {
    ChordDragStripProgram p;
    const auto frame = p.run([](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        // Membership and box are both set by hand, so the expected bar follows from the box:
        // leading edge 100 − 10 + 1 = 91, cross start 100 + 12 = 112, length 400 − 24 = 376.
        canvas->stackOf[11] = StackID("s");
        canvas->stackFrames[StackID("s")].box = Rect{100, 100, 500, 400};
        return wm.resizeHandleFrame(11, true, false, *canvas, display);
    });
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->first, (Rect{91, 112, 10, 376})) << "no radius configured: 4 from the edge";
    EXPECT_EQ(frame->second, 8);
    EXPECT_FALSE(p.run([](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        return wm.resizeHandleFrame(99, true, false, *canvas, display).has_value();
    })) << "no host";
}

TEST(ResizeHandleCue, OneTintRidesInTheContainerJustAboveItsWindow) {
    ChordDragStripProgram p;
    p.run([](WindowManager& wm) {
        wm.showResizeTint(wm.model.tileHosts.at(11));
        return true;
    });
    const auto first = p.run([](WindowManager& wm) { return wm.drag.resizeTint; });
    ASSERT_TRUE(first && first->panel);
    // The number is kept because the manager's tint belongs to another window by the end, and the
    // last check still has to ask about this panel.
    const WindowNumber firstPanel = p.run([&](WindowManager&) { return first->panel->windowNumber(); });
    p.run([&](WindowManager& wm) {
        const TileHost host = wm.model.tileHosts.at(11);
        EXPECT_EQ(first->space, host.space);
        EXPECT_DOUBLE_EQ(first->panel->alphaValue(), 0.14);
        EXPECT_TRUE(first->panel->systemGray());
        // Exactly one space is expected, the host's container, so the panel moves along with the
        // window when the container is translated.
        const auto spaces = wm.context().spaceMover().bridgedSpacesForWindow(firstPanel);
        EXPECT_EQ(spaces, std::optional<std::vector<SpaceId>>(std::vector<SpaceId>{host.space}));
        // Bottom-left: 1000 − 60 − 600.
        EXPECT_EQ(first->frame, (Rect{40, 340, 700, 600}));
        return true;
    });
    EXPECT_EQ(p.onLane([&] {
        // The z-order runs from front to back, so directly above means one place earlier in the
        // list.
        const auto order = p.world.state().zOrder;
        const auto panel = std::find(order.begin(), order.end(), firstPanel);
        const auto window = std::find(order.begin(), order.end(), 11u);
        return panel != order.end() && window != order.end() && panel + 1 == window;
    }), true) << "just above the window";

    // A second window's tint hides the first.
    p.onLane([&] {
        // Switched on before the second tint is made, which is why that one has an alpha of 0.24
        // where the first had 0.14.
        p.world.state().appearance.increaseContrast = true;
        return true;
    });
    p.run([](WindowManager& wm) {
        wm.showResizeTint(wm.model.tileHosts.at(12));
        return true;
    });
    p.run([&](WindowManager& wm) {
        EXPECT_EQ(wm.drag.resizeTint->wid, 12u);
        EXPECT_DOUBLE_EQ(wm.drag.resizeTint->panel->alphaValue(), 0.24);
        const auto spaces = wm.context().spaceMover().bridgedSpacesForWindow(firstPanel);
        // No answer and an empty list both count as being in no space.
        EXPECT_TRUE(!spaces || spaces->empty()) << "the first tint left its container";
        wm.hideDragCueAndTint();
        EXPECT_FALSE(wm.drag.resizeTint);
        return true;
    });
}

}  // namespace
}  // namespace kestrune
