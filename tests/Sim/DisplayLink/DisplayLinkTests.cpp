/*
 * Drives display links on a simulated clock and checks when their callbacks come, on which thread
 * and with what times. A test builds a world of two displays, creates a link through the host,
 * starts it and advances the world, which makes the frames happen without real waiting.
 * LinkProgram does this for a link on the main queue and records the ticks; the thread test builds
 * its own link on a spawned run loop. Links are created paused, so nothing is recorded before
 * start. Counts of ticks are often compared with a tolerance of one, since a span may or may not
 * include the frame at its edge.
 */
#include "KestruneRules/JSON/WireCoder.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestrune::sim {
namespace {

// The displays run at 60 and 120 frames a second, so a link paced by the wrong one gives half or
// double the ticks. The second starts as a copy of the first, so whatever must be unique (id,
// frame, desktops, current desktop) has to be set again.
Scenario linkTwoDisplays() {
    Scenario scenario;
    DisplayState first;
    first.id = 1;
    first.frame = Rect{0, 0, 1440, 900};
    first.fps = 60;
    first.desktops = {DesktopState{1, SpaceType::user, {}}};
    first.current = 1;
    DisplayState second = first;
    second.id = 2;
    second.frame = Rect{1440, 0, 1440, 900};
    second.fps = 120;
    second.desktops = {DesktopState{2, SpaceType::user, {}}};
    second.current = 2;
    scenario.state.displays = {first, second};
    return scenario;
}

// One callback as it was seen: the two times passed in, and the media time and thread read while
// the callback was running.
struct Tick {
    double timestamp = 0;
    double target = 0;
    double media = 0;
    bool onMain = false;
};

// A client with one link of display `display`, every tick recorded.
struct LinkProgram {
    // The offset is set before the link exists, so all its ticks use the same media clock. The
    // callback captures this, so the object must stay where it was built.
    explicit LinkProgram(DisplayId display, double mediaOffset = 0) : world(linkTwoDisplays()), host(world) {
        world.knobs().mediaOffset = mediaOffset;
        onMain([&] {
            link = host.displayLink().create(display, host.mainQueue(), RunLoopMode::common, [this](double t, double target) {
                ticks.push_back({t, target, host.processInfo().mediaTime(), host.mainQueue().isCurrent()});
                // The tick is recorded before the hook runs, so a hook sees the current tick in
                // the list and may pause the link from inside the callback.
                if (onTick) onTick();
            });
        });
    }
    template <class F>
    void onMain(F f) {
        // Link calls belong on the main queue. Advancing by zero runs the queued block without
        // moving the clock, so callers can capture locals by reference and use the results
        // straight after.
        host.mainQueue().async(f);
        world.advance(0);
    }
    // The world must be declared before the host: members are initialised in this order and
    // destroyed in reverse, and the host is built from the world.
    World world;
    LocalHost host;
    std::optional<DisplayLinkId> link;
    std::vector<Tick> ticks;
    std::function<void()> onTick;
};

TEST(DisplayLink, ATickComesEachFrameOnTheMainRunLoopAtMediaTimesOnePeriodApart) {
    struct Row {
        DisplayId display;
        double offset;
        double period;
    };
    // The third row moves the media clock away from uptime. Its offset of 1000.25 seconds is 60015
    // whole periods of 1/60, so the alignment check below holds for it too.
    for (const Row row : {Row{1, 0, 1.0 / 60}, Row{2, 0, 1.0 / 120}, Row{1, 1000.25, 1.0 / 60}}) {
        LinkProgram program(row.display, row.offset);
        ASSERT_TRUE(program.link);
        program.world.advance(1.0);  // made paused: nothing yet
        EXPECT_TRUE(program.ticks.empty());
        program.onMain([&] { program.host.displayLink().start(*program.link); });
        program.world.advance(0.5);
        // Half a second gives 30 ticks at 60 frames a second and 60 ticks at 120.
        const auto expected = static_cast<std::size_t>(std::lround(0.5 / row.period));
        ASSERT_NEAR(static_cast<double>(program.ticks.size()), static_cast<double>(expected), 1.0) << row.display;
        for (std::size_t i = 0; i < program.ticks.size(); ++i) {
            const Tick& tick = program.ticks[i];
            EXPECT_TRUE(tick.onMain);
            EXPECT_NEAR(tick.target - tick.timestamp, row.period, 1e-9);
            EXPECT_NEAR(tick.media, tick.timestamp, 1e-6);
            // The remainder is the signed distance to the nearest multiple of the period, so a
            // timestamp a rounding error below a multiple passes just as one above it does.
            EXPECT_NEAR(std::remainder(tick.timestamp, row.period), 0, 1e-6);
            if (i > 0) {
                EXPECT_NEAR(tick.timestamp - program.ticks[i - 1].timestamp, row.period, 1e-6);
            }
        }
        EXPECT_NEAR(program.host.processInfo().mediaTime() - program.host.processInfo().uptime(), row.offset, 1e-9);
        program.onMain([&] { EXPECT_NEAR(program.host.displayLink().refreshPeriod(*program.link), row.period, 1e-12); });
    }
}

TEST(DisplayLink, APausedLinkStaysAndStartsAgainAndAnInvalidOneNeverTicks) {
    LinkProgram program(1);
    // The count reaches zero at the third tick and goes negative afterwards, so the hook pauses
    // once and does not stop the link again after the later starts.
    int pauseAfter = 3;
    program.onTick = [&] {
        if (--pauseAfter == 0) program.host.displayLink().pause(*program.link);
    };
    program.onMain([&] { program.host.displayLink().start(*program.link); });
    program.world.advance(1.0);
    EXPECT_EQ(program.ticks.size(), 3U);  // paused from its own callback
    EXPECT_TRUE(program.host.localDisplayLink().isPaused(*program.link));

    program.onMain([&] { program.host.displayLink().start(*program.link); });
    program.world.advance(0.1);
    EXPECT_GT(program.ticks.size(), 3U);
    // One tick per frame: starting a running link twice adds none.
    program.onMain([&] { program.host.displayLink().start(*program.link); });
    // Counting from here separates the doubly started link from what came before: a second gives
    // about 60 ticks, where two running timers would give 120.
    const std::size_t before = program.ticks.size();
    program.world.advance(1.0);
    EXPECT_NEAR(static_cast<double>(program.ticks.size() - before), 60, 1);

    program.onMain([&] { program.host.displayLink().invalidate(*program.link); });
    const std::size_t atInvalidate = program.ticks.size();
    // Starting an invalidated link must do nothing, however often it had been started before.
    program.onMain([&] { program.host.displayLink().start(*program.link); });
    program.world.advance(1.0);
    EXPECT_EQ(program.ticks.size(), atInvalidate);
}

TEST(DisplayLink, TicksStopWhileTheDisplaysSleepAndResumeOnWake) {
    LinkProgram program(1);
    program.onMain([&] { program.host.displayLink().start(*program.link); });
    program.world.advance(0.1);
    program.world.sleep();
    // A zero advance lets work queued by the sleep run before the count is taken, so no late tick
    // is mistaken for one during sleep.
    program.world.advance(0);
    const std::size_t asleep = program.ticks.size();
    // Awake, the link would add about 300 ticks in these five seconds.
    program.world.advance(5.0);
    EXPECT_EQ(program.ticks.size(), asleep);
    program.world.wake();
    program.world.advance(0.5);
    // Waking alone brings the ticks back, 0.5 × 60 = 30 of them; sleep does not put the link into
    // its paused state.
    EXPECT_NEAR(static_cast<double>(program.ticks.size() - asleep), 30, 1);
    EXPECT_FALSE(program.host.localDisplayLink().isPaused(*program.link));
}

TEST(DisplayLink, FaultsGiveANilLinkAndDroppedFrames) {
    {
        World world(linkTwoDisplays());
        LocalHost host(world);
        // The record matches display 2 and has no limit of times, so creating a link for display 1
        // is untouched by it. Display 9 yields nothing without any fault.
        ASSERT_TRUE(world.addFault({"displayLink.create", {{"display", "2"}}, FaultEffect::of(FaultEffectKind::null), std::nullopt, 0, std::nullopt}));
        host.mainQueue().async([&] {
            const auto nop = [](double, double) {};
            EXPECT_FALSE(host.displayLink().create(2, host.mainQueue(), RunLoopMode::common, nop));
            EXPECT_TRUE(host.displayLink().create(1, host.mainQueue(), RunLoopMode::common, nop));
            EXPECT_FALSE(host.displayLink().create(9, host.mainQueue(), RunLoopMode::common, nop));  // no such display
        });
        world.advance(0);
    }
    LinkProgram program(1);
    FaultRecord drop{"displayLink.tick", {}, FaultEffect::of(FaultEffectKind::drop), std::nullopt, 0, std::nullopt};
    // Two of the second's 60 frames are lost, which leaves 58. They are the first two, so the
    // ticks that are recorded still lie one period apart.
    drop.times = 2;
    ASSERT_TRUE(program.world.addFault(drop));
    program.onMain([&] { program.host.displayLink().start(*program.link); });
    program.world.advance(1.0);
    EXPECT_NEAR(static_cast<double>(program.ticks.size()), 58, 1);
    ASSERT_GE(program.ticks.size(), 2U);
    EXPECT_NEAR(program.ticks[1].timestamp - program.ticks[0].timestamp, 1.0 / 60, 1e-6);
}

TEST(DisplayLink, AScenarioSetsTheMediaOffsetWithinADay) {
    Knobs knobs;
    EXPECT_TRUE(knobs.apply(*WireCoder::decode(R"({"mediaOffset": -2.5})"), "$.knobs"));
    EXPECT_EQ(knobs.mediaOffset, -2.5);
    // One value has the wrong type; the other, a billion seconds, is more than 11,000 days. A
    // refused value must leave the earlier -2.5 in place.
    for (const char* bad : {R"({"mediaOffset": "soon"})", R"({"mediaOffset": 1e9})"})
        EXPECT_FALSE(knobs.apply(*WireCoder::decode(bad), "$.knobs")) << bad;
    EXPECT_EQ(knobs.mediaOffset, -2.5);
}

}  // namespace
}  // namespace kestrune::sim

