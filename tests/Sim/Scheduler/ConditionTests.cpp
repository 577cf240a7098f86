/*
 * Runs the mutex and condition that a scheduler's sync() hands out, mostly on lanes whose time is
 * virtual. A test posts work to lanes, and that work runs only while the test is inside advance(),
 * so the order of wake-ups and their times can be compared exactly. The work leaves its results in
 * plain variables that the test reads after advance() returns. The last two tests step outside the
 * lanes, with an ordinary thread that waits and with a mutex from another sync.
 */
#include "Platform/Threads/StdSync.hpp"
#include "Sim/Scheduler/Scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kestrune::sim {
namespace {

// Infinity stands for a wait with no deadline. The case table below also uses it for a signal that
// never comes, since `signalAt < noDeadline` is then false and nothing is posted.
constexpr double noDeadline = std::numeric_limits<double>::infinity();

struct Woke {
    std::string what;
    double at;
    // Times are compared exactly, which works because a lane resumes at the virtual time of the
    // event that woke it, not a little after.
    friend bool operator==(const Woke&, const Woke&) = default;
};

void PrintTo(const Woke& run, std::ostream* out) {
    *out << run.what << "@" << run.at;
}

// Lanes touch `runs` and `ready` only with the baton, so the driver reads
// them once a driving call returns.
class ConditionTest : public ::testing::Test {
protected:
    Scheduler scheduler;
    std::unique_ptr<Mutex> mutex = scheduler.sync().makeMutex();
    std::unique_ptr<Condition> condition = scheduler.sync().makeCondition();
    std::vector<Woke> runs;
    bool ready = false;

    void record(std::string what) { runs.push_back({std::move(what), scheduler.now()}); }

