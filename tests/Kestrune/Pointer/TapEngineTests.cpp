/*
 * Runs the tap engine behind the chord-scroll controller in a simulated world and checks how its
 * event tap starts, fails, recovers and stops. applyEnabled brings up a tap thread, setEnabled
 * then switches the existing tap, and injected faults make tap creation or the callback misbehave.
 * Scroll deltas go from the tap side into a running sum that the main lane later delivers as one
 * pan, so tests read log lines for the thread's path and program.pans for the data's.
 */
#include "tests/Kestrune/Pointer/ChordScrollFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrune::testing {
namespace {


TEST(TapEngine, EnablingTwiceStartsOneThreadWhoseTapComesUpFromTheSnapshot) {
    ChordScrollProgram program;
    program.applyEnabled();
    program.applyEnabled();
    EXPECT_EQ(program.logged("INFO  chord-scroll: tap thread started"), 1);
    EXPECT_EQ(program.logged("INFO  chord-scroll: tap ENABLED (Accessibility sufficient)"), 1);
    EXPECT_TRUE(program.tapEnabled()) << "enabled before the tap existed, and still on";
    EXPECT_TRUE(program.controller->threadStarted());

    // setEnabled switches the existing tap off and on. The thread-start count stays at 1, so
    // turning the feature back on needs no second thread.
    program.main([](ChordScrollController& c) { c.setEnabled(false); });
    EXPECT_FALSE(program.tapEnabled());
    program.main([](ChordScrollController& c) { c.setEnabled(true); });
    EXPECT_TRUE(program.tapEnabled()) << "the same tap again";
    EXPECT_EQ(program.logged("chord-scroll: tap thread started"), 1);
}

TEST(TapEngine, ANilTapLogsAndALaterEnableTriesOnAFreshThread) {
    ChordScrollProgram program;
    ASSERT_TRUE(program.world.faults().add(
        {"graphics.createTap", {}, sim::FaultEffect::of(sim::FaultEffectKind::null), 1, 0, {}}, 0));
    program.applyEnabled();
    EXPECT_EQ(program.logged("WARN  chord-scroll: tapCreate returned nil — feature unavailable"), 1);
    // After a nil tap the started flag must read false, or the next enable would take the thread
    // as running and do nothing.
    EXPECT_FALSE(program.controller->threadStarted());
    EXPECT_FALSE(program.tap());
    program.applyEnabled();
    // Two, because the start line is logged for the failed attempt as well as for the one that
    // succeeds.
    EXPECT_EQ(program.logged("chord-scroll: tap thread started"), 2);
    EXPECT_TRUE(program.tapEnabled());
}

TEST(TapEngine, ATapThatNeverComesOnAsksForAccessibility) {
    ChordScrollProgram program;
    // Unlike the nil case, a refused tap still exists but is off, so the thread stays and the log
    // asks for the permission.
    ASSERT_TRUE(program.world.faults().add(
        {"graphics.createTap", {}, sim::FaultEffect::of(sim::FaultEffectKind::refuse), 1, 0, {}}, 0));
    program.applyEnabled();
    EXPECT_EQ(program.logged("WARN  chord-scroll: tap created but NOT enabled — grant Accessibility"), 1);
    EXPECT_TRUE(program.controller->threadStarted()) << "the thread keeps running";
}

TEST(TapEngine, ATapHeldPastTheTimeoutIsSwitchedOnAgainAndTheEventPassesUnchanged) {
    ChordScrollProgram program("[mouse.chord-scroll]\naction = \"pan\"\n");
    program.applyEnabled();
    program.hold(chordScrollCommandOption);
    // The callback is held for 5 s, long enough for the system to disable the tap. The engine has
    // to enable it again and let the late scroll through to the application.
    ASSERT_TRUE(program.world.faults().add({"graphics.tapCallback", {}, sim::FaultEffect::latency(5), 1, 0, {}},
                                           program.world.now()));
    program.world.scroll(1, 0, false);
    program.world.advance(1.5);
    program.world.runUntilIdle(10);
    EXPECT_EQ(program.received(), 1u) << "the application got the scroll";
    EXPECT_EQ(program.logged("WARN  chord-scroll: tap was disabled by system — re-enabled"), 1);
    EXPECT_TRUE(program.tapEnabled());
    // Drops anything recorded for the delayed scroll, so the next check sees only the new one.
    program.pans.clear();
    program.scroll(1, 0, false);
    EXPECT_EQ(program.pans, std::vector<double>{-16}) << "working again";
    // Still 1: the second scroll became a pan and was kept from the application.
    EXPECT_EQ(program.received(), 1u);
}

TEST(TapEngine, ASystemDisableOfAFeatureSwitchedOffLeavesItOff) {
    ChordScrollProgram program;
    program.applyEnabled();
    program.main([](ChordScrollController& c) { c.setEnabled(false); });
    // Hands the disable notice straight to the callback. Re-enabling here without looking at the
    // feature's state would bring back a tap the user switched off.
    program.run([&] {
        std::weak_ptr<TapEngine> engine = program.controller->engine;
        return TapEngine::callback(engine, cgEventType::tapDisabledByUserInput, Event{});
    });
    EXPECT_FALSE(program.tapEnabled());
    EXPECT_EQ(program.logged("re-enabled"), 0);
}

TEST(TapEngine, ABurstBeforeMainRunsArrivesAsOneDeliveryOfItsSum) {
    ChordScrollProgram program("[mouse.chord-scroll]\naction = \"pan\"\n");
    program.applyEnabled();
    Event event;
    event.type = cgEventType::scrollWheel;
    event.location = {800, 500};
    // handleScroll is called directly, with no keys held in the world, so the event itself must
    // carry the chord's modifiers.
    event.flags = modifierFlag::command | modifierFlag::option;
    event.doubleFields[eventField::scrollDeltaAxis1] = 1;
    program.main([&](ChordScrollController& c) {
        // On one turn of the main lane, as the tap thread would while main is busy.
        for (int i = 0; i < 1000; ++i) c.engine->handleScroll(event);
    });
    program.world.runUntilIdle(1);
    // 1000 events of delta 1 at −16 points each add up to one pan of −16000.
    EXPECT_EQ(program.pans, std::vector<double>{-16000});

    // Another key restarts the sum; a change of the displays drops it.
    program.pans.clear();
    const SpaceKey right{"RRRRRRRR-2222", 5};
    program.main([&](ChordScrollController& c) {
        c.setInputDisplays({{program.key, Rect{0, 0, 800, 1000}, true}, {right, Rect{800, 0, 800, 1000}, true}});
    });
    event.location = {100, 500};
    Event onRight = event;
    onRight.location = {900, 500};
    onRight.doubleFields[eventField::scrollDeltaAxis1] = 2;
    program.main([&](ChordScrollController& c) {
        c.engine->handleScroll(event);
        c.engine->handleScroll(onRight);
    });
    // The right display's delta of 2 gives −32. Mixing in the left one's −16 would give −48.
    EXPECT_EQ(program.pans, std::vector<double>{-32}) << "the left display's sum is lost";
    program.pans.clear();
    program.main([&](ChordScrollController& c) {
        c.engine->handleScroll(event);
        c.setInputDisplays({{program.key, Rect{0, 0, 1600, 1000}, true}});
    });
    // Counts only nonzero pans, so a delivery of an emptied sum is allowed.
    EXPECT_EQ(std::count_if(program.pans.begin(), program.pans.end(), [](double d) { return d != 0; }), 0)
        << "summed deltas are discarded when the displays change";
}

}  // namespace
}  // namespace kestrune::testing
