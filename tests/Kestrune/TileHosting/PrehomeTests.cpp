/*
 * Checks that hosted windows out of sight have their native frames moved back into view while the
 * drawn picture stays the same. A host has a native frame, where the window really is, and a
 * presented one, where a translation of its space draws it, so moving the first needs a matching
 * change to the translation. A request for a strip leaves one delayed work item, which waits out
 * the glide and the user's typing before it moves anything.
 */
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/Prehome.hpp"

#include <gtest/gtest.h>

// Prehome: the native frames of hosted windows scrolled out of sight moved
// home while the user is idle, their presentation unchanged.

namespace kestrune {
namespace {

const SpaceKey stripKey{hostDisplay, 1};

/// The strip of four windows, 13 and 14 presented off to the right with
/// their own frames still on the display.
struct PrehomeProgram : ManualHostsProgram {
    PrehomeProgram() : ManualHostsProgram(hostedStripScenario, {{"KESTRUNE_DEV_LOG", "1"}}) {
        run([&](WindowManager& wm) {
            // The glide is fixed so that the tests can state exact times. It is in milliseconds:
            // raising it from 220 to 400 later moves a deadline by 0.18 seconds.
            wm.context().benchTuning().hostGlideOverride = 220;
            // 13 and 14 scrolled off to the right.
            for (const WindowNumber id : {13u, 14u}) {
                // The host is edited as a copy and stored back, and its space is translated by
                // presented minus native, so the model and the drawn position agree. The native
                // frame is left alone for the run to move.
                TileHost host = *wm.model.tileHosts.host(id);
                host.presented.origin = {id == 13 ? 1700.0 : 2500.0, 25};
                wm.context().spaceMover().translate(host.space, host.presented.minX() - host.native.minX(),
                                                    host.presented.minY() - host.native.minY());
                wm.model.tileHosts.store(host);
            }
            return true;
        });
    }
    // Reads and edits that leave pending work to the test's clock.
    TileHost hostNow(WindowNumber window) {
        return now([&](WindowManager& wm) { return *wm.model.tileHosts.host(window); });
    }
    void schedule() {
        now([&](WindowManager& wm) {
            wm.scheduleHomeRepair(stripKey);
            return true;
        });
    }
    bool pending() {
        return now([](WindowManager& wm) { return wm.tileHosting.homeRepairWork.contains(stripKey); });
    }
    /// Where a window goes home: its planned origin, clamped into view.
    Point home(const TileHost& host) {
        // The answer comes from Prehome::target itself, so a mistake in that rule would not show
        // in the tests using this helper. The last test pins the rule with plain numbers.
        return Prehome::target(shown.visibleFrame, planned.at(host.windowID), host.presented.size);
    }
};

TEST(Prehome, TheRunFollowsThePassAfterTheGlideAndMovesOnlyWhatIsOutOfSight) {
    PrehomeProgram program;
    const TileHost before = program.hostNow(14);
    // This check and the next make sure that one window is out of its clip and one is in it.
    // Otherwise a run that moved everything, or nothing, could go unnoticed.
    ASSERT_FALSE(before.presented.intersects(before.clip)) << "window 14 is scrolled off";
    ASSERT_TRUE(program.hostNow(11).presented.intersects(before.clip));
    const TileHost shownBefore = program.hostNow(11);
    // The picture and the length of the log are taken before the request, so the loop at the end
    // covers what was presented from then on. Comparing only the final picture would miss a jump
    // that was put right again.
    const std::string picture = program.world.picture();
    const std::size_t presented = program.world.presentationLog().size();
    program.schedule();

    // The run falls between 0.36 and 0.38 seconds, which is the glide's 0.22 and about 0.15 more.
    // Looking on both sides catches a run during the glide as well as a late one.
    program.world.advance(0.36);
    EXPECT_TRUE(program.pending());
    EXPECT_EQ(program.hostNow(14).native, before.native);
    program.world.advance(0.02);
    EXPECT_FALSE(program.pending());
    const TileHost after = program.hostNow(14);
    EXPECT_EQ(after.native, Rect(program.home(before), before.native.size));
    // The simulated window must agree with the model; storing a new native frame without moving
    // the window would still pass the check above.
    EXPECT_EQ(program.world.window(14).window->frame, after.native);
    EXPECT_EQ(after.presented, before.presented);
    EXPECT_EQ(program.hostNow(11).native, shownBefore.native) << "a shown window is never moved";
    EXPECT_EQ(program.hostNow(11).presented, shownBefore.presented) << "a shown window is never moved";
    EXPECT_TRUE(program.logged("PREHOME rehomed=2 skipped=0 ms="));
    EXPECT_EQ(program.world.picture(), picture);
    for (std::size_t i = presented; i < program.world.presentationLog().size(); ++i)
        EXPECT_EQ(program.world.presentationLog()[i].picture, picture) << "no drawn bounds change";
}

TEST(Prehome, AskedAgainAtOneInstantTheRunStaysAndLaterOrLongerItMoves) {
    PrehomeProgram program;
    const auto work = [&] { return program.now([](WindowManager& wm) { return wm.tileHosting.homeRepairWork.at(stripKey); }); };
    program.schedule();
    const WorkItem first = work();
    program.schedule();
    EXPECT_EQ(work(), first) << "a pass in the same instant leaves the run due when it was";
    EXPECT_FALSE(first.isCancelled());

    // A tenth of a second is well short of the wait, so the first item is still pending. It has to
    // be cancelled, or the strip would have two runs due.
    program.world.advance(0.1);
    program.schedule();
    const WorkItem later = work();
    EXPECT_TRUE(first.isCancelled());
    EXPECT_DOUBLE_EQ(later.deadline(), first.deadline() + 0.1);

    // A longer glide puts the run after it, at the same instant.
    program.now([](WindowManager& wm) {
        wm.context().benchTuning().hostGlideOverride = 400;
        return true;
    });
    // No time has passed since the last request, so the later deadline alone makes this one
    // replace the item: 400 less 220 is 180 milliseconds.
    program.schedule();
    EXPECT_TRUE(later.isCancelled());
    EXPECT_DOUBLE_EQ(work().deadline(), later.deadline() + 0.18);
}

TEST(Prehome, TypingKeepsReschedulingAndNothingMovesUntilTheUserIsIdle) {
    PrehomeProgram program;
    const TileHost before = program.hostNow(14);
    program.schedule();
    // Twenty keys a tenth of a second apart last two seconds, several times the usual wait, yet
    // the request was made only once. The work is still pending because typing puts it off.
    for (int i = 0; i < 20; ++i) {
        program.world.keyDown(0);
        program.world.keyUp(0);
        program.world.advance(0.1);
    }
    EXPECT_TRUE(program.pending());
    EXPECT_EQ(program.hostNow(14).native, before.native);
    program.world.advance(1);
    EXPECT_FALSE(program.pending());
    EXPECT_EQ(program.hostNow(14).native.origin, program.home(before));
}

TEST(Prehome, SwitchedOffNothingIsScheduled) {
    PrehomeProgram program;
    program.now([](WindowManager& wm) {
        wm.context().benchSwitches().set(BenchSwitch::prehome, false);
        return true;
    });
    const TileHost before = program.hostNow(14);
    program.schedule();
    EXPECT_FALSE(program.pending());
    // A second is far more than the 0.38 within which a scheduled run would have finished.
    program.world.advance(1);
    EXPECT_EQ(program.hostNow(14).native, before.native);
    EXPECT_FALSE(program.logged("PREHOME"));
}

TEST(Prehome, OutcomesOfOneWindow) {
    PrehomeProgram program;
    const TileHost start = program.hostNow(14);
    const auto outcome = [&](const std::function<void(TileHost&)>& edit, const Rect& visible,
                             std::optional<Rect> planned = std::nullopt) {
        // The window is handled directly, with no timer involved. The stored host starts from the
        // same saved copy in each case, so an edit to it does not carry over into the next.
        return program.now([&](WindowManager& wm) {
            TileHost host = start;
            edit(host);
            wm.model.tileHosts.store(host);
            return Prehome(wm).prehomeWindow(*program.managed(14), stripKey, visible,
                                             planned.value_or(start.presented));
        });
    };
    const Rect visible = program.shown.visibleFrame;
    // One point into its display: left where it is.
    EXPECT_EQ(outcome([](TileHost& h) { h.presented.origin.x = h.clip.maxX() - 1; }, visible),
              Prehome::Outcome::notApplicable);
    // Already within a point of its target: not counted.
    const Point home = Prehome::target(visible, start.presented, start.presented.size);
    // The native frame is 0.8 points to the right of its target, under the one-point limit, so it
    // is not worth a move.
    EXPECT_EQ(outcome([&](TileHost& h) { h.native.origin = {home.x + 0.8, home.y}; }, visible),
              Prehome::Outcome::notApplicable);
    // Asked above the menu bar, it lands 3 pt lower: the translation keeps it where it is presented.
    const Rect higher{visible.minX(), visible.minY() - 3, visible.width(), visible.height() + 3};
    // Both the visible area and the planned origin are raised by 3 points. A planned origin
    // already inside the area is kept as it is, so raising the area alone would not ask for the
    // higher place.
    EXPECT_EQ(outcome([](TileHost&) {}, higher,
                      Rect{start.presented.minX(), higher.minY(), start.presented.width(), start.presented.height()}),
              Prehome::Outcome::rehomedAfterCorrection);
    const TileHost corrected = program.hostNow(14);
    EXPECT_EQ(corrected.native.minY(), visible.minY());
    EXPECT_EQ(corrected.presented, start.presented);
    const auto transform =
        program.now([&](WindowManager& wm) { return wm.context().spaceMover().spaceTransform(corrected.space); });
    ASSERT_TRUE(transform);
    // Read back, the transform has the opposite sign to the offset given to translate in the
    // set-up. It must come from where the window landed and not from where it was asked to go, or
    // the window would be drawn 3 points off.
    EXPECT_DOUBLE_EQ(transform->ty, -(start.presented.minY() - corrected.native.minY()));
    EXPECT_DOUBLE_EQ(transform->tx, -(start.presented.minX() - corrected.native.minX()));
}

TEST(Prehome, TheTargetIsThePlannedOriginClampedIntoView) {
    const Rect visible{0, 25, 1600, 975};
    // The right limit is 1600 less the width of 800, so 2524 becomes 800, and on the left -900
    // becomes 0. The third window ends at 1100 and 640, inside the area, and keeps its origin.
    EXPECT_EQ(Prehome::target(visible, {2524, 25, 800, 975}, {800, 975}), (Point{800, 25}));
    EXPECT_EQ(Prehome::target(visible, {-900, 25, 800, 975}, {800, 975}), (Point{0, 25}));
    EXPECT_EQ(Prehome::target(visible, {300, 40, 800, 600}, {800, 600}), (Point{300, 40}));
}

}  // namespace
}  // namespace kestrune
