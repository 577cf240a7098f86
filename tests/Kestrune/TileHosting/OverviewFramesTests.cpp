/*
 * Places one hosted window at a time, as it leaves its container for Mission Control or comes
 * back. A new OverviewFrames is made over the live manager for each call through the helper, so
 * what lasts between calls is the host records and the simulated window. The tests pass in a host,
 * a display and a frame, then compare the answer with the window, the log and the number of
 * accessibility writes.
 */
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"

#include <gtest/gtest.h>

// The native frames of hosted windows around Mission Control: eligibility,
// the frame a released window keeps or is centred at, staging at a corner,
// the trim and its refusal, and the reclaim.

namespace kestrune {
namespace {

/// The hosted strip with window 12 unable to shrink below 700 × 600, and a
/// second display "N" touching H's bottom-right corner.
constexpr const char* framesScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 },
    { "id": 2, "uuid": "NNNNNNNN-8888", "frame": [1600, 1000, 1200, 800], "menuBar": 25, "desktops": [5],
      "current": 5 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1], "min": [700, 600] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] },
        { "id": 14, "element": 4, "title": "four.md", "frame": [160, 120, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Swaps in the scenario above. Its windows have to keep the numbers 11 to 14, because the base
// makes a host for each of them.
struct FramesProgram : ManualHostsProgram {
    FramesProgram() : ManualHostsProgram(framesScenario) {}

    TileHost hostNow(WindowNumber window) {
        return now([&](WindowManager& wm) { return *wm.model.tileHosts.host(window); });
    }
    // The OverviewFrames lives for this one call, so f should return values and not hold on to it.
    template <class F>
    auto frames(F f) {
        return now([&](WindowManager& wm) {
            OverviewFrames frames(wm);
            return f(wm, frames);
        });
    }
    // A running total since the program began. Tests compare it before and after a step.
    std::size_t writes() { return count("ax.setAttribute"); }
};

// Starts from a host that is eligible and changes one condition per case, so that a refusal can be
// put down to that condition.
TEST(OverviewFrames, Eligibility) {
    struct Case {
        const char* name;
        // Gets the manager as well as the host copy, because some conditions lie in the live
        // record or on the managed window.
        std::function<void(WindowManager&, TileHost&)> set;
        bool eligible;
    };
    const Case cases[] = {
        {"a plain admitted host", [](WindowManager&, TileHost&) {}, true},
        {"a desktop copy", [](WindowManager&, TileHost& h) { h.desktopCopy = true; }, false},
        {"a pending desktop copy", [](WindowManager&, TileHost& h) { h.desktopCopyPending = true; }, false},
        {"handed to native full screen", [](WindowManager&, TileHost& h) { h.nativeHandoff = true; }, false},
        {"the live record handed off",
         [](WindowManager& wm, TileHost& h) {
             // The copy passed to isEligible still has the flag off. The refusal therefore shows
             // that the stored record is looked at too, and an outdated copy is not enough.
             TileHost live = h;
             live.nativeHandoff = true;
             wm.model.tileHosts.store(live);
         },
         false},
        {"suspended for native full screen",
         [](WindowManager& wm, TileHost&) {
             // This flag sits on the managed window and not on the host, so window 11 is looked up
             // through the canvases.
             for (const auto& [key, canvas] : wm.model.canvases)
                 for (const auto& window : canvas->windows)
                     if (window->windowID == 11) window->nativeFullscreenSuspended = true;
         },
         false},
        {"an element naming another window",
         [](WindowManager& wm, TileHost& h) { h.element = wm.model.tileHosts.host(12)->element; }, false},
        {"another owner", [](WindowManager&, TileHost& h) { h.pid = 999; }, false},
    };
    for (const Case& c : cases) {
        // A new program for each case, since some of the changes go into the live model and would
        // carry over.
        FramesProgram program;
        const bool eligible = program.frames([&](WindowManager& wm, OverviewFrames& frames) {
            TileHost host = *wm.model.tileHosts.host(11);
            c.set(wm, host);
            return frames.isEligible(host);
        });
        EXPECT_EQ(eligible, c.eligible) << c.name;
    }
}

// Three frames for the same window lead to three outcomes: kept, refused and centred.
TEST(OverviewFrames, TheNativeReleaseKeepsCentresOrRefuses) {
    FramesProgram program;
    // Answers the question whether the release is still wanted, here with yes throughout.
    const auto always = [] { return true; };
    const DisplayInfo home = program.shown;
    const std::size_t before = program.writes();
    const TileHost host = program.hostNow(11);
    const auto kept = program.frames([&](WindowManager&, OverviewFrames& frames) {
        // The frame ends at x 740 and y 660, inside a display of 1600 × 1000, and starts below the
        // menu bar of 25, so it can stay.
        return frames.nativeReleaseFrame(host, home, Rect{40, 60, 700, 600}, always);
    });
    EXPECT_EQ(kept, (Rect{40, 60, 700, 600}));
    EXPECT_EQ(program.writes(), before) << "kept writes nothing";
    EXPECT_TRUE(program.logged("tileHost: native release kept wid=11 frame=(40.0, 60.0, 700.0, 600.0)"));

    // At 1700 wide the window is wider than the display's 1600, so no position could make it fit.
    // The refusal comes before a write.
    EXPECT_FALSE(program.frames([&](WindowManager&, OverviewFrames& frames) {
        return frames.nativeReleaseFrame(host, home, Rect{0, 0, 1700, 600}, always);
    }));
    EXPECT_TRUE(program.logged("tileHost: native release refused oversized wid=11 frame=(0.0, 0.0, 1700.0, 600.0)"));
    EXPECT_EQ(program.writes(), before);

    // Partly off the display: centred on it.
    const auto centred = program.frames([&](WindowManager&, OverviewFrames& frames) {
        // The size fits, but an x of -300 leaves part of the window beyond the left edge, so a new
        // position is enough and the size is kept.
        return frames.nativeReleaseFrame(host, home, Rect{-300, 60, 700, 600}, always);
    });
    const Rect& v = home.visibleFrame;
    // Half the size is taken from the middle of the visible frame, which leaves the menu bar out.
    // For a visible frame of (0, 25, 1600, 975) the origin would be (450, 212.5).
    EXPECT_EQ(centred, (Rect{v.midX() - 350, v.midY() - 300, 700, 600}));
    EXPECT_TRUE(program.logged("tileHost: native release moved wid=11"));
}

// The second display begins at (1600, 1000), just where the first ends. A window pushed out past
// the bottom-right corner would show up there, so the other corner has to be used.
TEST(OverviewFrames, StagingSkipsTheCornerThatTouchesANeighbour) {
    FramesProgram program;
    const TileHost host = program.hostNow(13);
    const auto staged = program.frames([&](WindowManager&, OverviewFrames& frames) {
        return frames.stage(host, program.shown, Rect{120, 100, 700, 600}, [] { return true; });
    });
    ASSERT_TRUE(staged);
    const Rect& v = program.shown.visibleFrame;
    EXPECT_LT(staged->minX(), v.minX()) << "the bottom-left corner, not the bottom-right";
    EXPECT_GT(staged->maxY(), v.maxY() - 65);
    // Staging changes the position alone. A changed size would have to be undone when the window
    // is taken back.
    EXPECT_EQ(staged->size, (Size{700, 600}));
}

// Asks window 12 for 500 × 400 when it cannot go below 700 × 600, then uses the frame it really
// took for the fallback.
TEST(OverviewFrames, AWindowKeepingALargerSizeIsRefusedTheTrimAndPlacedAtItsOwnSize) {
    FramesProgram program;
    const TileHost host = program.hostNow(12);
    const Rect small{300, 200, 500, 400};
    EXPECT_FALSE(program.frames(
        [&](WindowManager&, OverviewFrames& frames) { return frames.trim(host, small, false); }));
    EXPECT_TRUE(program.logged("tileHost: overview trim refused wid=12 requested=(300.0, 200.0, 500.0, 400.0)"));
    // Read from the simulated window, because the frame asked for says nothing about what the
    // window accepted.
    const Rect actual = program.world.window(12).window->frame;
    // A size of 700 × 600 where 500 × 400 was asked for counts as a refusal. A window that has the
    // requested frame does not.
    EXPECT_TRUE(isOverviewSizeRefusal(actual, small));
    EXPECT_FALSE(isOverviewSizeRefusal(small, small));
    const auto placed = program.frames([&](WindowManager&, OverviewFrames& frames) {
        return frames.placeSizeRefused(host, program.shown, actual, [] { return true; });
    });
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->size, (Size{700, 600}));
    EXPECT_TRUE(program.shown.visibleFrame.contains(*placed));
}

// The window has not left its container, so a reclaim has its frame to set and record, but no
// membership to change.
TEST(OverviewFrames, ReclaimingAWindowOnlyInItsContainerChangesNoSpace) {
    FramesProgram program;
    const auto spaceMoves = [&program] {
        // Picks out the operation that adds windows to one Space and removes them from others.
        // Other synchronous bridge calls may happen without failing the test.
        std::size_t n = 0;
        for (const std::string& call : program.calls("bridge.performSync"))
            if (call.find("SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation") != std::string::npos) ++n;
        return n;
    };
    const std::size_t moves = spaceMoves();
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.reclaimAfterDetach(11, Rect{60, 70, 700, 600}); }));
    const TileHost host = program.hostNow(11);
    // The record takes over the new origin, (60, 70) in place of (40, 60). Later translations are
    // worked out from it, so an old value would present the window in the wrong place.
    EXPECT_EQ(host.native, (Rect{60, 70, 700, 600}));
    EXPECT_TRUE(host.admitted);
    EXPECT_TRUE(host.hidden);
    EXPECT_EQ(spaceMoves(), moves);
    EXPECT_EQ(program.now([](WindowManager& wm) { return wm.context().spaceMover().bridgedSpacesForWindow(11); }),
              std::vector<SpaceId>{host.space});
}

}  // namespace
}  // namespace kestrune
