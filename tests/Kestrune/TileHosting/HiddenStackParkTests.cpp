/*
 * Calls `parkHiddenStackChild` for window 11 and checks where the window ends up, what the host
 * records say and which requests reached the journal. The constructor builds the state a park
 * starts from: the stack plan, a Space holding the window, and an admitted but hidden host. `park`
 * makes one attempt and answers whether the placement may go on, which is also true when the
 * window was left alone. The park must keep the `host` passed in and the one stored in the model
 * in step.
 */
#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/HiddenStackPark.hpp"

#include <gtest/gtest.h>

// The park of a hidden stack child: its own frame moved just off its display,
// the container's translation keeping it presented where the layout wants it.

namespace kestrune {
namespace {

/// Window 11 a hidden child of a stack on display H, in an admitted, hidden
/// container; window 12, the focused one, beside it.
struct ParkProgram : TileHostingProgram {
    ParkProgram() : TileHostingProgram(std::map<std::string, std::string>{{"KESTRUNE_STACK_TRACE", "1"}}) {
        canvas = canvasWith({11, 12});
        run([&](WindowManager&) {
            // Index 1 is window 12; a focused window 11 would not be parked.
            canvas->focusedIndex = 1;
            for (const auto& w : canvas->windows) {
                if (w->windowID != 11) continue;
                window = w;
                // No `shape` is set, which leaves the child hidden. It is drawn at y = 700 while
                // its own frame is at 60, so the container has to translate it.
                StackLayout::ChildPlan plan;
                plan.id = 11;
                plan.drawn = Rect{40, 700, 800, 600};
                plan.native = Rect{40, 60, 800, 600};
                w->stackPresentation = plan;
            }
            return true;
        });
        display = onLane([&] { return *displayInfoForUUID(context->displayModel(), hostDisplay); });
        // Must follow the run above, which finds `window`, as its element goes into the host. The
        // Space is made first, since both the window's membership and the record need its number.
        host = onLane([&] {
            TileHost made;
            made.space = *context->spaceMover().createTileHostSpace("org.kestrune.Kestrune.tile-host.P",
                                                                    display.frameFull);
            context->spaceMover().addWindowsToSpace(11, made.space);
            made.key = {hostDisplay, 1};
            made.clip = display.frameFull;
            made.native = Rect{40, 60, 800, 600};
            made.presented = Rect{40, 700, 800, 600};
            made.windowID = 11;
            made.pid = 501;
            made.element = window->element;
            made.admitted = true;
            made.hidden = true;
            made.stackHidden = true;
            // Stores a copy; the returned value becomes the `host` member, so there are two
            // records that a park has to update.
            manager->model.tileHosts.store(made);
            return made;
        });
    }
    /// Parks with `others` as the other displays (full frames).
    bool park(std::vector<Rect> others = {}, bool continuous = false) {
        // The window's own display comes first and the others get differing identifiers, so the
        // park can tell them apart.
        std::vector<DisplayInfo> all{display};
        for (std::size_t i = 0; i < others.size(); ++i) {
            DisplayInfo other;
            other.uuid = "NEIGHBOUR-" + std::to_string(i);
            other.frameFull = others[i];
            all.push_back(other);
        }
        return run([&](WindowManager& wm) {
            const bool goesOn =
                wm.parkHiddenStackChild(*window, display, all, continuous, host, Rect{40, 700, 800, 600});
            // Cancels wakes a back-off may have set, so that nothing runs between the attempt and
            // the checks.
            for (auto& [id, wake] : wm.tileHosting.tileBackoffWake) wake.cancel();
            return goesOn;
        });
    }
    std::size_t positionWrites(std::size_t first) {
        std::size_t n = 0;
        for (const auto& call : calls("ax.setAttribute", first)) n += call.find("AXPosition") != std::string::npos;
        return n;
    }
    Rect worldFrame() { return onLane([&] { return world.window(11).window->frame; }); }

