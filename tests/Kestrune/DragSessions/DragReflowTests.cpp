/*
 * Exercises the reflow that keeps a desktop's layout up to date while a window is held over it. A
 * test sends requests and counts the reflows through a step that each one records, advancing the
 * simulated clock to pass the throttle. Requests can be run at once, deferred to one trailing
 * reflow, or refused while something else owns the desktop. The later tests look at the scroll
 * offset a reflow leaves behind, which has to keep the held window's strip under the pointer.
 */
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// Live reflow while a window is dragged: one reflow per desktop each 0.025 s
// with one trailing, nothing while something else owns the desktop, and the
// held window's strip pinned where the pointer holds it.

namespace kestrune {
namespace {

const SpaceKey reflowDesktop1{hostDisplay, 1};
const SpaceKey reflowDesktop2{hostDisplay, 2};

struct ReflowProgram : ManualHostsProgram {
    void request(const SpaceKey& key, std::optional<WindowNumber> held = std::nullopt) {
        now([&](WindowManager& wm) {
            wm.requestDragReflow(key, held);
            return true;
        });
    }
    /// Reflows run so far on the desktop (each refreshes its portrait peeks once).
    std::size_t reflows(SpaceId space) const {
        // Whole steps are compared, so counting Space 1 does not pick up a step for Space 12.
        const std::string step = "refreshPortraitPeeks " + std::to_string(space);
        return static_cast<std::size_t>(std::count(steps.begin(), steps.end(), step));
    }
};

TEST(DragReflow, RequestsAreThrottledPerDesktopWithOneTrailingReflow) {
    ReflowProgram program;
    program.run([&](WindowManager& wm) {
        // The second desktop is given an empty canvas so that there is something to reflow there.
        wm.model.canvases[reflowDesktop2] = std::make_shared<Canvas>(reflowDesktop2);
        return true;
    });
    // The ten requests fall at 0 to 0.018 s and the loop ends at 0.02 s, inside the first 0.025 s.
    // The first one runs, and the other nine collapse into a single trailing reflow.
    for (int i = 0; i < 10; ++i) {
        program.request(reflowDesktop1, 12);
        program.world.advance(0.002);
    }
    program.request(reflowDesktop2);
    EXPECT_EQ(program.reflows(1), 1U) << "the first request reflows at once";
    EXPECT_EQ(program.reflows(2), 1U) << "another desktop has its own throttle";
    // The clock reaches 0.026 s, just past the trailing reflow's time.
    program.world.advance(0.006);
    EXPECT_EQ(program.reflows(1), 2U) << "one trailing reflow about 0.025 s after the first";
    program.world.advance(0.06);
    EXPECT_EQ(program.reflows(1), 2U) << "no timer runs on without requests";
    // At 0.086 s the throttle has long expired, so this request doesn't wait.
    program.request(reflowDesktop1);
    EXPECT_EQ(program.reflows(1), 3U) << "after a quiet 0.03 s a request reflows at once";
}

TEST(DragReflow, NothingReflowsWhileATabDragOrAnAimedChordDragOwnsTheDesktop) {
    ReflowProgram program;
    program.run([&](WindowManager& wm) {
        wm.tileHosting.tabDrag = TabDragHold{};
        // The tab drag owns a desktop by listing its key, so the refusal applies to that desktop.
        wm.tileHosting.tabDrag->keys.insert(reflowDesktop1);
        return true;
    });
    program.request(reflowDesktop1, 12);
    EXPECT_EQ(program.reflows(1), 0U);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.drag.reflowSkip; }),
              (std::map<SpaceKey, std::set<WindowNumber>>{{reflowDesktop1, {12}}}))
        << "the held window waits in the skip set for the next reflow";

    // Lets the throttle time go by, so that the next zero must come from the aimed drag and not
    // from a request that is merely waiting.
    program.world.advance(0.05);
    program.run([&](WindowManager& wm) {
        wm.tileHosting.tabDrag.reset();
        ChordDragState state;
        state.key = reflowDesktop1;
        state.wid = 12;
        // The drag names this desktop and already has a drop target. The request is for another
        // window, 13, and is refused all the same.
        state.aim = ChordDropZone::Outcome{ChordDropZone::Strip{}};
        wm.setChordDrag(state);
        return true;
    });
    program.request(reflowDesktop1, 13);
    EXPECT_EQ(program.reflows(1), 0U);
}

