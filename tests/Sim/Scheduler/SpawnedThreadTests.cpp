/*
 * Checks threads that a program starts through its executors, which run as lanes of the
 * simulation. The first test posts from the main lane to such a thread and follows the order of
 * work, the time passing and the effect of stop. The second makes the same call from main, from a
 * spawned thread and from outside the lanes, then reads back which lane the journal noted for
 * each.
 */
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Scheduler/Scheduler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// A spawned thread is a lane: its work runs in order, a call with a duration
// there lets main run meanwhile, and stopping drops what has not begun.
TEST(SpawnedThread, RunsPostedWorkInOrderBesideMainUntilStopped) {
    Scheduler scheduler;
    const LaneId main = scheduler.addLane("main");
    auto thread = scheduler.executors().spawnThread("org.example.worker", 512 * 1024);
    EXPECT_EQ(thread->name(), "org.example.worker");
    std::vector<std::string> runs;
    bool onThread = false;
    scheduler.post(main, 0, [&] {
        // Main holds the baton until its own work ends, so "main posted" comes before "first
        // begins". The first item then spends from 0 to 1, main runs at 0.5 meanwhile, and
        // "second" waits for the first to end.
        thread->post([&] {
            onThread = thread->isCurrent();
            runs.push_back("first begins");
            scheduler.spend(1);
            runs.push_back("first ends");
        });
        thread->post([&] { runs.push_back("second"); });
        runs.push_back("main posted");
    });
    scheduler.post(main, 0.5, [&] { runs.push_back("main at 0.5"); });
    scheduler.advance(2);
    EXPECT_TRUE(onThread);
    EXPECT_FALSE(thread->isCurrent());
    EXPECT_EQ(runs, (std::vector<std::string>{"main posted", "first begins", "main at 0.5", "first ends", "second"}));

    runs.clear();
    scheduler.post(main, 0, [&] {
        thread->post([&] {
            runs.push_back("running");
            scheduler.spend(1);
        });
        thread->post([&] { runs.push_back("not begun"); });
    });
    // At 0.5 the running item is halfway through its second and the other is still queued, so the
    // stop drops the queued one. The post after the stop is dropped as well.
    scheduler.post(main, 0.5, [&] { thread->stop(); });
    scheduler.advance(2);
    thread->post([&] { runs.push_back("after stop"); });
    scheduler.advance(1);
    EXPECT_EQ(runs, std::vector<std::string>{"running"});
}

// The journal names the lane of each call, and a call made outside every lane
// reads as before.
TEST(SpawnedThread, TheJournalNamesTheLaneOfEachCall) {
    World world;
    LocalHost host(world);
    auto thread = host.executors().spawnThread("org.example.worker", 512 * 1024);
    host.mainQueue().async([&] {
        host.processInfo().uptime();
        thread->post([&] { host.processInfo().uptime(); });
    });
    world.advance(1);
    // Called from the test's own thread, so its entry has an empty lane name and its text has no
    // brackets.
    host.processInfo().uptime();

    std::vector<std::string> lanes;
    std::vector<std::string> texts;
    for (const JournalEntry& entry : world.journal().entries(host.pid())) {
        // Keeps the three uptime calls and passes over other entries, so the indices below match
        // the order of the calls.
        if (entry.method != "process.uptime") continue;
        lanes.push_back(entry.lane);
        texts.push_back(entry.text());
    }
    const std::string main = "main " + std::to_string(host.pid());
    ASSERT_EQ(lanes, (std::vector<std::string>{main, "org.example.worker", ""}));
    EXPECT_NE(texts[0].find("pid " + std::to_string(host.pid()) + " [" + main + "] process.uptime()"),
              std::string::npos)
        << texts[0];
    EXPECT_EQ(texts[2].find('['), std::string::npos) << texts[2];
}

}  // namespace
}  // namespace kestrune::sim
