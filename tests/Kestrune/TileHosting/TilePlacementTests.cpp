/*
 * Places window 11 of a hosted strip through `placeTile` and judges the result by what it leaves
 * behind: the returned flag, the calls in the World's journal, the logged back-offs and the frames
 * stored in the tile host. A small program struct finds the window once and wraps the call, so
 * most tests give just a logical frame. Tests that count calls take a journal position right
 * before placing, which keeps set-up traffic out of the count. The table of reasons is checked
 * without a program, by passing facts straight to the function.
 */
#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/TileHosting/TilePlacement.hpp"

#include <gtest/gtest.h>

// The placement of one tile through its host.

namespace kestrune {
namespace {

// Refreshes first and looks the window up afterwards, because the lookup reads the canvas in the
// model. `at` throws if Desktop 1 of the display has no canvas by then.
struct PlacementProgram : HostedStripProgram {
    PlacementProgram() {
        refresh();
        window = run([](WindowManager& wm) {
            for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
                if (w->windowID == 11) return w;
            // Null when the canvas lacks window 11; `place` dereferences the pointer without a
            // check, so these tests depend on the window being there.
            return std::shared_ptr<ManagedWindow>{};
        });
    }
    // Passes the same rectangle for both frame arguments and runs through `now`, so timers stay
    // pending until a test advances the World.
    bool place(const Rect& logical, bool hostAll = true) {
        const DisplayInfo shown = display();
        const auto strip = canvas();
        return now([&](WindowManager& wm) {
            return wm.placeTile(*window, logical, logical, *strip, {}, shown, {shown}, hostAll, false, true);
        });
    }
    // Counts the entries from index `first` on whose text contains `part`, in the journal of this
    // program's own process. A part such as "ax." therefore stands for a whole family of calls.
    std::size_t callsFrom(std::size_t first, std::string_view part) {
        std::size_t n = 0;
        const auto entries = world.journal().entries(ProgramOnWorld::host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].text().find(part) != std::string::npos) ++n;
        return n;
    }
    std::shared_ptr<ManagedWindow> window;
};

TEST(TilePlacement, AnInactiveSessionOrAHiddenApplicationIsLeftAloneUntouched) {
    for (const bool hiddenApp : {false, true}) {
        SCOPED_TRACE(hiddenApp);
        PlacementProgram program;
        if (hiddenApp)
            program.world.hide(501);
        else
            program.run([](WindowManager& wm) {
                // The answer carries the current uptime, so it has no age when the placement reads
                // it.
                wm.startup.sessionActiveCache =
                    StartupState::SessionAnswer{false, wm.context().host().processInfo().uptime()};
                return true;
            });
        // Taken after the application is hidden or the session answer is set, so those steps are
        // not counted.
        const std::size_t first = program.journalSize();
        EXPECT_TRUE(program.place({500, 25, 800, 975}));
        EXPECT_EQ(program.callsFrom(first, "ax."), 0u);
        EXPECT_EQ(program.callsFrom(first, "bridge."), 0u);
        EXPECT_EQ(program.callsFrom(first, "ws."), 0u);
    }
}

TEST(TilePlacement, ALogicalFrameOverHalfAPointTooLargeIsBackedOff) {
    PlacementProgram program;
    const Rect visible = program.display().visibleFrame;
    // The return value is true for 0.4 pt and for 0.6 pt too much, so the log is what tells a kept
    // frame from a backed-off one.
    EXPECT_TRUE(program.place({0, visible.minY(), visible.width() + 0.4, visible.height()}));
    EXPECT_FALSE(program.logged("cannot fit home display"));
    EXPECT_TRUE(program.place({0, visible.minY(), visible.width() + 0.6, visible.height()}));
    EXPECT_TRUE(program.logged("WARN  tileHost: full-size native frame cannot fit home display wid=11"));
    EXPECT_EQ(program.backOffsLogged("backOffUnconfirmedPlacement 11 oversize").size(), 1u);
}

TEST(TilePlacement, ASizeWithinAPointOrAnAcceptedShortfallKeepsTheNativeFrame) {
    PlacementProgram program;
    const TileHost before = *program.host(11);
    std::size_t first = program.journalSize();
    // The tile is 800 wide, so 800.8 differs by 0.8 pt and causes no resize.
    EXPECT_TRUE(program.place({before.presented.minX() - 200, 25, 800.8, 975}));
    EXPECT_EQ(program.callsFrom(first, "ax.setAttribute"), 0u) << "a size within 1 pt is kept";
    EXPECT_EQ(program.host(11)->native, before.native);

    // The application delivered 20 pt less than the 820 asked, and that was accepted.
    program.run([&](WindowManager& wm) {
        // The entry holds the size that was asked for, 820, and not the 800 delivered. The next
        // placement asks for 820 again and matches it.
        wm.tileHosting.tileSizeAccepted[11] = Size{820, 975};
        return true;
    });
    first = program.journalSize();
    EXPECT_TRUE(program.place({before.presented.minX() - 100, 25, 820, 975}));
    EXPECT_EQ(program.callsFrom(first, "ax.setAttribute"), 0u) << "an accepted shortfall is kept";
    EXPECT_EQ(program.host(11)->native, before.native);
    // The tile still moves: the presented origin follows the logical frame while the native frame
    // stays as it was.
    EXPECT_EQ(program.host(11)->presented.origin, (Point{before.presented.minX() - 100, 25}));
}

// The rows fix the order of the checks. In the first, several later reasons would apply as well,
// yet "not-allowed" wins. A scroll tick needs both of the last two facts; with either one false
// the reason is "reshown-stack-child".
TEST(TilePlacement, AChangedTranslationNotGlidedCountsTheFirstReason) {
    using F = TilePlacement::NotGlided;
    const struct {
        F facts;
        const char* reason;
    } cases[] = {
        {{false, false, true, false, true, true}, "not-allowed"},
        {{true, false, true, false, true, true}, "not-admitted"},
        {{true, true, true, false, true, true}, "role-change"},
        {{true, true, false, false, true, true}, "not-hostall"},
        {{true, true, false, true, true, true}, "scroll-tick"},
        {{true, true, false, true, true, false}, "reshown-stack-child"},
        {{true, true, false, true, false, true}, "reshown-stack-child"},
    };
    for (const auto& c : cases) EXPECT_STREQ(TilePlacement::notGlidedReason(c.facts), c.reason);
}

TEST(TilePlacement, APlacementWithGlidesOffCountsNotAllowed) {
    PlacementProgram program;
    const TileHost before = *program.host(11);
    program.run([&](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        // Lies 300 pt left of the presented frame, so the first call changes the translation and
        // the second, with the same frame, does not.
        const Rect logical{before.presented.minX() - 300, 25, 800, 975};
        wm.tileHosting.tileHostPathCounts.clear();
        EXPECT_TRUE(wm.placeTile(*program.window, logical, logical, *canvas, {}, display, {display}, true, false, false));
        EXPECT_EQ(wm.tileHosting.tileHostPathCounts,
                  (std::map<std::string, std::int64_t, std::less<>>{{"not-allowed", 1}}));
        // Unchanged: nothing counted.
        wm.tileHosting.tileHostPathCounts.clear();
        EXPECT_TRUE(wm.placeTile(*program.window, logical, logical, *canvas, {}, display, {display}, true, false, false));
        EXPECT_TRUE(wm.tileHosting.tileHostPathCounts.empty());
        return true;
    });
}

}  // namespace
}  // namespace kestrune
