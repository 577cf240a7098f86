/*
 * Sends window 101, minimized, from Desktop 1 to Space 77 without following and checks where the
 * manager's record of it ends up. The fixture prepares the minimized state, the tests issue the
 * send, and the outcome is read from the log, the record's canvas and the send records left over.
 * One test lets the landing happen; the other changes the state first, so that it must not.
 */
#include "tests/Kestrune/WindowSending/SendFixture.hpp"

#include <gtest/gtest.h>

// A minimized window sent without following lands on the target desktop's
// canvas once the window server lists it there, unless something newer
// says otherwise.

namespace kestrune {
namespace {

struct MinimizedProgram : SendProgram {
    MinimizedProgram() {
        world.window(101).window->minimized = true;
        // The simulated window and the manager's own record hold separate minimized flags, so both
        // are set before a send.
        run([](WindowManager& wm) { return wm.locateWindow(101)->window->minimized = true; });
    }
    // Gives nullopt when the manager has no record of the window, so a lost window can't pass for
    // a moved one.
    std::optional<SpaceKey> canvasOf(WindowNumber id) {
        return run([&](WindowManager& wm) {
            const auto located = wm.locateWindow(id);
            return located ? std::optional(located->canvas->key) : std::nullopt;
        });
    }
};

TEST(MinimizedLanding, TheRecordMovesToTheTargetCanvasMadeForIt) {
    MinimizedProgram p;
    ASSERT_FALSE(p.run([](WindowManager& wm) { return wm.model.canvases.count({sendDisplay, 77}) != 0; }));
    ASSERT_TRUE(p.run([](WindowManager& wm) { return wm.sendToSpace(101, 77); }));
    p.wait(0.3);
    EXPECT_TRUE(p.logged("send minimized landing: wid=101 \u2192 space 77"));
    EXPECT_EQ(p.canvasOf(101), (SpaceKey{sendDisplay, 77}));
    EXPECT_FALSE(p.recorded(101));
}

TEST(MinimizedLanding, ARestoredWindowOrAHandBackEndsItWithNothingMoved) {
    struct Case {
        const char* name;
        std::function<void(MinimizedProgram&)> meanwhile;
    };
    const Case cases[] = {
        {"restored before it landed", [](MinimizedProgram& p) { p.world.window(101).window->minimized = false; },
        },
        {"the exit hand-back began",
         [](MinimizedProgram& p) { ++p.manager->model.minimizedLandingGeneration; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MinimizedProgram p;
        // Send and change share one lane call, so no other work on the lane gets between them.
        p.onLane([&] {
            EXPECT_TRUE(p.manager->sendToSpace(101, 77));
            c.meanwhile(p);
            return true;
        });
        EXPECT_FALSE(p.logged("send minimized landing"));
    }
}

}  // namespace
}  // namespace kestrune
