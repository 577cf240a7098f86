/*
 * Tests the blocking waits of StdExecutors and StdSync against real threads and the real clock.
 * Deadlines are absolute times on the steady clock, whereas sleep() takes a duration. Elapsed time
 * is checked only from below, so a slow machine cannot fail these tests.
 */
#include "Platform/Threads/StdExecutors.hpp"
#include "Platform/Threads/StdSync.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace kestrune {
namespace {

using Clock = std::chrono::steady_clock;

double uptime() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

TEST(StdWaitsTest, BlockUntilSeesAnotherThreadOrGivesUpAtTheDeadline) {
    StdExecutors executors;
    std::atomic<bool> flag = false;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        flag = true;
    });
    EXPECT_TRUE(executors.blockUntil([&] { return flag.load(); }, std::numeric_limits<double>::infinity()));
    setter.join();

    // Taken before the deadline is computed, so the deadline lies at least 30 ms after it.
    auto start = Clock::now();
    EXPECT_FALSE(executors.blockUntil([] { return false; }, uptime() + 0.03));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_FALSE(executors.blockUntil([] { return false; }, std::nan(""))) << "a NaN deadline is already past";

    start = Clock::now();
    executors.sleep(0.02);
    // Negative and NaN durations must return instead of blocking.
    executors.sleep(-1);
    executors.sleep(std::nan(""));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));
}

TEST(StdWaitsTest, MutexExcludesOtherThreads) {
    StdSync sync;
    auto mutex = sync.makeMutex();
    mutex->lock();
    std::atomic<bool> tried = false;
    std::atomic<bool> got = false;
    std::thread other([&] {
        got = mutex->tryLock();
        tried = true;
        mutex->lock();
        mutex->unlock();
    });
    // got is written before tried, so it is final once this loop ends.
    while (!tried) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(got);
    // The other thread now blocks in lock(); joining it before this unlock would deadlock.
    mutex->unlock();
    other.join();
    EXPECT_TRUE(mutex->tryLock());
    mutex->unlock();
}

TEST(StdWaitsTest, ConditionWakesAWaiterOrGivesUpAtTheDeadline) {
    StdSync sync;
    auto mutex = sync.makeMutex();
    auto condition = sync.makeCondition();
    bool ready = false;
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mutex->lock();
        ready = true;
        condition->signal();
        mutex->unlock();
    });
    mutex->lock();
    // The loop covers a wake without cause and a signal sent before this thread held the mutex.
    while (!ready) {
        condition->wait(*mutex);
    }
    mutex->unlock();
    signaller.join();

    mutex->lock();
    auto start = Clock::now();
    // The signaller has been joined, so nobody is left to signal and the deadline has to end the
    // wait.
    EXPECT_FALSE(condition->waitUntil(*mutex, uptime() + 0.03));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_FALSE(condition->waitUntil(*mutex, std::nan(""))) << "a NaN deadline is already past";
    mutex->unlock();
}

} // namespace
} // namespace kestrune
