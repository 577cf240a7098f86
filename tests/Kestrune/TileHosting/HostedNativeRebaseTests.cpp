/*
 * Runs the native resize, rebase and move observation of window 11 on a strip hosted by one full
 * apply. Results are judged by the host record, by the attribute and transform writes in the
 * journal, and by the bounds the window server gives. A test notes the journal's size, acts, and
 * then looks only at entries from that index on. The helpers copy the host out of the registry,
 * let the manager change the copy and store it back, so a later host(11) sees the outcome.
 */
#include "tests/Kestrune/TileHosting/HostedStripSetUp.hpp"

#include <gtest/gtest.h>

// Native moves and resizes of a hosted window, the container's transform
// compensating, and the bounded wait for the window server to see the move.

namespace kestrune {
namespace {

// Keeps window 11's managed object beside the hosted strip, because the calls under test take the
// object and not its number. The lookup gives null when the canvas lacks window 11 and the helpers
// dereference it unchecked, so the set-up has to include that window.
struct RebaseProgram : HostedStripProgram {
    RebaseProgram() {
        hostStrip(*this);
        window = run([](WindowManager& wm) {
            for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
                if (w->windowID == 11) return w;
            return std::shared_ptr<ManagedWindow>{};
        });
    }
    /// Runs `f` on the lane with the clock running past a wait for a native move.
    template <class F>
    auto waiting(F f) {
        // The queued block writes here by reference, so it has to finish within the 0.25 s
        // advanced below, before the value is read and the local goes away. f has to return a
        // value, as there is no optional of void.
        std::optional<decltype(f(*manager))> out;
        ProgramOnWorld::host->mainQueue().async([&] { out = f(*manager); });
        world.advance(0.25);
        return *out;
    }
    /// Resizes window 11 to `target`; the frame it ends with.
    Rect resize(Rect target, bool stacked, Point presented) {
        // Read before the block is queued, because display() enters the lane through run itself.
        const DisplayInfo shown = display();
        return waiting([&](WindowManager& wm) {
            TileHost host = wm.model.tileHosts.at(11);
            // Both host and target are changed by the call: host is a copy that has to be stored
            // back, and target comes back as the frame the window ended with, which need not be
            // the one asked for.
            wm.resizeHostedWindow(*window, std::nullopt, stacked, shown, host, target, presented);
            wm.model.tileHosts.store(host);
            return target;
        });
    }
    // Returns target as the call leaves it. A continuous rebase puts the present native frame
    // there, while a host that is left alone gives the asked frame back unchanged.
    Rect rebase(Rect target, bool stacked, bool continuous) {
        return waiting([&](WindowManager& wm) {
            TileHost host = wm.model.tileHosts.at(11);
            wm.rebaseHostedWindow(std::nullopt, *window, stacked, host, target, continuous);
            wm.model.tileHosts.store(host);
            return target;
        });
    }
    /// The frame attributes written from `first` on, in order.
    std::vector<std::string> writes(std::size_t first) {
        std::vector<std::string> out;
        const auto entries = world.journal().entries(ProgramOnWorld::host->pid());
        for (std::size_t i = first; i < entries.size(); ++i) {
            const std::string text = entries[i].text();
            // Entries that name an attribute without setting it are passed over, so the list holds
            // writes alone and their order can be compared.
            if (text.find("ax.setAttribute") == std::string::npos) continue;
            if (text.find("\"AXPosition\"") != std::string::npos) out.push_back("position");
            if (text.find("\"AXSize\"") != std::string::npos) out.push_back("size");
        }
        return out;
    }
    // Matches any entry whose text contains "Transform", so the tests ask for none or at least one
    // and not for an exact number.
    std::size_t transformWrites(std::size_t first) {
        std::size_t n = 0;
        const auto entries = world.journal().entries(ProgramOnWorld::host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].text().find("Transform") != std::string::npos) ++n;
        return n;
    }
    std::shared_ptr<ManagedWindow> window;
};

TEST(HostedNativeResize, AShrinkingStackedWindowIsResizedBeforeItMovesAndOthersMoveFirst) {
    struct Case {
        const char* name;
        bool stacked;
        double dh;
        std::vector<std::string> order;
    };
    // Both cases move the window 100 down. With dh = -200 the bottom edge ends 100 higher than
    // before, and the size has to be written first; with dh = 0 the height is kept, the bottom
    // edge goes 100 lower, and the position is written first.
    for (const Case& c : {Case{"stacked, shrinking", true, -200, {"size", "position"}},
                          Case{"stacked, growing", true, 0, {"position", "size"}}}) {
        SCOPED_TRACE(c.name);
        RebaseProgram program;
        const Rect native = program.host(11)->native;
        const Rect target(native.minX(), native.minY() + 100, native.width(), native.height() + c.dh);
        const std::size_t first = program.journalSize();
        const Rect ended = program.resize(target, c.stacked, program.host(11)->presented.origin);
        EXPECT_EQ(program.writes(first), c.order);
        EXPECT_EQ(ended, target);
        EXPECT_EQ(program.host(11)->native, target);
        EXPECT_GE(program.transformWrites(first), 1u) << "the container compensates";
        // The call reports the target as reached, yet leaves an entry for window 11 so that the
        // size is still compared with the application's answer afterwards.
        program.run([](WindowManager& wm) {
            EXPECT_TRUE(wm.tileHosting.tileSizeChecks.count(11)) << "the size is checked later";
            return true;
        });
    }
}

TEST(HostedNativeResize, AColumnGrowingPastTheRightEdgeTakesTheFullPathAndAShrinkingOneOnlyResizes) {
    for (const bool grows : {true, false}) {
        SCOPED_TRACE(grows ? "grows" : "shrinks");
        RebaseProgram program;
        const Rect visible = program.display().visibleFrame;
        const Rect native = program.host(11)->native;
        // The growing width is measured from the present origin. With a visible frame ending at x
        // = 1600 the right edge would be at 1700 from that origin, and at 1650 from the target's,
        // which lies 50 further left: past the edge either way.
        const double width = grows ? visible.maxX() - native.minX() + 100 : native.width() - 100;
        // Off to the left of where it is presented: no staging.
        const Rect target(native.minX() - 50, native.minY(), width, native.height());
        const std::size_t first = program.journalSize();
        // The presented origin given here is 7 right of the native one, so the target starts 57 to
        // the left of it.
        const Rect ended = program.resize(target, false, Point{native.minX() + 7, native.minY()});
        if (grows) {
            EXPECT_EQ(program.writes(first), (std::vector<std::string>{"position", "size"}));
            EXPECT_EQ(ended, target);
            EXPECT_GE(program.transformWrites(first), 1u);
        } else {
            // The 50 points to the left are dropped along with the position write. As the native
            // origin does not change, the container has nothing to compensate and its transform is
            // not written.
            EXPECT_EQ(program.writes(first), std::vector<std::string>{"size"});
            EXPECT_EQ(ended, Rect(native.origin, target.size)) << "the origin stays";
            EXPECT_EQ(program.transformWrites(first), 0u);
        }
    }
}

TEST(HostedNativeRebase, AContinuousRebaseAdoptsTheNativeFrameAndAnUnadmittedHostIsLeftAlone) {
    RebaseProgram program;
    const Rect native = program.host(11)->native;
    const Rect moved(native.minX() + 60, native.minY(), native.width(), native.height());
    std::size_t first = program.journalSize();
    // The answer is the old native frame and not the one 60 to the right, so the caller goes on
    // from where the window really is.
    EXPECT_EQ(program.rebase(moved, true, true), native);
    EXPECT_TRUE(program.writes(first).empty()) << "not moved during a continuous scroll";

    EXPECT_EQ(program.rebase(moved, false, false), moved) << "a plain column is not rebased";
    program.run([](WindowManager& wm) {
        auto host = wm.model.tileHosts.at(11);
        // The host read here is a copy; the flag counts only once it is stored again.
        host.admitted = false;
        wm.model.tileHosts.store(host);
        return true;
    });
    first = program.journalSize();
    EXPECT_EQ(program.rebase(moved, true, false), moved);
    EXPECT_TRUE(program.writes(first).empty());
    // Checked after all three calls, so it also shows that neither the continuous rebase nor the
    // plain column altered the recorded frame.
    EXPECT_EQ(program.host(11)->native, native);
}

TEST(HostedNativeRebase, AStackedWindowMovesNativelyWhileItsContainerKeepsItInPlace) {
    RebaseProgram program;
    const TileHost before = *program.host(11);
    // Asks the window server for the bounds, where the native origin and the container's offset
    // both count. When the native frame goes 80 down, the offset has to lose 80 for this to stay
    // equal.
    const auto drawn = [&] { return program.run([](WindowManager& wm) { return wm.windowServerBounds(11); }); };
    const auto shownBefore = drawn();
    const Rect moved(before.native.minX(), before.native.minY() + 80, before.native.width(), before.native.height());
    const std::size_t first = program.journalSize();
    EXPECT_EQ(program.rebase(moved, true, false), moved);
    // Width and height are those of the old frame, so no size write is expected.
    EXPECT_EQ(program.writes(first), std::vector<std::string>{"position"});
    const TileHost after = *program.host(11);
    EXPECT_EQ(after.native, moved);
    EXPECT_EQ(after.presented.origin, before.presented.origin);
    EXPECT_EQ(drawn(), shownBefore) << "seen where it was";
    EXPECT_FALSE(program.logged("native move not seen in time"));
}

TEST(HostedNativeResize, AMoveLandingLateIsWaitedForAtMostOneObservationWindow) {
    RebaseProgram program;
    // The delay is as long as the upper bound checked at the end, so the wait has to end by its
    // own limit and not because the move arrived.
    program.world.state().apps[0].behaviour["writeDelay"] = JSONValue(0.2);
    const Rect native = program.host(11)->native;
    const Rect moved(native.minX(), native.minY() + 80, native.width(), native.height() - 80);
    const Point presented = program.host(11)->presented.origin;
    const DisplayInfo shown = program.display();
    const double waited = program.waiting([&](WindowManager& wm) {
        const double start = wm.context().host().processInfo().uptime();
        TileHost host = wm.model.tileHosts.at(11);
        Rect target = moved;
        wm.resizeHostedWindow(*program.window, std::nullopt, true, shown, host, target, presented);
        return wm.context().host().processInfo().uptime() - start;
    });
    // The logged dx and dy are the part of the move that was not seen: the target lies 80 lower at
    // the same x.
    EXPECT_EQ(program.loggedCount("tileHost: native move not seen in time wid=11 dx=0.0 dy=80.0"), 1u);
    EXPECT_GE(waited, 0.119);
    EXPECT_LT(waited, 0.2) << "bounded by the observation window and one poll";
}

// An application moving its hosted window while the echo time of our own
// write runs (a torn-off tab it still drags): the move is looked at again once
// that time is over, and the host takes the frame the window really has. The
// drag settle after it shows the window at its slot again, where the focused
// window's desktop copy brings its real frame too.
TEST(HostedNativeRebase, AnApplicationsMoveWithinTheEchoTimeIsTakenWhenItEnds) {
    RebaseProgram program;
    const TileHost before = *program.host(11);
    const Rect moved = before.native.offsetBy(30, 40);
    ASSERT_TRUE(program.world.selfMove(11, moved));
    program.now([&](WindowManager& wm) {
        // Sets the echo time by hand to end 0.3 s from now, so the observation on the next line
        // falls inside it and the application's move looks like our own write.
        program.window->echoSuppressUntil = wm.context().host().processInfo().uptime() + 0.3;
        wm.observeNativeMoveOrResize(program.window->element, false);
        return true;
    });
    const auto host = [&] { return *program.now([](WindowManager& wm) { return wm.model.tileHosts.host(11); }); };
    EXPECT_EQ(host().native, before.native) << "taken for an echo while the echo time runs";
    // Looked at again 0.05 s after the echo time; a window that had its
    // desktop copy is classified once more 0.05 s later, at 0.4 s.
    program.world.advance(0.42);
    // This has to be read after the move is taken, at 0.4 s at the latest, and before the settle
    // 0.1 s later puts the old frame back; 0.42 s lies between the two.
    EXPECT_EQ(host().native, moved);
    EXPECT_EQ(host().presented, before.presented.offsetBy(30, 40)) << "the container's offset stays";
    // The settle, 0.1 s after the move was taken.
    program.world.advance(0.2);
    EXPECT_EQ(host().presented, before.presented);
    EXPECT_EQ(host().native, before.native);
    // Looks at the simulated window itself, so restoring just the host's record would not be
    // enough.
    EXPECT_EQ(program.world.window(11).window->frame, before.native);
}

}  // namespace
}  // namespace kestrune
