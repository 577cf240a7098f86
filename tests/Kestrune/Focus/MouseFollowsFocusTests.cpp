/*
 * Places the pointer and window 12 at known spots, lets the window manager follow focus, and
 * compares where the pointer ends up. Most checks go through a helper that can first change the
 * manager or the window, then follows focus and reads the pointer, all in one run. One test covers
 * what holds the pointer back, one where in a window it is aimed, and one the separate warp to the
 * middle of another display. A warp is also expected to leave a time in the warp gate.
 */
#include "tests/Kestrune/Navigation/NavigationFixture.hpp"
#include "tests/Kestrune/Motion/TransitionHold.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The pointer follows keyboard focus into the visible part of the focused
// window, and to the middle of a display that newly has focus.

namespace kestrune {
namespace {

class PointerProgram : public NavigationProgram {
public:
    // The pointer starts at (5, 500), left of window 12, which spans x 800 to 1400. A pointer
    // still there afterwards therefore means that no warp happened.
    explicit PointerProgram(const std::string& config = "") : NavigationProgram(config) {
        world.state().pointer = Point{5, 500};
        // Where the layout last put window 12, wholly on display A.
        windowA(12)->lastManagedRect = Rect{800, 100, 600, 500};
    }
    // Gives null when display A's canvas has no such window. The constructor and follow
    // dereference the result unchecked, so they need an id the scenario puts there.
    std::shared_ptr<ManagedWindow> windowA(WindowNumber id) {
        for (const auto& window : canvasOf(displayA)->windows)
            if (window->windowID == id) return window;
        return nullptr;
    }
    /// Follows focus to window `id` of display A; the pointer afterwards.
    Point follow(WindowNumber id, const std::function<void(WindowManager&, ManagedWindow&)>& arrange = {}) {
        const auto window = windowA(id);
        // Arranging, following and reading share one run, so the warp has to be done by the time
        // mouseFollowsFocus returns; one put off until later would read as no move.
        return run([&](WindowManager& wm) {
            if (arrange) arrange(wm, *window);
            wm.mouseFollowsFocus(*window);
            return world.state().pointer;
        });
    }
    // The world time until which the gate counts the manager's own warp as in force.
    double warpUntil() {
        return run([](WindowManager& wm) { return wm.warpGate().state().wmWarpUntil; });
    }
};

// Each case that does not warp changes one thing from a setup that does, so a failure points at
// the condition that was lost.
TEST(MouseFollowsFocus, WarpsIntoTheWindowUnlessSomethingHoldsThePointer) {
    const Point untouched{5, 500};
    struct Case {
        const char* name;
        std::string config;
        std::function<void(WindowManager&, ManagedWindow&)> arrange;
        bool warps;
    };
    // Only an explicit boolean false turns the setting off: left out, or given as the number 1, it
    // still counts as on.
    const Case cases[] = {
        {"setting absent", "", {}, true},
        {"setting not a boolean", "[mouse]\nfollows-focus = 1\n", {}, true},
        {"setting false", "[mouse]\nfollows-focus = false\n", {}, false},
        {"minimised", "", [](WindowManager&, ManagedWindow& w) { w.minimized = true; }, false},
        {"hidden", "", [](WindowManager&, ManagedWindow& w) { w.hiddenByApp = true; }, false},
        {"paused", "", [](WindowManager& wm, ManagedWindow&) { wm.tileHosting.tilingPaused = true; }, false},
        {"transition running",
         "", [](WindowManager& wm, ManagedWindow&) { holdTransition(wm, displayA); }, false},
        {"hidden host", "",
         [](WindowManager& wm, ManagedWindow& w) {
             // The host is admitted, so it is the hidden flag alone that stops the warp; the
             // retained case below is built the same way.
             TileHost host;
             host.admitted = true;
             host.hidden = true;
             wm.model.tileHosts[w.windowID] = host;
         },
         false},
        {"retained host", "",
         [](WindowManager& wm, ManagedWindow& w) {
             TileHost host;
             host.admitted = true;
             host.retainedForSpaceSwitch = true;
             wm.model.tileHosts[w.windowID] = host;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerProgram program(c.config);
        const Rect frame = *program.windowA(12)->lastManagedRect;
        const Point after = program.follow(12, c.arrange);
        if (c.warps) {
            // With no host or stack plan the target is the middle of the managed rect: 800 + 600 /
            // 2 = 1100 and 100 + 500 / 2 = 350.
            EXPECT_EQ(after, (Point{frame.midX(), frame.midY()}));
            EXPECT_GE(program.warpUntil(), program.world.now() + 0.12);
        } else {
            EXPECT_EQ(after, untouched);
        }
    }
    // Stands outside the table because the buttons belong to the simulated world, while a case can
    // only arrange the manager and the window.
    PointerProgram held;
    held.world.state().mouseButtons = 1;
    EXPECT_EQ(held.follow(12), untouched) << "a button held";
}

TEST(MouseFollowsFocus, AimsAtTheVisiblePartAndLeavesAPointerAlreadyThere) {
    PointerProgram program;
    const Rect frame = *program.windowA(12)->lastManagedRect;
    // At (1120, 370) the pointer is inside the window but off its middle, so a needless warp would
    // show as a jump to (1100, 350).
    program.world.state().pointer = Point{frame.midX() + 20, frame.midY() + 20};
    EXPECT_EQ(program.follow(12), (Point{frame.midX() + 20, frame.midY() + 20})) << "already over it";

    // A host presented half off the right edge: the middle of its on-screen half.
    program.world.state().pointer = Point{5, 500};
    // The host spans x 1400 to 1800 and the clip ends at 1600, which leaves 1400 to 1600 with its
    // middle at 1500. Vertically 100 to 700 is all visible, giving 400. The managed rect, whose
    // middle is (1100, 350), must not be used here.
    const Point half = program.follow(12, [](WindowManager& wm, ManagedWindow& w) {
        TileHost host;
        host.admitted = true;
        host.presented = Rect{1400, 100, 400, 600};
        host.clip = Rect{0, 0, 1600, 1000};
        wm.model.tileHosts[w.windowID] = host;
    });
    EXPECT_EQ(half, (Point{1500, 400}));

    // A stack child shows only a slice: the middle of the slice.
    program.world.state().pointer = Point{5, 500};
    // The visible slice spans x 1400 to 1600 and y 500 to 600, so its middle is (1500, 550).
    // Aiming at the whole drawn rect would give (1600, 400), outside the slice.
    const Point slice = program.follow(12, [](WindowManager&, ManagedWindow& w) {
        StackLayout::ChildPlan plan;
        plan.id = w.windowID;
        plan.drawn = Rect{1400, 100, 400, 600};
        plan.visible = Rect{1400, 500, 200, 100};
        w.stackPresentation = plan;
    });
    EXPECT_EQ(slice, (Point{1500, 550}));
}

// This warp goes by display, not by window: it happens only when the pointer is on some other
// display, and aims at the middle of the visible frame.
TEST(MouseFollowsFocus, FocusOnAnotherDisplayWarpsToItsMiddleOnce) {
    PointerProgram program;
    // Hands back the visible frame the manager itself used, so the expected middle does not repeat
    // the display's geometry.
    const auto visible = program.run([](WindowManager& wm) {
        const auto display = *displayInfoForUUID(wm.context().displayModel(), displayB);
        wm.warpCursorForFocus(display);
        return display.visibleFrame;
    });
    const Point middle{visible.midX(), visible.midY()};
    EXPECT_EQ(program.world.state().pointer, middle);
    // The casts cut off fractions, so the logged point is in whole numbers even when the middle is
    // not.
    const std::string line = "select monitor BBBBBBBB — warp cursor to " +
                             std::to_string(static_cast<long>(middle.x)) + "," +
                             std::to_string(static_cast<long>(middle.y));
    EXPECT_TRUE(program.logged(line)) << program.lastLine("select monitor");
    EXPECT_GE(program.warpUntil(), program.world.now() + 0.12);

    // Already on that display, however far from its middle: nothing.
    program.world.state().pointer = Point{3190, 990};
    // The same call as before, with the pointer now in a far corner of display B. Were only the
    // middle good enough, it would jump back there.
    program.run([](WindowManager& wm) {
        wm.warpCursorForFocus(*displayInfoForUUID(wm.context().displayModel(), displayB));
        return true;
    });
    EXPECT_EQ(program.world.state().pointer, (Point{3190, 990}));

    // The same setting governs this warp: with it false the pointer keeps its starting place on
    // display A.
    PointerProgram off("[mouse]\nfollows-focus = false\n");
    off.run([](WindowManager& wm) {
        wm.warpCursorForFocus(*displayInfoForUUID(wm.context().displayModel(), displayB));
        return true;
    });
    EXPECT_EQ(off.world.state().pointer, (Point{5, 500}));
}

}  // namespace
}  // namespace kestrune