    // The main lane's wait for a worker, as a caller writes it.
    std::function<void()> waiter(std::string name, double deadline = noDeadline) {
        // The name and deadline are copied because the work runs long after waiter() has returned.
        // The loop ends when `ready` is set or a wait reports its deadline, and the record is made
        // before the unlock, so its place in `runs` shows who held the lock.
        return [this, name, deadline] {
            mutex->lock();
            bool signalled = true;
            while (!ready && signalled) {
                signalled = condition->waitUntil(*mutex, deadline);
            }
            record(name + (ready ? " saw ready" : " timed out"));
            mutex->unlock();
        };
    }
};

// Main waits at 0 and gives up the lock. The worker is busy until 0.5, signals, and holds the lock
// until 0.75. Both records carry 0.75, so it is their order in `runs` that shows main resuming
// only after the unlock.
TEST_F(ConditionTest, TheMainLanesWaitLetsTheWorkerRunAndResumesWithTheLockWhenReleased) {
    LaneId main = scheduler.addLane("main");
    LaneId worker = scheduler.addLane("worker");
    scheduler.post(main, 0, waiter("main"));
    scheduler.post(worker, 0, [&] {
        scheduler.spend(0.5); // busy, while main waits without a deadline
        mutex->lock();
        // Set under the lock and before the signal, so that the waiter's loop finds it true when
        // it looks again.
        ready = true;
        condition->signal();
        scheduler.spend(0.25); // still holding the lock: main cannot go on yet
        record("worker unlocks");
        mutex->unlock();
    });
    scheduler.advance(1); // no deadlock while the worker can progress
    EXPECT_EQ(runs, (std::vector<Woke>{{"worker unlocks", 0.75}, {"main saw ready", 0.75}}));
}

TEST_F(ConditionTest, WaitUntilAnswersWhetherASignalCameBeforeTheVirtualDeadline) {
    struct Case {
        const char* name;
        double signalAt; // noDeadline: no signal comes
        double deadline;
        Woke expected;
    };
    // In the second case the signal at 2.0 finds nobody, as the wait ended at 1.0. In the last,
    // the deadline -1 lies before the clock's start, so the wait gives up at 0 without waiting for
    // the signal at 0.2.
    for (Case c : {Case{"signalled first", 0.2, 1.0, {"main saw ready", 0.2}},
                   Case{"deadline first", 2.0, 1.0, {"main timed out", 1.0}},
                   Case{"noDeadline signalled", noDeadline, 0.3, {"main timed out", 0.3}},
                   Case{"deadline already past", 0.2, -1, {"main timed out", 0}}}) {
        SCOPED_TRACE(c.name);
        // A scheduler for each case starts the clock at 0 again, which the expected times count
        // from.
        Scheduler fresh;
        auto lock = fresh.sync().makeMutex();
        auto wake = fresh.sync().makeCondition();
        LaneId main = fresh.addLane("main");
        LaneId worker = fresh.addLane("worker");
        std::vector<Woke> seen;
        bool flag = false;
        fresh.post(main, 0, [&] {
            lock->lock();
            bool signalled = wake->waitUntil(*lock, c.deadline);
            seen.push_back({std::string(signalled && flag ? "main saw ready" : "main timed out"), fresh.now()});
            // The lane itself holds the lock here, and the mutex is not recursive, so tryLock
            // fails even for its holder.
            EXPECT_FALSE(lock->tryLock()) << "held again on return";
            lock->unlock();
        });
        if (c.signalAt < noDeadline) {
            fresh.post(worker, c.signalAt, [&] {
                lock->lock();
                flag = true;
                wake->signal();
                lock->unlock();
            });
        }
        fresh.advance(3);
        EXPECT_EQ(seen, (std::vector<Woke>{c.expected}));
    }
}

// The lanes begin to wait in the order they were added. The signal at 1 releases "first" alone,
// and the broadcast at 2 releases the other two, still in waiting order.
TEST_F(ConditionTest, SignalWakesTheLongestWaiterAndBroadcastWakesEveryOne) {
    std::vector<LaneId> waiters;
    for (const char* name : {"first", "second", "third"}) {
        LaneId lane = scheduler.addLane(name);
        waiters.push_back(lane);
        scheduler.post(lane, 0, [this, name = std::string(name)] {
            mutex->lock();
            // No loop surrounds this wait, so a wake-up without a signal would show as a record
            // with the wrong time.
            condition->wait(*mutex);
            record(name);
            mutex->unlock();
        });
    }
    LaneId signaller = scheduler.addLane("signaller");
    scheduler.post(signaller, 1, [&] { condition->signal(); });
    scheduler.post(signaller, 2, [&] { condition->broadcast(); });
    scheduler.post(signaller, 3, [&] { condition->signal(); }); // nobody waits: nothing happens
    scheduler.advance(4);
    EXPECT_EQ(runs, (std::vector<Woke>{{"first", 1}, {"second", 2}, {"third", 2}}));
}

// After both lanes wait, no timer or posted work is left that could signal, so advance() throws
// instead of returning. The second lane gets as far as its wait because the first one's wait
// released the mutex.
TEST_F(ConditionTest, LanesWaitingOnConditionsNoOneCanSignalAreADeadlock) {
    LaneId left = scheduler.addLane("left");
    LaneId right = scheduler.addLane("right");
    for (LaneId lane : {left, right}) {
        scheduler.post(lane, 0, [&] {
            mutex->lock();
            condition->wait(*mutex);
            mutex->unlock();
        });
    }
    try {
        scheduler.advance(1);
        ADD_FAILURE() << "no deadlock reported";
    } catch (const DeadlockError& error) {
        std::string report = error.what();
        EXPECT_NE(report.find("lane 'left' (1) waits on condition 1 with no deadline"), std::string::npos) << report;
        EXPECT_NE(report.find("lane 'right' (2) waits on condition 1 with no deadline"), std::string::npos) << report;
    }
}

// The victim's wait releases the lock and the holder takes it. When the victim is ended, its guard
// still calls unlock() on the way out, though the lane no longer owns the mutex, and that call
// must leave the holder's lock alone.
TEST_F(ConditionTest, ALaneEndedInAWaitUnwindsWithoutFreeingTheLockAnotherHolds) {
    LaneId victim = scheduler.addLane("victim");
    LaneId holder = scheduler.addLane("holder");
    scheduler.post(victim, 0, [&] {
        mutex->lock();
        struct Guard {
            Mutex& held;
            ~Guard() { held.unlock(); }
        } guard{*mutex};
        condition->wait(*mutex);
        record("went on");
    });
    scheduler.post(holder, 0, [&] { mutex->lock(); }); // keeps it, idle in its run loop
    scheduler.advance(0);
    scheduler.endLane(victim);
    // Lets the ended lane finish unwinding before the checks.
    scheduler.advance(0);
    EXPECT_TRUE(runs.empty());
    scheduler.post(holder, 0, [&] {
        condition->broadcast();
        EXPECT_FALSE(mutex->tryLock()) << "still the holder's";
        mutex->unlock();
        EXPECT_TRUE(mutex->tryLock());
        // The successful tryLock above took the lock again, so it needs its own unlock.
        mutex->unlock();
    });
    scheduler.advance(0);
}

TEST_F(ConditionTest, AThreadOutsideTheLanesWaitsAsOnAStandardCondition) {
    LaneId lane = scheduler.addLane("main");
    bool signalled = false;
    std::atomic<bool> holds = false;
    std::thread outside([&] {
        mutex->lock();
        holds = true;
        while (!ready) {
            signalled = condition->waitUntil(*mutex, noDeadline);
        }
        mutex->unlock();
    });
    // `holds` becomes true while the thread has the lock, so the lock() below can succeed only
    // after waitUntil has released it. Without this handshake the signal could come before the
    // wait.
    while (!holds) {
        std::this_thread::yield();
    }
    mutex->lock(); // possible only once the thread waits
    mutex->unlock();
    scheduler.post(lane, 0, [&] {
        mutex->lock();
        ready = true;
        condition->signal();
        mutex->unlock();
    });
    scheduler.advance(0);
    outside.join();
    // The thread writes `signalled` without a lock shared with this line; the join above is what
    // makes it readable here.
    EXPECT_TRUE(signalled);
}

// The wait has no deadline and nobody would signal it, so the refusal has to come before any
// waiting.
TEST_F(ConditionTest, AMutexTheSimulatedMacDidNotMakeIsRefused) {
    StdSync real;
    auto foreign = real.makeMutex();
    EXPECT_THROW(condition->waitUntil(*foreign, noDeadline), std::invalid_argument);
}

} // namespace
} // namespace kestrune::sim
