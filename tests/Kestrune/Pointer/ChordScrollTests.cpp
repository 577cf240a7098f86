/*
 * Feeds simulated scroll events with held modifiers to the chord-scroll controller and checks both
 * outcomes of its decision. What the controller does with an event lands in the fixture's
 * recorders (steps, pans, zooms, stack scrolls), while received() counts the events that were let
 * through. Both add up over a test, so an expected value includes what earlier lines of the same
 * test caused. Controller calls go through program.main; hold, scroll and the world's pointer
 * supply the input.
 */
#include "tests/Kestrune/Pointer/ChordScrollFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrune::testing {
namespace {

// One more modifier bit on top of the default chord. A chord must match exactly, so this value is
// not also the default chord although it contains its bits.
constexpr std::uint32_t chordScrollZoomChord = chordScrollCommandOption | 512;
// Phases for scroll's fourth argument. The first two arguments are the vertical and the horizontal
// amount, the third tells precise points from wheel lines, and the fifth is the momentum phase.
constexpr std::int64_t scrollBegan = 1, scrollChanged = 2, scrollEnded = 4;

TEST(ChordScroll, ASwipeNavigatesByWholeStepsOnTheAxisItStartedOn) {
    ChordScrollProgram program;
    program.applyEnabled();
    EXPECT_EQ(program.logged("INFO  chord-scroll: snapshot chord=⌥⌘ action=navigate invert=false"), 1);
    program.hold(chordScrollCommandOption);
    program.scroll(0, 100, true, scrollBegan);
    program.scroll(0, 100, true, scrollChanged);
    program.scroll(300, 50, true, scrollChanged);  // mostly vertical now: the axis stays horizontal
    program.scroll(0, 0, true, scrollEnded);
    program.scroll(0, 80, true, 0, 1);  // momentum after the lift
    using Step = ChordScrollProgram::Step;
    // Positive travel gives negative steps. The two events of 100 give one step each, the 50 after
    // them does not complete a third, and neither the 300 on the other axis nor the 80 of momentum
    // adds one.
    EXPECT_EQ(program.steps_, (std::vector<Step>{{-1, true}, {-1, true}}));
    EXPECT_EQ(program.received(), 0u) << "every event of the gesture is swallowed";

    // A wheel notch is one step, whatever its size; without the chord it passes.
    program.scroll(-3, 0, false);
    // Three lines still make one step. The second member is empty for a wheel and true for the
    // swipe above.
    EXPECT_EQ(program.steps_.back(), (Step{1, std::nullopt}));
    program.hold(0);
    program.scroll(-3, 0, false);
    EXPECT_EQ(program.received(), 1u);
}

TEST(ChordScroll, PanMovesTheStripByLinesOrPoints) {
    ChordScrollProgram program("[mouse.chord-scroll]\naction = \"pan\"\ninvert = true\n");
    program.applyEnabled();
    EXPECT_EQ(program.logged("chord-scroll: snapshot chord=⌥⌘ action=pan invert=true"), 1);
    program.hold(chordScrollCommandOption);
    program.scroll(1, 0, false);
    program.scroll(0, -7.5, true, scrollChanged);
    // A wheel line counts as 16 points, and a precise delta is taken as it is.
    EXPECT_EQ(program.pans, (std::vector<double>{16, -7.5}));
    program.hold(chordScrollCommandOption | 4096);  // an extra key breaks the chord
    program.scroll(1, 0, false);
    EXPECT_EQ(program.received(), 1u);
}

TEST(ChordScroll, TheZoomChordZoomsOnlyWhereTheTileHostGatePasses) {
    ChordScrollProgram program;
    program.applyEnabled();
    program.hold(chordScrollZoomChord);
    program.scroll(1, 0, false);
    program.scroll(-10, 0, true, scrollChanged);
    ASSERT_EQ(program.zooms.size(), 2u);
    // Zoom amounts are natural logarithms of the scale: a notch is ln 1.25, and a precise delta
    // counts 0.005 per point, so -10 gives -0.05.
    EXPECT_DOUBLE_EQ(program.zooms[0], std::log(1.25));
    EXPECT_DOUBLE_EQ(program.zooms[1], -0.05);
    EXPECT_EQ(program.samples[1], "raw=-10.0 axis=v precise=1");
    program.scroll(0, 0, true, scrollChanged);
    EXPECT_EQ(program.zooms.size(), 2u) << "nothing to zoom";
    EXPECT_EQ(program.received(), 0u) << "swallowed all the same";

    // With 26 as the second argument the zoom gate is closed. The zoom chord does not fall back to
    // navigating, so its event passes.
    ChordScrollProgram older("", 26);
    older.applyEnabled();
    older.hold(chordScrollZoomChord);
    older.scroll(1, 0, false);
    EXPECT_TRUE(older.zooms.empty());
    EXPECT_EQ(older.received(), 1u) << "neither zoom nor the chord: it passes";
}

TEST(ChordScroll, PlainScrollingOverAStackWaitsForFreshCovers) {
    ChordScrollProgram program;
    program.applyEnabled();
    StackScrollZone zone;
    zone.displayUUID = "HHHHHHHH-7777";
    // The zone spans x 600 to 1000 and y 300 to 700. Its hole is the corner up to (650, 350); the
    // cover delivered later fills the opposite corner from (900, 600).
    zone.area = Rect{600, 300, 400, 400};
    zone.holes = {Rect{600, 300, 50, 50}};
    program.main([&](ChordScrollController& c) { c.setStackZones({zone}); });
    program.scroll(-2, 0, false);
    program.scroll(-2, 0, false);
    EXPECT_EQ(program.received(), 2u) << "covers stale: both pass";
    EXPECT_EQ(program.coverRequests, 1) << "one request outstanding";

    // Delivering a list makes the covers fresh, so the next event can be decided at once: -2 lines
    // at 16 points each are recorded as 32.
    program.main([](ChordScrollController& c) { c.setStackCovers(std::vector<Rect>{Rect{900, 600, 100, 100}}); });
    program.scroll(-2, 0, false);
    program.scroll(0, 5, true, scrollChanged);  // horizontal: passes
    EXPECT_EQ(program.stackScrolls, std::vector<double>{32}) << "the event's own sign, in points";
    program.world.state().pointer = Point{610, 310};
    program.scroll(-2, 0, false);
    program.world.state().pointer = Point{950, 650};
    program.scroll(-2, 0, false);
    EXPECT_EQ(program.stackScrolls.size(), 1u) << "a hole and a cover pass";
    EXPECT_EQ(program.received(), 5u);

    // Back on a spot that neither the hole nor the cover holds, so the age of the list is the one
    // reason left for the event to pass.
    program.world.state().pointer = Point{800, 500};
    program.world.advance(1.0);
    program.scroll(-2, 0, false);
    EXPECT_EQ(program.coverRequests, 2) << "a second old enough to ask again";
    EXPECT_EQ(program.received(), 6u);
    program.main([](ChordScrollController& c) { c.setStackCovers(std::nullopt); });
    program.scroll(-2, 0, false);
    EXPECT_EQ(program.received(), 7u) << "no list: everything counts as covered";

    // With the chord the stack scrolls whatever covers it.
    program.main([](ChordScrollController& c) { c.markStackCoversStale(); });
    program.hold(chordScrollCommandOption);
    program.scroll(1, 0, false);
    EXPECT_EQ(program.stackScrolls.back(), -16);
    EXPECT_EQ(program.received(), 7u);
}

TEST(ChordScroll, KeysCountAsTheFileSetsThem) {
    ChordScrollProgram program("[mouse.chord-scroll]\nnav-step = 60\n");
    program.applyEnabled();
    EXPECT_EQ(program.controller->engine->snapshot.get().navStep, 60);
    program.hold(chordScrollCommandOption);
    program.scroll(0, 130, true, scrollBegan);
    // 130 / 60 is two whole steps with 10 left over; they arrive as one call of -2, not as two
    // calls of -1.
    EXPECT_EQ(program.steps_, (std::vector<ChordScrollProgram::Step>{{-2, true}}));

    ChordScrollProgram off("[mouse.chord-scroll]\nenabled = false\n");
    off.applyEnabled();
    EXPECT_EQ(off.logged("chord-scroll: snapshot"), 0);
    EXPECT_FALSE(off.controller->threadStarted());
    off.hold(chordScrollCommandOption);
    off.scroll(1, 0, false);
    EXPECT_EQ(off.received(), 1u);
}

TEST(ChordScroll, BadInputReachesNoOne) {
    ChordScrollProgram program("[mouse.chord-scroll]\naction = \"pan\"\n");
    program.applyEnabled();
    program.hold(chordScrollCommandOption);
    program.scroll(std::nan(""), 0, false);
    program.scroll(INFINITY, 0, true, scrollChanged);
    EXPECT_TRUE(program.pans.empty());
    // Comparisons with NaN are false, so no display's frame contains this point and even a finite
    // delta has no strip to pan.
    program.world.state().pointer = Point{NAN, 10};
    program.scroll(1, 0, false);
    EXPECT_TRUE(program.pans.empty()) << "no display holds it";
}

TEST(ChordScroll, ASuspendedControllerLeavesItsTapOff) {
    ChordScrollProgram program;
    program.main([](ChordScrollController& c) {
        // The flag is set before the call because the start reads it; set afterwards it would come
        // too late to keep the thread from starting.
        c.suspended = true;
        c.startIfEnabled();
    });
    EXPECT_FALSE(program.controller->threadStarted());
    program.main([](ChordScrollController& c) {
        c.suspended = false;
        c.applyEnabled();
    });
    EXPECT_TRUE(program.tapEnabled());
    program.main([](ChordScrollController& c) {
        c.suspended = true;
        c.pushSnapshot();
        c.setTapEnabled(false);
    });
    EXPECT_FALSE(program.tapEnabled());
}

}  // namespace
}  // namespace kestrune::testing
