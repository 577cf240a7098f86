/*
 * Checks threads whose body drives its own run loop by calling runOnce, along with the semaphores
 * and sleeps such a body uses. Three tests run the body on the virtual clock, where it proceeds
 * only while the test advances the scheduler or world, so round counts and durations are exact.
 * The last uses real threads and real time, and so checks only a lower bound.
 */
#include "Platform/Threads/Semaphore.hpp"
#include "Platform/Threads/StdExecutors.hpp"
#include "Platform/Threads/StdSync.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Scheduler/Scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// A body pumps its own loop: runOnce comes back after one handled source, or
// at its timeout with none, on the virtual clock.
TEST(PumpedThread, RunOnceReturnsAfterOneSourceOrAtTheTimeout) {
    Scheduler scheduler;
    const LaneId main = scheduler.addLane("main");
    std::vector<std::string> seen;
    RunLoop* loop = nullptr;
    auto thread = scheduler.executors().spawnThread("kestrune.test", 0, [&](RunLoop& own) {
        loop = &own;
        own.after(0.25, [&] { seen.push_back("timer"); });
        // Round one ends with the timer at 0.25 and round two with the post at 0.5, 250 ms each.
        // The other two find nothing and last their full second, ending at 2.5, within the advance
        // of 5.
        for (int round = 0; round < 4; ++round) {
            const double before = scheduler.now();
            const bool handled = own.runOnce(1.0);
            seen.push_back((handled ? "handled " : "timeout ") + std::to_string(std::lround((scheduler.now() - before) * 1000)));
        }
    });
    scheduler.post(main, 0.5, [&] { thread->post([&] { seen.push_back("posted"); }); });
    scheduler.advance(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"timer", "handled 250", "posted", "handled 250", "timeout 1000",
                                              "timeout 1000"}));
    ASSERT_NE(loop, nullptr);
}

// Stopping a thread whose body waits in runOnce unwinds the body; later posts do nothing.
TEST(PumpedThread, StoppingUnwindsABodyWaitingInItsLoop) {
    Scheduler scheduler;
    const LaneId main = scheduler.addLane("main");
    int rounds = 0;
    bool finished = false;
    auto thread = scheduler.executors().spawnThread("kestrune.test", 0, [&](RunLoop& own) {
        while (true) {
            // Rounds time out at 0.1 to 0.5, which makes five. The stop at 0.55 lands in the sixth
            // wait, which never returns to the body, so neither `rounds` nor `finished` changes
            // afterwards.
            own.runOnce(0.1);
            ++rounds;
        }
        finished = true;
    });
    scheduler.post(main, 0.55, [&] { thread->stop(); });
    scheduler.advance(2);
    EXPECT_EQ(rounds, 5);
    EXPECT_FALSE(finished);
    thread->post([&] { ++rounds; });
    scheduler.advance(1);
    EXPECT_EQ(rounds, 5);
}

// A semaphore's wait lets the other lanes run; a deadline without a signal fails.
TEST(PumpedThread, SemaphoresAndMicrosecondSleepsWaitOnTheVirtualClock) {
    World world;
    LocalHost host(world);
    Semaphore semaphore(host.sync(), 0);
    std::vector<std::string> seen;
    auto thread = host.executors().spawnThread("kestrune.test", 0, [&](RunLoop&) {
        const double start = world.now();
        host.executors().sleepMicros(5000);
        seen.push_back("slept " + std::to_string(std::lround((world.now() - start) * 1e6)));
        semaphore.wait();
        seen.push_back("signalled after " + std::to_string(std::lround((world.now() - start) * 1000)));
        // The deadline is an absolute time. The only signal was used up by the wait above, so this
        // one runs out at about 0.7.
        seen.push_back(semaphore.waitUntil(world.now() + 0.5) ? "second" : "timed out");
    });
    world.advance(0.2);
    // Queued at 0.2 and run at the start of the next advance, hence the 200 ms seen by the body.
    host.mainQueue().async([&] { semaphore.signal(); });
    world.advance(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"slept 5000", "signalled after 200", "timed out"}));
}

// The real process's body thread: posted work and timers run through runOnce.
TEST(PumpedThread, ARealBodyThreadPumpsItsLoopUntilStopped) {
    StdExecutors executors;
    StdSync sync;
    // The body uses `done` and `handled` by reference, so both are declared before the thread and
    // outlive it.
    Semaphore done(sync, 0);
    std::atomic<int> handled{0};
    auto thread = executors.spawnThread("kestrune.test", 0, [&](RunLoop& own) {
        own.after(0.001, [&] { ++handled; });
        while (true) {
            // The timer and the post each count twice, once in their own work and once for the
            // runOnce that handled them, which gives the four that is waited for.
            if (own.runOnce(0.05)) ++handled;
            if (handled >= 4) done.signal();
        }
    });
    thread->post([&] { ++handled; });
    // The deadline is absolute, in seconds of the steady clock; the five seconds added keep a
    // failure from hanging the test.
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    EXPECT_TRUE(done.waitUntil(now + 5));
    thread->stop();
    thread.reset();
    EXPECT_GE(handled.load(), 4);
}

}  // namespace
}  // namespace kestrune::sim