namespace kestrune::sim {
namespace {

// A driver thread's link ticks on that thread while its body pumps the loop,
// stays there paused, and ticks again in place once started.
TEST(DisplayLinkOnThread, TicksOnTheDriverThreadPausedAndResumedInPlace) {
    World world(linkTwoDisplays());
    LocalHost host(world);
    std::vector<double> ticks;
    // Each tick is and-ed into the flag, so a single tick on another thread leaves it false for
    // good.
    bool onThread = true;
    std::optional<DisplayLinkId> link;
    // Declared ahead of the spawn so that the tick callback, which captures it by reference, can
    // ask whether it is running on this thread.
    std::unique_ptr<RunLoopThread> thread;
    thread = host.executors().spawnThread("kestrune.hostglide", 0, [&](RunLoop& loop) {
        link = host.displayLink().create(2, loop, RunLoopMode::defaultMode, [&](double t, double) {
            ticks.push_back(t);
            onThread = onThread && thread->isCurrent();
        });
        host.displayLink().start(*link);
        bool paused = false;
        while (true) {
            loop.runOnce(1.0);
            // Twelve ticks at 120 a second take 0.1 seconds, so the link is silent for most of the
            // first advance. The flag matters after the restart: the count is still 12 until the
            // next tick, and without it the body could pause the link again.
            if (ticks.size() == 12 && !paused) {
                host.displayLink().pause(*link);
                paused = true;
            }
        }
    });
    world.advance(0.5);
    ASSERT_TRUE(link);
    EXPECT_EQ(ticks.size(), 12U);
    EXPECT_TRUE(onThread);
    // The start is posted to the link's own thread, whose loop keeps running while the link is
    // paused. Another 0.1 seconds then add 12 ticks to the first 12.
    thread->post([&] { host.displayLink().start(*link); });
    world.advance(0.1);
    EXPECT_NEAR(static_cast<double>(ticks.size()), 24, 1);
    EXPECT_NEAR(ticks.back() - ticks[ticks.size() - 2], 1.0 / 120, 1e-9);
    thread->stop();
}

// A scripted frame duration reaches the callback as its target time; a new
// frame rate posts "screen parameters changed" and paces the next frames.
TEST(DisplayLinkOnThread, FrameDurationFaultsAndRateChanges) {
    LinkProgram program(1);
    FaultRecord odd{"displayLink.tick", {}, FaultEffect::of(FaultEffectKind::value), std::nullopt, 0, std::nullopt};
    // A negative duration must arrive as it was scripted, with the target one second before the
    // timestamp. The record counts once, so the second tick has the normal 1/60 again.
    odd.effect.value = PlistValue(-1.0);
    odd.times = 1;
    ASSERT_TRUE(program.world.addFault(odd));
    int changes = 0;
    // Kept outside the block that fills it, so the subscription is still held when the rate
    // changes later.
    WorkspaceSubscription subscription;
    program.onMain([&] {
        subscription = program.host.workspace().observe(didChangeScreenParametersNotification,
                                                        [&](const auto&...) { ++changes; });
        program.host.displayLink().start(*program.link);
    });
    program.world.advance(0.1);
    ASSERT_GE(program.ticks.size(), 2U);
    EXPECT_EQ(program.ticks[0].target - program.ticks[0].timestamp, -1.0);
    EXPECT_NEAR(program.ticks[1].target - program.ticks[1].timestamp, 1.0 / 60, 1e-9);
    // The unknown display is refused and posts nothing, so one change is counted in all. Half a
    // second at the new rate gives 60 ticks, where the old rate would give 30.
    EXPECT_TRUE(program.world.setDisplayFps(1, 120));
    EXPECT_FALSE(program.world.setDisplayFps(9, 120));
    const std::size_t before = program.ticks.size();
    program.world.advance(0.5);
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(static_cast<double>(program.ticks.size() - before), 60, 1);
}

}  // namespace
}  // namespace kestrune::sim
