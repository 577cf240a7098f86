/*
 * Drives a ScrollCadenceTicker against simulated displays on a virtual clock and checks which
 * display link it keeps, replaces or drops. Every ticker call is queued on the simulated main
 * queue, and advancing the world then produces the ticks. The tick callback counts itself and
 * records the operation labels active at that moment, which is what the label test reads.
 */
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "Sim/DisplayLink/LocalDisplayLink.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrune {
namespace {

sim::Scenario tickerDisplays() {
    sim::Scenario scenario;
    // The refresh rates differ so that a tick interval tells which display a link belongs to: 1/60
    // s on display 1, 1/120 s on display 2.
    for (DisplayId id : {DisplayId{1}, DisplayId{2}}) {
        sim::DisplayState display;
        display.id = id;
        display.frame = Rect{1440.0 * (id - 1), 0, 1440, 900};
        display.fps = id == 1 ? 60 : 120;
        display.desktops = {sim::DesktopState{id, sim::SpaceType::user, {}}};
        display.current = id;
        scenario.state.displays.push_back(display);
    }
    return scenario;
}

// Members are declared in dependency order: labels needs switches and the host's queue, and the
// ticker holds the address of labels, so it comes after them and is destroyed before them.
struct TickerProgram {
    TickerProgram() : world(tickerDisplays()), host(world), labels(switches, host.mainQueue()) {
        main([&] {
            ticker = std::make_unique<ScrollCadenceTicker>(
                host.displayLink(), host.mainQueue(),
                [&] {
                    ++ticks;
                    seen = labels.snapshot();
                },
                &labels);
        });
    }
    template <class F>
    void main(F f) {
        // Advancing by zero lets the queued work run without moving the clock, so no frame time
        // passes; callers check results straight afterwards.
        host.mainQueue().async(f);
        world.advance(0);
    }
    sim::LocalDisplayLink& links() { return static_cast<sim::LocalDisplayLink&>(host.displayLink()); }

    sim::World world;
    sim::LocalHost host;
    BenchSwitches switches;
    MainThreadOperationLabels labels;
    std::unique_ptr<ScrollCadenceTicker> ticker;
    int ticks = 0;
    std::vector<std::string> seen;
};

TEST(ScrollCadenceTicker, AStartKeepsARunningLinkAndReplacesAPausedOneOfAnotherDisplay) {
    TickerProgram program;
    program.main([&] { program.ticker->start(1); });
    const auto first = program.ticker->link();
    ASSERT_TRUE(first);
    program.world.advance(0.1);
    // 0.1 s at 60 frames per second is 6 ticks, give or take one for the phase of the first.
    EXPECT_NEAR(program.ticks, 6, 1);
    // Running on 1, started for 2: it stays on 1.
    program.main([&] { program.ticker->start(2); });
    EXPECT_EQ(program.ticker->link(), first);
    EXPECT_EQ(program.ticker->screenID(), DisplayId{1});
    // Paused, then started for its own display: the same link resumes.
    program.main([&] {
        program.ticker->pause();
        program.ticker->start(1);
    });
    EXPECT_EQ(program.ticker->link(), first);
    // Paused, then started for another display: a new link there.
    program.main([&] {
        program.ticker->pause();
        program.ticker->start(2);
    });
    EXPECT_NE(program.ticker->link(), first);
    EXPECT_EQ(program.ticker->screenID(), DisplayId{2});
    program.world.advance(0.1);
    ASSERT_TRUE(program.ticker->lastRefresh());
    EXPECT_NEAR(program.ticker->lastRefresh()->interval, 1.0 / 120, 1e-9);

    // Stopped: no link, display or refresh until the next start's first tick.
    const auto second = *program.ticker->link();
    program.main([&] { program.ticker->stop(); });
    EXPECT_FALSE(program.ticker->link());
    EXPECT_FALSE(program.ticker->screenID());
    EXPECT_FALSE(program.ticker->lastRefresh());
    const int before = program.ticks;
    program.world.advance(0.1);
    // A link still running at 120 frames per second would have added about 12 ticks here.
    EXPECT_EQ(program.ticks, before);
    EXPECT_EQ(program.links().ticks(second), 0u);  // invalidated
    program.main([&] { program.ticker->start(1); });
    EXPECT_FALSE(program.ticker->lastRefresh());
    program.world.advance(0.05);
    EXPECT_TRUE(program.ticker->lastRefresh());
}

TEST(ScrollCadenceTicker, WithBenchlogTheTicksWorkRunsUnderTheDisplayTickLabel) {
    for (const bool benchlog : {false, true}) {
        TickerProgram program;
        program.switches.set(BenchSwitch::benchlog, benchlog);
        program.main([&] { program.ticker->start(1); });
        program.world.advance(0.05);
        ASSERT_GT(program.ticks, 0);
        // Recorded inside the tick, so it shows the label while the work runs; the snapshot on the
        // next line shows it gone once the tick is over.
        EXPECT_EQ(program.seen, benchlog ? std::vector<std::string>{"display tick"} : std::vector<std::string>{});
        EXPECT_TRUE(program.labels.snapshot().empty());
    }
}

}  // namespace
}  // namespace kestrune
