/*
 * Runs lanes against real time and checks that delays and latencies last at least as long as
 * asked. The fixture starts the real-clock loop on a thread of its own before a test and stops and
 * joins it afterwards. Test bodies post work from the test's thread and get results back through
 * promises, so they wait on futures where the virtual-time tests call advance.
 */
#include "Sim/Scheduler/Scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace kestrune::sim {
namespace {

using RealSeconds = std::chrono::duration<double>;

// Drives a scheduler on the real clock from a thread of its own, as the daemon does.
class RealClockTest : public ::testing::Test {
protected:
    // Uptime begins at 100, so a timer of 0.2 posted at the start is due no earlier than uptime
    // 100.2.
    Scheduler scheduler{100};
    std::thread driver;

    void SetUp() override {
        driver = std::thread([this] { scheduler.runRealClock(); });
    }
    void TearDown() override {
        // Comes before the join: the driver thread stays inside runRealClock until it is told to
        // stop.
        scheduler.stopRealClock();
        driver.join();
    }
    // Waits (with the test's own upper bound) for `future`.
    template <class T>
    T await(std::future<T>& future) {
        EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return future.get();
    }
};

TEST_F(RealClockTest, TimersFireAfterTheirDelayInRealTime) {
    LaneId lane = scheduler.addLane("timers");
    // Read before the post, so the measured span cannot come out shorter than the delay itself.
    auto posted = std::chrono::steady_clock::now();
    std::promise<std::chrono::steady_clock::time_point> fired;
    auto firedAt = fired.get_future();
    scheduler.post(lane, 0.2, [&] { fired.set_value(std::chrono::steady_clock::now()); });

    EXPECT_GE(RealSeconds(await(firedAt) - posted).count(), 0.2);
    EXPECT_GE(scheduler.now(), 100.2);
}

TEST_F(RealClockTest, ALaneSpendingALatencyStallsOnlyItself) {
    LaneId slow = scheduler.addLane("slow");
    LaneId quick = scheduler.addLane("quick");
    std::atomic<bool> slowDone{false};
    std::promise<bool> quickRan;
    auto quickSawSlowDone = quickRan.get_future();
    std::promise<double> slowEnded;
    auto slowTook = slowEnded.get_future();
    auto start = std::chrono::steady_clock::now();
    scheduler.post(slow, 0, [&] {
        scheduler.spend(0.5); // a hung application's latency, say
        slowDone = true;
        slowEnded.set_value(RealSeconds(std::chrono::steady_clock::now() - start).count());
    });
    // At 0.05 the slow lane is still inside its 0.5 s, so this reads false. If spending held up
    // every lane, it would run after 0.5 and read true.
    scheduler.post(quick, 0.05, [&] { quickRan.set_value(slowDone.load()); });

    EXPECT_FALSE(await(quickSawSlowDone));
    EXPECT_GE(await(slowTook), 0.5);
}

TEST_F(RealClockTest, ALatencySpentLateInAPassLastsItsWholeLengthFromTheCall) {
    LaneId lane = scheduler.addLane("busy");
    std::promise<double> ended;
    auto took = ended.get_future();
    scheduler.post(lane, 0, [&] {
        // Real work first: the clock stays where the pass began meanwhile.
        const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(80);
        while (std::chrono::steady_clock::now() < busyUntil) {
        }
        // Were the 0.2 s counted from the start of the pass, 80 ms back, about 0.12 would be left
        // from here and the check would fail.
        const auto called = std::chrono::steady_clock::now();
        scheduler.spend(0.2);
        ended.set_value(RealSeconds(std::chrono::steady_clock::now() - called).count());
    });
    EXPECT_GE(await(took), 0.2);
}

TEST_F(RealClockTest, AFailureInALaneIsReportedAndTheLanesRunOn) {
    // The fixture's driver runs without an error handler. It must be joined before `driver` is
    // assigned again, as assigning to a joinable std::thread terminates the process. TearDown then
    // stops the second driver.
    scheduler.stopRealClock();
    driver.join();
    std::promise<std::string> failure;
    auto reported = failure.get_future();
    driver = std::thread([&] {
        scheduler.runRealClock([&](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                failure.set_value(e.what());
            }
        });
    });
    LaneId lane = scheduler.addLane("failing");
    std::promise<void> after;
    auto ranAfter = after.get_future();
    scheduler.post(lane, 0, [] { throw std::runtime_error("broken"); });
    // Due later on the same lane, so its running shows that the lane outlived the throw.
    scheduler.post(lane, 0.01, [&] { after.set_value(); });

    EXPECT_EQ(await(reported), "broken");
    EXPECT_EQ(ranAfter.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

} // namespace
} // namespace kestrune::sim
