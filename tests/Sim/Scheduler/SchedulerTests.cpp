/*
 * Drives lanes on a virtual clock and checks who runs, in what order and at which uptime. Tests
 * post work to lanes and then make a driving call from the test's own thread (advance,
 * runUntilIdle or advanceUntil); the lanes' threads take turns holding the baton and append to a
 * shared record that is compared once the call returns. Mutexes, sleeps, blockUntil, nested runs,
 * ended lanes, exceptions and deadlocks go through this same pattern. The last tests look at the
 * CPU affinity of the driver and the lanes, and so read or change the mask of the test's own
 * thread.
 */
#include "Sim/Scheduler/Scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>

namespace kestrune::sim {
namespace {

// As a deadline for blockUntil this means no deadline, and the deadlock report words it so.
constexpr double never = std::numeric_limits<double>::infinity();

// One recorded step and the uptime it ran at. Uptimes compare exactly, so an expected value has to
// be the very double the clock lands on.
struct Ran {
    std::string what;
    double at;
    friend bool operator==(const Ran&, const Ran&) = default;
};

void PrintTo(const Ran& run, std::ostream* out) {
    *out << run.what << "@" << run.at;
}

class SchedulerTest : public ::testing::Test {
protected:
    // Lanes only touch `runs` while they hold the baton, so the driver reads it
    // safely once a driving call returns.
    std::vector<Ran> runs;
    // Declared after `runs` and so destroyed before it: lanes still blocked at the end of a test
    // unwind while the record they may write to exists.
    Scheduler scheduler;

