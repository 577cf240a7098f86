/*
 * These tests plant a gap between the size a tile host asked for and the size its window took, run
 * verifyTileSize, and check how the gap is judged. SizeProgram supplies the two halves: answer
 * writes the gap into the model and the fake world, and verify queues the check, runs it and
 * copies out the result. The reveal tests write a fullWidthReveal into the host instead, and the
 * outcome then depends on the frame, the deadline and the display clip. The last test calls
 * awaitTileResize directly and measures its wait on the program's clock.
 */
#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/HostLifecycle/AwaitTileResize.hpp"

#include <gtest/gtest.h>

// What hosted windows really took after the hosting pass sized them: answers
// recorded, refusals accepted within 32 points or kept, lanes offered the
// height first, full-width reveals re-checked until their deadline.

namespace kestrune {
namespace {

struct SizeProgram : HostedStripProgram {
    SizeProgram() {
        refresh();
        // The refresh's follow-ups land before any check.
        world.advance(3);
    }
    /// Host `window` asked `asked`, and the window took `got` at the same origin.
    void answer(WindowNumber window, Size asked, Size got) {
        // Native and presented sizes both start at the asked size, so a later change in either is
        // the work of the check. The host is a copy and has no effect on the model until it is
        // stored back.
        run([&](WindowManager& wm) {
            TileHost host = *wm.model.tileHosts.host(window);
            host.native.size = asked;
            host.presented.size = asked;
            wm.model.tileHosts.store(host);
            world.window(window).window->frame = Rect(host.native.origin, got);
            return true;
        });
    }
    // A snapshot by value, so the expectations do not depend on what later work does to the live
    // state.
    struct Answers {
        // Windows still waiting for a check; a settled one leaves this set whether its size was
        // taken, accepted or refused.
        std::set<WindowNumber> tileSizeChecks;
        std::set<WindowNumber> tileSizeRefused;
        // Maps a window to the size that was asked of it, not to the size it took.
        std::map<WindowNumber, Size> tileSizeAccepted;
        /// Window 11's host's size, the size it is presented at, and its answer.
        std::optional<Size> native;
        std::optional<Size> presented;
        std::optional<ManagedWindow::SizeAnswer> sizeAnswer;
    };
    /// The pass over `windows`, and what it left, read before the refresh it may ask for runs.
    Answers verify(std::set<WindowNumber> windows) {
        return run([&](WindowManager& wm) {
            // Adds to the checks already queued and does not replace them.
            wm.tileHosting.tileSizeChecks.insert(windows.begin(), windows.end());
            wm.verifyTileSize();
            const TileHostingState& s = wm.tileHosting;
            Answers out{s.tileSizeChecks, s.tileSizeRefused, s.tileSizeAccepted, std::nullopt, std::nullopt,
                        std::nullopt};
            // Without a host for window 11 the two sizes stay empty, which tells a lost host from
            // one with a wrong size.
            if (const auto host = wm.model.tileHosts.host(11)) {
                out.native = host->native.size;
                out.presented = host->presented.size;
            }
            if (const auto window = wm.managedWindow(11, 501)) out.sizeAnswer = window->sizeAnswer;
            return out;
        });
    }
};

// The rows straddle both limits. 1280.6 by 719.5 is off by 0.6 and 0.5, so it counts as taken; 20
// narrower is inside 32 and accepted; 40 narrower is outside and refused. The last row is only 10
// narrower, but its 990 height does not fit the display, so it is refused whatever its width.
TEST(TileSizeVerify, ASizeTakenWithinAPointSettlesAndRefusalsAreJudgedAgainst32Points) {
    const Size asked{1280, 720};
    struct Case {
        const char* what;
        Size got;
        bool logged;
        bool accepted;
        bool refused;
    };
    for (const Case& c : std::vector<Case>{{"within a point", {1280.6, 719.5}, false, false, false},
                                           {"20 narrower", {1260, 720}, true, true, false},
                                           {"40 narrower", {1240, 720}, true, false, true},
                                           {"taller than the display", {1270, 990}, true, false, true}}) {
        SizeProgram program;
        program.answer(11, asked, c.got);
        const auto state = program.verify({11});
        EXPECT_TRUE(state.tileSizeChecks.empty()) << c.what;
        EXPECT_EQ(program.logged("tileHost: size refused wid=11"), c.logged) << c.what;
        EXPECT_EQ(state.tileSizeAccepted.count(11) != 0, c.accepted) << c.what;
        if (c.accepted) {
            // The entry holds 1280 by 720 although the window took 1260 by 720.
            EXPECT_EQ(state.tileSizeAccepted.at(11), asked) << c.what;
        }
        EXPECT_EQ(state.tileSizeRefused.count(11) != 0, c.refused) << c.what;
        if (c.logged) {
            EXPECT_EQ(state.native, c.got) << c.what << ": the host keeps what the window took";
            // An accepted refusal is followed by no placement: the window is
            // drawn at the size it took, and its zones must be cut from that.
            EXPECT_EQ(state.presented, c.got) << c.what << ": presented at the size it took";
            // The managed window remembers the pair of asked and taken sizes for accepted and
            // refused answers alike.
            EXPECT_EQ(state.sizeAnswer, (ManagedWindow::SizeAnswer{asked, c.got})) << c.what;
        }
    }
    SizeProgram program;
    program.answer(11, asked, {1240, 720});
    program.verify({11});
    // Pins the whole line, with sizes printed to one decimal; the table above matches only its
    // beginning.
    EXPECT_TRUE(program.logged("INFO  tileHost: size refused wid=11 asked=(1280.0, 720.0) got=(1240.0, 720.0)"));
}

// The 40-point gap would be logged as a refusal if it were judged, so silence shows that the check
// was put off. Keeping the window queued matters: dropping it here would leave the gap unjudged
// after the hold ends.
TEST(TileSizeVerify, HeldHostsAreNotVerifiedAndKeepTheirCheck) {
    {
        SizeProgram program;
        program.answer(11, {1280, 720}, {1240, 720});
        program.run([](WindowManager& wm) {
            wm.tileHosting.tileOverviewHeld = true;
            return true;
        });
        EXPECT_EQ(program.verify({11}).tileSizeChecks, std::set<WindowNumber>{11});
        EXPECT_FALSE(program.logged("size refused"));
    }
    {
        SizeProgram program;
        program.answer(11, {1280, 720}, {1240, 720});
        program.run([](WindowManager& wm) {
            // The drag names the Space that window 11's host is on, which is enough to hold that
            // host.
            wm.tileHosting.tabDrag.emplace(501, std::set<SpaceKey>{SpaceKey{hostDisplay, 1}});
            return true;
        });
        // Window 99 leaves the queue although a hold is on, because without a host there is
        // nothing to verify later.
        EXPECT_EQ(program.verify({11, 99}).tileSizeChecks, std::set<WindowNumber>{11})
            << "held by the tab drag; 99 has no host";
        EXPECT_FALSE(program.logged("size refused"));
    }
}

TEST(TileSizeVerify, InACanvasOfTwoLanesATallerWindowIsOfferedToItsLaneFirst) {
    SizeProgram program;
    program.run([](WindowManager& wm) {
        auto& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
        canvas.lanesEnabled = true;
        canvas.laneOrder = {LaneID("a"), LaneID("b")};
        return true;
    });
    // Only the height differs, 660 against 600, which is the case that a lane may answer by
    // growing.
    program.answer(11, {700, 600}, {700, 660});
    const auto state = program.verify({11});
    // The refit declined (the window has no strip, so nothing is kept): the
    // refusal is judged as usual, and 660 fits the display.
    EXPECT_FALSE(program.run([](WindowManager& wm) {
        return wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows.front()->minCross.has_value();
    }));
    // The window is 60 points taller than asked, more than 32, and is still accepted: extra height
    // is judged by whether it fits the display.
    EXPECT_EQ(state.tileSizeAccepted.count(11), 1u);
}

// The deadline is 50 ms away. The steps below reach about 9 ms, 29 ms and 129 ms, so the first two
// fall before it and the last one after it.
TEST(TileSizeVerify, AFullWidthRevealIsRecheckedUntilItsDeadlineThenBackedOff) {
    SizeProgram program;
    const double deadline = program.uptime() + 0.05;
    program.run([&](WindowManager& wm) {
        TileHost host = *wm.model.tileHosts.host(11);
        host.admitted = true;
        // The window is still far from its target.
        host.fullWidthReveal = TileHost::FullWidthReveal{Rect{0, 0, 1560, 900}, deadline};
        wm.model.tileHosts.store(host);
        return true;
    });
    // Nothing else runs meanwhile: every platform call is the re-check's.
    const auto reads = [&] { return program.journalSize(); };
    // Only the work due now: the re-checks wait for the clock.
    program.now([](WindowManager& wm) {
        wm.tileHosting.tileSizeChecks.insert(11);
        wm.verifyTileSize();
        return true;
    });
    const auto afterFirst = reads();
    // One millisecond past the 8 ms re-check interval, so any growth of the journal comes from
    // that re-check.
    program.world.advance(0.009);
    EXPECT_GT(reads(), afterFirst) << "looked at again after 8 ms";
    program.world.advance(0.02);
    EXPECT_TRUE(program.backOffsLogged("backOffUnconfirmedPlacement 11").empty()) << "before the deadline";
    program.world.advance(0.1);
    // Comparing the whole list also proves that the window was backed off once and not again by a
    // later re-check.
    EXPECT_EQ(program.backOffsLogged("backOffUnconfirmedPlacement 11"),
              std::vector<std::string>{"backOffUnconfirmedPlacement 11 full-width frame did not land"});
}

TEST(TileSizeVerify, ALandedRevealClearsAndSettles) {
    SizeProgram program;
    program.run([&](WindowManager& wm) {
        TileHost host = *wm.model.tileHosts.host(11);
        host.admitted = true;
        const Rect frame = program.world.window(11).window->frame;
        // The host's native frame equals the window's real one, so the only gap left is the one
        // between the frame and the reveal's target.
        host.native = frame;
        // The target is up to 32 points wider than what the window took.
        host.fullWidthReveal =
            TileHost::FullWidthReveal{Rect{frame.origin, Size{frame.size.width + 20, frame.size.height}},
                                      wm.context().host().processInfo().uptime() + 1};
        wm.model.tileHosts.store(host);
        return true;
    });
    // The deadline is a full second ahead, so the reveal clears because the frame landed (20
    // points short, within 32) and not because time ran out.
    program.verify({11});
    EXPECT_FALSE(program.host(11)->fullWidthReveal);
    EXPECT_TRUE(program.backOffsLogged("backOffUnconfirmedPlacement 11").empty());
}

// Landing is not the end for a clipped host: the clip has to be lifted through the platform as
// well, and that call can fail. Both outcomes start from the same host and differ only in the
// fault.
TEST(TileSizeVerify, ALandedRevealGivesBackTheDisplayClipOrBacksOffWhenItCannot) {
    for (const bool refused : {false, true}) {
        SizeProgram program;
        program.run([&](WindowManager& wm) {
            TileHost host = *wm.model.tileHosts.host(11);
            host.admitted = true;
            const Rect frame = program.world.window(11).window->frame;
            host.native = frame;
            // A clip of 100 by 100 at the window's origin, there to be removed once the reveal
            // lands.
            host.shape = Rect{frame.origin, Size{100, 100}};
            // The target is exactly the current frame, so the landing itself is never in doubt and
            // the clip alone decides the result.
            host.fullWidthReveal = TileHost::FullWidthReveal{frame, wm.context().host().processInfo().uptime() + 1};
            wm.model.tileHosts.store(host);
            return true;
        });
        if (refused)
            program.fault("bridge.performSync", {{"class", "SLSBridgedSpaceSetShapeOperation"}}, "refuse:reported", 1);
        program.verify({11});
        if (!refused) {
            const auto host = program.host(11);
            // Stops the test before an empty host is dereferenced below.
            ASSERT_TRUE(host);
            EXPECT_FALSE(host->fullWidthReveal);
            EXPECT_FALSE(host->shape) << "the whole clip shows again";
        }
        // Refused: the window is placed natively for a while.
        EXPECT_EQ(program.backOffsLogged("backOffUnconfirmedPlacement 11"),
                  refused ? std::vector<std::string>{"backOffUnconfirmedPlacement 11 display clip restore"}
                          : std::vector<std::string>{});
    }
}

TEST(TileResizeWait, AWindowNotSeenAtTheAskedSizeIsLoggedOnceTheWaitRunsOut) {
    SizeProgram program;
    const Size size = program.run([&](WindowManager&) { return program.world.window(11).window->frame.size; });
    // Returns how long the call took on the program's own clock, which is also the clock the wait
    // reads.
    const auto wait = [&](double width, double height) {
        const double start = program.uptime();
        program.run([&](WindowManager& wm) {
            Host& host = wm.context().host();
            awaitTileResize(AwaitTileResizeServices{host.graphics(), host.executors(), host.processInfo(),
                                                    wm.context().logger()},
                            11, width, height);
            return true;
        });
        return program.uptime() - start;
    };
    // Asks for half a point more than the window has, which counts as seen. It must run before the
    // failing wait, because the log is searched as a whole.
    wait(size.width + 0.5, size.height);
    EXPECT_FALSE(program.logged("resize not seen in time")) << "within a point";
    // Nothing resizes the window to 1280 by 720, so the wait has to use up its entire observation
    // window before it gives up.
    EXPECT_GE(wait(1280, 720), tileResizeObservationWindow);
    EXPECT_TRUE(program.logged("INFO  tileHost: resize not seen in time wid=11 w=1280 h=720"));
}

}  // namespace
}  // namespace kestrune