TEST(DragReflow, TheHeldWindowsStripIsPinnedUnderThePointer) {
    ReflowProgram program;
    // Lanes off: the strip's stored offset puts the held window where it is drawn.
    program.run([](WindowManager& wm) {
        // Shifting the drawn frame by 90 points makes it differ from the window's place in the
        // layout, so an offset left untouched would fail the comparison.
        TileHost held = *wm.model.tileHosts.host(12);
        held.presented = held.presented.offsetBy(90, 0);
        wm.model.tileHosts.store(held);
        return true;
    });
    program.request(reflowDesktop1, 12);
    const auto offsets = program.run([&](WindowManager& wm) {
        const Canvas& canvas = *wm.model.canvases.at(reflowDesktop1);
        const auto held = std::find_if(canvas.windows.begin(), canvas.windows.end(),
                                       [](const auto& window) { return window->windowID == 12; });
        const TileHost host = *wm.model.tileHosts.host(12);
        // The offset is the window's place on the canvas less its distance from the visible left
        // edge. For example, a window at 800 on the canvas and drawn 890 from that edge needs an
        // offset of -90.
        const double want = (*held)->canvasX - (host.presented.minX() - program.shown.visibleFrame.minX());
        return std::pair{canvas.storedScrollOffset, want};
    });
    EXPECT_DOUBLE_EQ(offsets.first, offsets.second);
    // With lanes off there is a single strip, and its pin is filed under the default lane.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.drag.dragPinnedLanes.at(reflowDesktop1); }),
              std::set<LaneID>{LaneID::defaultLane()});
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.scrolling.gestureEUISession.count("drag:HHHHHHHH-7777:1") == 1;
    })) << "the suppression key names the display and the desktop";

    // Lanes on: only the held window's lane is pinned.
    program.world.advance(0.05);
    const LaneID lower("lower");
    program.run([&](WindowManager& wm) {
        Canvas& canvas = *wm.model.canvases.at(reflowDesktop1);
        canvas.lanesEnabled = true;
        canvas.laneOrder = {LaneID::defaultLane(), lower};
        // Window 14 is alone in the lower lane, so holding it must leave the other three windows'
        // lane unaffected.
        for (WindowNumber id : {11, 12, 13}) canvas.laneOf[id] = LaneID::defaultLane();
        canvas.laneOf[14] = lower;
        // 7 is a marker value: finding it unchanged after the reflow shows that the default lane
        // was not scrolled.
        canvas.laneScroll[LaneID::defaultLane()] = 7;
        // Drops the default lane's pin from the first half, so the set read at the end holds just
        // what this request pinned.
        wm.drag.dragPinnedLanes.clear();
        return true;
    });
    program.request(reflowDesktop1, 14);
    const auto lanes = program.run([&](WindowManager& wm) {
        const Canvas& canvas = *wm.model.canvases.at(reflowDesktop1);
        return std::pair{canvas.laneScroll, wm.drag.dragPinnedLanes.at(reflowDesktop1)};
    });
    EXPECT_EQ(lanes.first.at(LaneID::defaultLane()), 7);
    EXPECT_TRUE(lanes.first.count(lower));
    EXPECT_EQ(lanes.second, std::set<LaneID>{lower});
}

TEST(DragReflow, ALiveReorderOfTheDesktopIsNeitherReadNorPinned) {
    ReflowProgram program;
    program.run([&](WindowManager& wm) {
        // During a live reorder the reflow still runs, as the count of one shows, but it must
        // leave the strip's offset alone. 123 is a marker that any pinning would overwrite.
        wm.drag.liveDragReorder[reflowDesktop1] = LiveDrag{};
        wm.model.canvases.at(reflowDesktop1)->storedScrollOffset = 123;
        return true;
    });
    program.request(reflowDesktop1, 12);
    EXPECT_EQ(program.reflows(1), 1U);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.canvases.at(reflowDesktop1)->storedScrollOffset; }), 123);
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.drag.dragPinnedLanes.count(reflowDesktop1) == 1; }));
}

}  // namespace
}  // namespace kestrune