    void record(std::string what) { runs.push_back({std::move(what), scheduler.now()}); }
    // Copies the label into the closure, as the work runs long after the argument is gone.
    std::function<void()> recorder(std::string what) {
        return [this, what] { record(what); };
    }
};

TEST_F(SchedulerTest, AMutexHeldAcrossASleepLetsTheOtherLaneRunUntilItIsReleased) {
    LaneId first = scheduler.addLane("first");
    LaneId second = scheduler.addLane("second");
    auto mutex = scheduler.sync().makeMutex();
    scheduler.post(first, 0, [&] {
        mutex->lock();
        record("first locked");
        // Sleeping gives up the baton but not the mutex, which lets the clock reach 0.5 and the
        // second lane run into the held lock.
        scheduler.executors().sleep(1);
        record("first woke");
        // Unlocking makes the waiting lane ready without switching to it: "first unlocked" is
        // recorded before "second locked", both at uptime 1.
        mutex->unlock();
        record("first unlocked");
    });
    scheduler.post(second, 0.5, [&] {
        record("second runs");
        // tryLock fails at once where lock, on the next line, waits until 1.
        EXPECT_FALSE(mutex->tryLock());
        mutex->lock();
        record("second locked");
        mutex->unlock();
    });

    scheduler.advance(2);
    EXPECT_EQ(runs, (std::vector<Ran>{{"first locked", 0},
                                      {"second runs", 0.5},
                                      {"first woke", 1},
                                      {"first unlocked", 1},
                                      {"second locked", 1}}));
    EXPECT_EQ(scheduler.now(), 2);
}

TEST_F(SchedulerTest, UnlockHandsTheMutexToTheLongestWaitingLane) {
    LaneId owner = scheduler.addLane("owner");
    LaneId early = scheduler.addLane("early");
    LaneId late = scheduler.addLane("late");
    auto mutex = scheduler.sync().makeMutex();
    auto take = [&](std::string who) {
        return [&, who] {
            mutex->lock();
            record(who);
            mutex->unlock();
        };
    };
    // The late lane asks at 0.2 and the early one at 0.4, while the lock is held until 1. `early`
    // was created first, so an order by creation would show up here as the wrong one.
    scheduler.post(owner, 0, [&] {
        mutex->lock();
        scheduler.spend(1); // both others queue up meanwhile, late first
        mutex->unlock();
        // The unlock has already passed the mutex on to `late`, so the owner queues third and gets
        // it after `early`, still at uptime 1.
        mutex->lock(); // cannot barge ahead of them
        record("owner again");
        mutex->unlock();
    });
    scheduler.post(late, 0.2, take("late"));
    scheduler.post(early, 0.4, take("early"));
    scheduler.runUntilIdle();
    EXPECT_EQ(runs, (std::vector<Ran>{{"late", 1}, {"early", 1}, {"owner again", 1}}));
}


// A lane takes and gives back a lock no one else wants without the core's
// mutex; one a thread outside the lanes waits for, or holds, it must not.
TEST_F(SchedulerTest, ALaneAndAThreadOutsideTheLanesWaitForEachOthersLock) {
    LaneId lane = scheduler.addLane("lane");
    auto mutex = scheduler.sync().makeMutex();
    std::atomic<bool> laneHolds = false;
    std::atomic<bool> outsideAsks = false;
    std::atomic<bool> outsideHolds = false;
    std::atomic<bool> laneWaits = false;
    std::atomic<bool> laneGotIt = false;
    // This thread holds no baton, so the two sides keep step through atomics and real time instead
    // of the virtual clock.
    std::thread outside([&] {
        while (!laneHolds) std::this_thread::yield();
        outsideAsks = true;
        mutex->lock();  // waits for the lane's unlock
        outsideHolds = true;
        while (!laneWaits) std::this_thread::yield();
        // Gives the lane real time to get from setting laneWaits into its lock call, so that a
        // lock wrongly granted would be seen below.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(laneGotIt) << "taken from under this thread";
        mutex->unlock();
    });
    scheduler.post(lane, 0, [&] {
        mutex->lock();
        laneHolds = true;
        while (!outsideAsks) std::this_thread::yield();
        // Long enough for the thread to be waiting, not only about to.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mutex->unlock();
        while (!outsideHolds) std::this_thread::yield();
        // The outside thread holds the mutex by now, and a lane's tryLock has to notice that as it
        // would another lane's hold.
        EXPECT_FALSE(mutex->tryLock());
        laneWaits = true;
        // Blocks on a thread the scheduler does not run. The clock stands still meanwhile, hence
        // uptime 0 in the expected record.
        mutex->lock();
        laneGotIt = true;
        record("lane has it again");
        mutex->unlock();
        EXPECT_TRUE(mutex->tryLock()) << "free once given back";
        mutex->unlock();
    });
    scheduler.advanceUntil([&] { return laneGotIt.load(); }, 10);
    outside.join();
    EXPECT_EQ(runs, (std::vector<Ran>{{"lane has it again", 0}}));
}
TEST_F(SchedulerTest, EarliestLaneRunsFirstTiesByCreationAndTheClockWaitsForEveryLane) {
    LaneId a = scheduler.addLane("a");
    LaneId b = scheduler.addLane("b");
    // Traced: b0 runs at 0.2 and a0 at 0.5. At 1 both lanes are due and a, made first, runs a1,
    // then waits until 1.5. Lane b runs b1 and b2 at 1 in the order they were posted. a2 was due
    // at 1 too, but starts at 1.5, after a1 has finished.
    scheduler.post(b, 1, recorder("b1"));
    scheduler.post(a, 1, [&] {
        record("a1");
        scheduler.spend(0.5);
        record("a1 resumed");
    });
    scheduler.post(b, 1, recorder("b2"));
    scheduler.post(a, 0.5, recorder("a0"));
    scheduler.post(a, 1, recorder("a2"));
    scheduler.post(b, 0.2, recorder("b0"));

    scheduler.advance(1);
    EXPECT_EQ(runs, (std::vector<Ran>{{"b0", 0.2}, {"a0", 0.5}, {"a1", 1}, {"b1", 1}, {"b2", 1}}))
        << "lane b runs at 1 while a waits, and the clock stays until it has";
    scheduler.advance(1);
    EXPECT_EQ(runs.back(), (Ran{"a2", 1.5})) << "a lane's work waits for its earlier work to finish";
    EXPECT_EQ(runs[runs.size() - 2], (Ran{"a1 resumed", 1.5}));
}

TEST_F(SchedulerTest, TheIdleWaitDoesNotWaitForWorkOnlyForLooksWhichRunsOnceTheClockPassesIt) {
    LaneId lane = scheduler.addLane("panel");
    const auto queue = scheduler.mainQueue(lane);
    queue->afterForLooks(0.5, recorder("blink"));
    // Returns with the clock still at 0: a blink due at 0.5 is no reason to move it.
    EXPECT_TRUE(scheduler.runUntilIdle(3600));
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(scheduler.now(), 0) << "nothing else was due";
    // Work due at 2 carries the clock past 0.5, so the blink is overdue by then and goes first.
    scheduler.post(lane, 2, recorder("work"));
    EXPECT_TRUE(scheduler.runUntilIdle(3600));
    EXPECT_EQ(runs, (std::vector<Ran>{{"blink", 2}, {"work", 2}})) << "late, before the work due with it";
    queue->afterForLooks(0.5, recorder("blink again"));
    // Goes from 2 to 3 and stops at 2.5 on the way, since an advance does count work for looks.
    scheduler.advance(1);
    EXPECT_EQ(runs.back(), (Ran{"blink again", 2.5})) << "an advance runs it on time";
}

TEST_F(SchedulerTest, ZeroDurationKeepsTheBatonAndAPositiveOneGivesItBack) {
    LaneId a = scheduler.addLane("a");
    LaneId b = scheduler.addLane("b");
    std::vector<std::thread::id> threads;
    scheduler.post(a, 0, [&] {
        threads.push_back(std::this_thread::get_id());
        // Keeping the baton here puts "a after 0" before "b" although both lanes are due at 0; the
        // positive spend below is what lets b in.
        scheduler.spend(0);
        record("a after 0");
        scheduler.spend(0.25);
        record("a after 0.25");
    });
    scheduler.post(b, 0, [&] {
        threads.push_back(std::this_thread::get_id());
        record("b");
    });
    scheduler.advance(1);
    EXPECT_EQ(runs, (std::vector<Ran>{{"a after 0", 0}, {"b", 0}, {"a after 0.25", 0.25}}));
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_NE(threads[0], threads[1]) << "each lane is a thread of its own";
}

TEST_F(SchedulerTest, BlockUntilSeesOtherLanesOrGivesUpAtItsDeadline) {
    struct Case {
        const char* name;
        double setAt;
        double deadline;
        bool held;
        double returnedAt;
    };
    // A deadline is compared with the uptime: with 1, a flag set at 2 comes too late and the wait
    // returns false at 1. With -1 it has passed before the wait begins, so the call returns false
    // at 0 and the flag set at 0.3 plays no part.
    for (Case c : {Case{"set before the deadline", 0.3, 1, true, 0.3}, Case{"set after it", 2, 1, false, 1},
                   Case{"no deadline", 5, never, true, 5}, Case{"deadline already past", 0.3, -1, false, 0}}) {
        SCOPED_TRACE(c.name);
        // A scheduler for each case starts the clock at 0 again, which the times in the table
        // count from.
        Scheduler fresh;
        LaneId waiter = fresh.addLane("waiter");
        LaneId setter = fresh.addLane("setter");
        bool flag = false;
        // Stays empty if blockUntil has not returned by uptime 10, which tells a hang from a wrong
        // answer.
        std::optional<Ran> result;
        fresh.post(waiter, 0, [&] {
            bool held = fresh.executors().blockUntil([&] { return flag; }, c.deadline);
            result = Ran{held ? "held" : "timed out", fresh.now()};
        });
        fresh.post(setter, c.setAt, [&] { flag = true; });
        fresh.advance(10);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, (Ran{c.held ? "held" : "timed out", c.returnedAt}));
    }
}

TEST_F(SchedulerTest, LanesWaitingOnEachOtherAreReportedAsADeadlock) {
    struct Case {
        const char* name;
        bool onFlags;
        std::vector<const char*> expected;
    };
    // The report numbers lanes and mutexes in the order they were made, from 1: left is lane 1,
    // right lane 2, `one` mutex 1 and `two` mutex 2. Changing the order of creation below changes
    // the expected lines.
    for (Case c : {Case{"mutexes taken in opposite orders", false,
                        {"lane 'left' (1) waits for mutex 2 held by lane 'right' (2)",
                         "lane 'right' (2) waits for mutex 1 held by lane 'left' (1)"}},
                   Case{"each waiting for the other's flag", true,
                        {"lane 'left' (1) waits in blockUntil with no deadline",
                         "lane 'right' (2) waits in blockUntil with no deadline"}}}) {
        SCOPED_TRACE(c.name);
        Scheduler fresh;
        LaneId left = fresh.addLane("left");
        LaneId right = fresh.addLane("right");
        auto one = fresh.sync().makeMutex();
        auto two = fresh.sync().makeMutex();
        bool leftDone = false;
        bool rightDone = false;
        if (c.onFlags) {
            // Each flag is set by the return of a wait on the other flag, so neither predicate can
            // become true.
            fresh.post(left, 0, [&] { leftDone = fresh.executors().blockUntil([&] { return rightDone; }, never); });
            fresh.post(right, 0, [&] { rightDone = fresh.executors().blockUntil([&] { return leftDone; }, never); });
        } else {
            fresh.post(left, 0, [&] {
                one->lock();
                // Spending while holding `one` lets the right lane take `two` and then block on
                // `one`. At uptime 1 the left lane asks for `two` and the circle closes.
                fresh.spend(1);
                two->lock();
            });
            fresh.post(right, 0, [&] {
                two->lock();
                one->lock();
            });
        }
        try {
            // The deadlock surfaces as an exception from the driving call, on the test's thread,
            // not inside a lane.
            fresh.advance(5);
            ADD_FAILURE() << "no deadlock reported";
        } catch (const DeadlockError& error) {
            std::string report = error.what();
            EXPECT_NE(report.find("deadlock at uptime"), std::string::npos) << report;
            for (const char* line : c.expected) {
                EXPECT_NE(report.find(line), std::string::npos) << report;
            }
        }
        // The lanes are still blocked after the first report, so a further driving call throws
        // again instead of returning as idle.
        EXPECT_THROW(fresh.runUntilIdle(), DeadlockError) << "it stays reported";
    } // the blocked lanes unwind and join here
}

TEST_F(SchedulerTest, IdleLanesAreNotADeadlockEvenWithOneBlockedBehindThem) {
    LaneId holder = scheduler.addLane("holder");
    LaneId waiter = scheduler.addLane("waiter");
    EXPECT_TRUE(scheduler.runUntilIdle()) << "no lanes with work";
    auto mutex = scheduler.sync().makeMutex();
    scheduler.post(holder, 0, [&] { mutex->lock(); }); // back to its run loop, still holding it
    scheduler.post(waiter, 0, [&] {
        mutex->lock();
        record("waiter locked");
        mutex->unlock();
    });
    // The waiter is stuck, yet the holder is merely idle and could be given work that unlocks.
    // That counts as idle, not as a deadlock.
    EXPECT_TRUE(scheduler.runUntilIdle());
    // The clock moves on past the blocked lane, to 3.
    scheduler.advance(3);
    EXPECT_EQ(scheduler.now(), 3);
    EXPECT_TRUE(runs.empty());

    // Posted to the holder because that lane owns the mutex. The waiter gets it in the same
    // advance(0), at uptime 3.
    scheduler.post(holder, 0, [&] { mutex->unlock(); });
    scheduler.advance(0);
    EXPECT_EQ(runs, (std::vector<Ran>{{"waiter locked", 3}}));
}

TEST_F(SchedulerTest, APostFromARealThreadWakesItsLaneAndAdvanceUntilWaitsForIt) {
    LaneId lane = scheduler.addLane("main");
    auto queue = scheduler.mainQueue(lane);
    bool replied = false;
    std::thread server([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        queue->after(2, [&] {
            EXPECT_TRUE(queue->isCurrent());
            replied = true;
        });
    });
    // No lane has work at first, so the call waits in real time for the server thread's post, then
    // lets the two virtual seconds of its delay pass.
    EXPECT_TRUE(scheduler.advanceUntil([&] { return replied; }, 10));
    server.join();
    EXPECT_EQ(scheduler.now(), 2) << "the reply's own delay passes in virtual time";

    // Bounds the real time spent waiting when nothing is due. The call below gives up after it
    // with the clock still at 2, its virtual limit of 10 unused.
    scheduler.setRealWaitLimit(0.05);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(scheduler.advanceUntil([] { return false; }, 10)) << "nothing comes: fails, never hangs";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(scheduler.now(), 2);

    int ticks = 0;
    // A repeating timer keeps something due, so now the virtual limit ends the call: from 2 it
    // fires at 3, 4, 5 and 6, and the limit falls at 2 + 4.5 = 6.5. The fifth and sixth ticks come
    // at 7 and 8.
    queue->repeating(1, [&] { ++ticks; });
    EXPECT_FALSE(scheduler.advanceUntil([] { return false; }, 4.5));
    EXPECT_EQ(scheduler.now(), 6.5) << "the virtual limit passes";
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(scheduler.advanceUntil([&] { return ticks == 6; }, 100));
    EXPECT_EQ(scheduler.now(), 8) << "stops at the instant it holds";
}

// Lanes that finished, made before, between and after the others, leave them
// to run as before: the earliest first, ties to the one made first, a waiting
// predicate looked at again after another lane ran.
TEST_F(SchedulerTest, FinishedLanesLeaveTheOthersTheirOrder) {
    LaneId a = scheduler.addLane("a");
    LaneId gone1 = scheduler.addLane("gone1");
    LaneId c = scheduler.addLane("c");
    LaneId gone2 = scheduler.addLane("gone2");
    scheduler.post(gone1, 0, recorder("gone1"));
    scheduler.advance(0);
    scheduler.endLane(gone1);
    // Ended without having run any work, unlike gone1.
    scheduler.endLane(gone2);
    scheduler.advance(0);
    // Made after two lanes have ended and still last in the order: at uptime 1, a runs before it.
    LaneId e = scheduler.addLane("e");
    bool flag = false;
    scheduler.post(e, 1, recorder("e"));
    scheduler.post(c, 1, recorder("c"));
    scheduler.post(a, 1, recorder("a"));
    // Lane c waits from 0.5, so its own work due at 1 is held up behind the wait. a and e run at
    // 1; a sets the flag at 1.5, and c then finishes the wait before it runs "c".
    scheduler.post(c, 0.5, [&] {
        record("c waits");
        EXPECT_TRUE(scheduler.executors().blockUntil([&] { return flag; }, never));
        record("c woke");
    });
    scheduler.post(a, 1.5, [&] { flag = true; });
    scheduler.advance(2);
    EXPECT_EQ(runs, (std::vector<Ran>{{"gone1", 0}, {"c waits", 0.5}, {"a", 1}, {"e", 1}, {"c woke", 1.5}, {"c", 1.5}}));
    // Posting to an ended lane does not throw; it hands back an item that is already cancelled.
    EXPECT_TRUE(scheduler.post(gone2, 0, recorder("late")).isCancelled());
}

TEST_F(SchedulerTest, AnEndedLaneDropsItsWorkUnwindsFromItsWaitAndTakesNoMore) {
    LaneId holder = scheduler.addLane("holder");
    LaneId victim = scheduler.addLane("victim");
    auto mutex = scheduler.sync().makeMutex();
    // Calls its function from the destructor, which shows that the ended lane's stack is really
    // unwound and not just abandoned.
    struct Unwound {
        std::function<void()> fn;
        ~Unwound() { fn(); }
    };
    scheduler.post(holder, 0, [&] { mutex->lock(); });
    scheduler.post(victim, 0, [&] {
        Unwound guard{recorder("unwound")};
        // What unwinds an ended lane must not be a std::exception, or work with an ordinary catch
        // like this one would swallow it and go on. The expected record holds "unwound" alone.
        try {
            mutex->lock();
        } catch (const std::exception&) {
            record("caught as an ordinary error");
        }
        record("went on");
    });
    WorkItem pending = scheduler.post(victim, 5, recorder("pending"));
    scheduler.advance(0);
    ASSERT_TRUE(runs.empty());

    // Work not yet begun is cancelled right here, before any driving call; the record of the
    // blocked work's unwinding is checked after the next one.
    scheduler.endLane(victim);
    EXPECT_TRUE(pending.isCancelled());
    scheduler.advance(0);
    EXPECT_EQ(runs, (std::vector<Ran>{{"unwound", 0}}));

    EXPECT_TRUE(scheduler.post(victim, 0, recorder("late")).isCancelled());
    EXPECT_TRUE(scheduler.mainQueue(victim)->after(0, recorder("late")).isCancelled());
    scheduler.post(holder, 0, [&] {
        // The victim was the one lane waiting. Its place in the queue has to be gone, or the
        // unlock would pass the mutex to a lane that can no longer release it.
        mutex->unlock();
        EXPECT_TRUE(mutex->tryLock()) << "no ended lane is handed the lock";
    });
    // Passes uptime 5, when the dropped item would have run.
    scheduler.advance(10);
    EXPECT_EQ(runs.size(), 1u);

    // What a lane keeps that holds its own queue goes with the scheduler (the
    // leak checker sees it otherwise).
    auto queue = scheduler.mainQueue(holder);
    queue->addObserver(LoopActivity::afterWaking, [queue] {});
    // Due at 110, which no call reaches, so it is still pending when the scheduler goes.
    queue->after(100, [queue] {});
    queue->repeating(1, [queue] {});
}

TEST_F(SchedulerTest, AnExceptionInLaneWorkEndsTheDrivingCallAndTheLaneGoesOn) {
    LaneId lane = scheduler.addLane("main");
    scheduler.post(lane, 1, [] { throw std::runtime_error("boom"); });
    scheduler.post(lane, 2, recorder("after"));
    // Thrown on the lane's thread and rethrown to the caller of advance. The clock stays at 1,
    // where the work failed, instead of going on to 5.
    EXPECT_THROW(scheduler.advance(5), std::runtime_error);
    EXPECT_EQ(scheduler.now(), 1);
    // Picks up from uptime 1, so the work due at 2 still runs on time.
    scheduler.advance(5);
    EXPECT_EQ(runs, (std::vector<Ran>{{"after", 2}}));
}

TEST_F(SchedulerTest, OnlyAThreadOutsideTheLanesDrivesThem) {
    LaneId lane = scheduler.addLane("main");
    EXPECT_EQ(scheduler.currentLane(), std::nullopt);
    std::optional<LaneId> seen;
    bool refused = false;
    scheduler.post(lane, 0, [&] {
        seen = scheduler.currentLane();
        // Driving from inside a lane is refused with a logic_error. It is caught here because an
        // exception that leaves lane work would end the outer driving call.
        try {
            scheduler.advance(1);
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    scheduler.spend(0); // outside a lane: drives, as advance(0)
    EXPECT_EQ(seen, lane);
    EXPECT_TRUE(refused);
    // An unknown lane is handled in two ways: asking for its queue throws, posting to it returns a
    // cancelled item.
    EXPECT_THROW(scheduler.mainQueue(99), std::out_of_range);
    EXPECT_TRUE(scheduler.post(99, 0, [] {}).isCancelled());
}

// A modal call: the lane's own work, posted by another lane or falling due,
// runs inside it; the other lanes go on meanwhile; the call returns at its end.
TEST_F(SchedulerTest, ANestedRunServesTheLanesOwnWorkUntilItsEnd) {
    const LaneId main = scheduler.addLane("main");
    const LaneId other = scheduler.addLane("other");
    scheduler.post(main, 0, [&] {
        record("modal begins");
        // Both timers are posted before the nested run starts. The one at 0.2 falls inside its 0.5
        // s and is served there; the one at 0.8 is left to the lane's usual loop.
        scheduler.post(main, 0.2, recorder("own timer"));
        scheduler.post(main, 0.8, recorder("after the modal"));
        scheduler.runNested(0.5);
        record("modal ends");
    });
    scheduler.post(other, 0.1, [&] {
        record("other posts");
        // Runs at 0.1, inside the nested run. If main were simply blocked it would come at 0.5,
        // after "modal ends".
        scheduler.post(main, 0, recorder("posted by other"));
    });
    scheduler.advance(1);
    EXPECT_EQ(runs, (std::vector<Ran>{{"modal begins", 0},
                                      {"other posts", 0.1},
                                      {"posted by other", 0.1},
                                      {"own timer", 0.2},
                                      {"modal ends", 0.5},
                                      {"after the modal", 0.8}}));
}

// A pinned run (the process held to one CPU) hands the baton by yielding the
// CPU rather than by a wake-up: the lanes still run in the same order at the
// same uptimes, through mutexes, sleeps and many hand-offs in a row.
TEST(SchedulerOnOneCPU, LanesRunInTheSameOrderAsOnMany) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Picks the CPU the thread is on, which is sure to be one it may use.
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    std::vector<std::string> runs;
    {
        // Made after the pin, so its lanes' threads are held to that CPU too.
        Scheduler scheduler;
        LaneId first = scheduler.addLane("first");
        LaneId second = scheduler.addLane("second");
        auto mutex = scheduler.sync().makeMutex();
        // std::to_string writes six decimals, hence "@1.000000" in the expected strings.
        auto record = [&](std::string what) { runs.push_back(what + "@" + std::to_string(scheduler.now())); };
        scheduler.post(first, 0, [&] {
            mutex->lock();
            record("first locked");
            scheduler.executors().sleep(1);
            mutex->unlock();
            record("first unlocked");
        });
        scheduler.post(second, 0.5, [&] {
            mutex->lock();
            record("second locked");
            mutex->unlock();
        });
        scheduler.advance(2);
        // Hops one after another, as a driver posting and advancing by nothing makes them.
        for (int i = 0; i < 200; ++i) {
            // Alternates the lanes, so the baton goes to the other thread on each round. Every
            // 50th round is recorded: 0, 50, 100 and 150, at uptime 2 since advance(0) does not
            // move the clock.
            scheduler.post(i % 2 ? second : first, 0, [&, i] {
                if (i % 50 == 0) record("hop " + std::to_string(i));
            });
            scheduler.advance(0);
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(runs, (std::vector<std::string>{"first locked@0.000000", "first unlocked@1.000000",
                                              "second locked@1.000000", "hop 0@2.000000", "hop 50@2.000000",
                                              "hop 100@2.000000", "hop 150@2.000000"}));
}

// However many CPUs the process may use, a scheduler's lanes run on the CPU
// its driver is held to; the driver gets back the CPUs it had once the last
// scheduler it drove goes, not before.
TEST(SchedulerSharedCPU, LanesShareTheDriversCPUWhichGetsBackItsOwnAfterTheLastScheduler) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    // The lane's CPU and the driver's, read in this order: the driver is held
    // only once it drives, so its CPU is read after.
    const auto cpus = [](Scheduler& scheduler, const char* name) {
        const LaneId lane = scheduler.addLane(name);
        int cpu = -1;
        // Writing to a local by reference works because advance(0) returns after this has run.
        scheduler.post(lane, 0, [&] { cpu = sched_getcpu(); });
        scheduler.advance(0);
        return std::pair{cpu, sched_getcpu()};
    };
    {
        Scheduler outer;
        const auto [outerLane, outerDriver] = cpus(outer, "outer");
        EXPECT_EQ(outerLane, outerDriver);
        {
            // A second scheduler driven by the same thread while the first is alive; its end must
            // not release the driver yet.
            Scheduler inner;
            const auto [innerLane, innerDriver] = cpus(inner, "inner");
            EXPECT_EQ(innerLane, innerDriver);
        }
        cpu_set_t during;
        CPU_ZERO(&during);
        ASSERT_EQ(sched_getaffinity(0, sizeof during, &during), 0);
        // One CPU still: the inner scheduler has gone but the outer one keeps its hold.
        EXPECT_EQ(CPU_COUNT(&during), 1);
        const auto [againLane, againDriver] = cpus(outer, "outer again");
        EXPECT_EQ(againLane, againDriver);
    }
    cpu_set_t after;
    CPU_ZERO(&after);
    ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

// A scheduler that an exit handler destroys after the statics made since it
// (a fuzz target's World is one) still gives its driver back: the record of
// held drivers is never destroyed. The child runs this test alone, in a
// process of its own, so nothing has made that record before the scheduler.
TEST(SchedulerSharedCPU, ASchedulerAnExitHandlerDestroysStillGivesItsDriverBack) {
    // This style starts the test program afresh for the child, where the fast style would fork and
    // carry over what earlier tests set up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit destroys static objects but not automatic ones, so the scheduler has to be static
    // for its destructor to run from an exit handler. A crash there would show as a status other
    // than 0.
    EXPECT_EXIT(
        {
            static Scheduler scheduler;
            const LaneId lane = scheduler.addLane("lane");
            scheduler.post(lane, 0, [] {});
            scheduler.advance(0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kestrune::sim