    std::shared_ptr<Canvas> canvas;
    std::shared_ptr<ManagedWindow> window;
    DisplayInfo display;
    TileHost host;
};

TEST(HiddenStackPark, AHiddenChildGoesJustOffItsDisplayAndStaysPresentedWhereItWas) {
    ParkProgram program;
    ASSERT_TRUE(program.park());
    const Rect parked = program.worldFrame();
    EXPECT_TRUE(HiddenStackPark::isSafePark(parked, program.display.frameFull, {}));
    EXPECT_EQ(program.host.native, parked);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.model.tileHosts.host(11)->native; }), parked);
    EXPECT_EQ(program.window->lastManagedRect, parked);
    const auto transform = program.onLane([&] { return program.context->spaceMover().spaceTransform(program.host.space); });
    ASSERT_TRUE(transform);
    // The transform is parked minus presented. A window parked at x = 1600 and presented at 40,
    // for example, would have tx = 1560.
    EXPECT_EQ(transform->tx, -(40 - parked.minX()));
    EXPECT_EQ(transform->ty, -(700 - parked.minY()));
    EXPECT_TRUE(program.logged("op=park-hidden"));

    // Already parked safely: no request at all.
    const std::size_t first = program.journalSize();
    ASSERT_TRUE(program.park());
    EXPECT_EQ(program.journalSize(), first);
}

TEST(HiddenStackPark, CandidatesTouchingANeighbourAreSkippedAndWhenAllDoOneWarningLeavesTheWindow) {
    {
        ParkProgram program;
        // Adjoins the display's right edge at 1600, so a spot just off that side would lie on the
        // neighbour and another has to be chosen.
        const Rect right{1600, 0, 1600, 1000};
        ASSERT_TRUE(program.park({right}));
        const Rect parked = program.worldFrame();
        EXPECT_FALSE(parked.intersects(right));
        EXPECT_TRUE(HiddenStackPark::isSafePark(parked, program.display.frameFull, std::vector<Rect>{right}));
    }
    ParkProgram program;
    const std::size_t first = program.journalSize();
    // Spans -10000 to 20000 both ways and so surrounds the display, leaving no spot just outside
    // it free. The answer is still true: the window stays where it is and the placement goes on.
    ASSERT_TRUE(program.park({Rect{-10000, -10000, 30000, 30000}}));
    EXPECT_EQ(program.positionWrites(first), 0u);
    EXPECT_EQ(program.worldFrame(), (Rect{40, 60, 800, 600}));
    EXPECT_EQ(program.loggedCount("WARN  tileHost: hidden stack park unconfirmed wid=11 bundle=com.example.editor "
                                  "reason=no-safe-physical-origin"),
              1u);
}

TEST(HiddenStackPark, TheFocusedWindowAContinuousPassOrAVisibleChildIsNeverParked) {
    // The cases are 11 focused, a continuous pass, and a child with 300 points in view. In all
    // three the park steps aside without a request but lets the placement go on.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        ParkProgram program;
        bool continuous = false;
        program.run([&](WindowManager&) {
            if (c == 0) program.canvas->focusedIndex = 0;
            if (c == 1) continuous = true;
            if (c == 2) program.window->stackPresentation->shape = Rect{40, 700, 800, 300};
            return true;
        });
        const std::size_t first = program.journalSize();
        ASSERT_TRUE(program.park({}, continuous));
        EXPECT_EQ(program.journalSize(), first);
    }
}

TEST(HiddenStackPark, ARefusedRecoveryRecordMovesNothingAndStopsThePlacement) {
    ParkProgram program;
    // The recovery record needs this token. It has to be in place before the window moves, so a
    // refusal must leave no position write behind, and the answer false ends the placement.
    program.addFault(axFault("ax.remoteTokenCreate", {}, "short"));
    const std::size_t first = program.journalSize();
    EXPECT_FALSE(program.park());
    EXPECT_EQ(program.positionWrites(first), 0u);
    EXPECT_EQ(program.worldFrame(), (Rect{40, 60, 800, 600}));
}

}  // namespace
}  // namespace kestrune
