// The MainQueue contract, run against the queue for tests without a World and
// against a lane's queue on the scheduler, and against a simulated process's queue.
#include "Platform/Queue/VirtualMainQueue.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Scheduler/Scheduler.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kestrune {
namespace {

// Times are compared exactly, so an expected value must be the very double the queue reports while
// the work runs.
struct Ran {
    std::string name;
    double at;
    friend bool operator==(const Ran&, const Ran&) = default;
};

void PrintTo(const Ran& run, std::ostream* out) {
    *out << run.name << "@" << run.at;
}

// Each harness offers the same members and a constructor taking the clock's start, which is all
// the typed tests use. One that lacks any of them fails to compile in the suite.
struct VirtualHarness {
    explicit VirtualHarness(double start) : queue(start) {}
    MainQueue& mainQueue() { return queue; }
    void runReady() { queue.runReady(); }
    void advance(double seconds) { queue.advance(seconds); }
    bool runUntilIdle(double limit) { return queue.runUntilIdle(limit); }

    VirtualMainQueue queue;
};

// The scheduler is declared first because the lane and the queue are made from it in the
// initialiser list, and members are initialised in the order of their declaration.
struct LaneHarness {
    explicit LaneHarness(double start)
        : scheduler(start), lane(scheduler.addLane("main")), queue(scheduler.mainQueue(lane)) {}
    MainQueue& mainQueue() { return *queue; }
    // Advancing by zero runs what is already due and leaves the clock where it is.
    void runReady() { scheduler.advance(0); }
    void advance(double seconds) { scheduler.advance(seconds); }
    bool runUntilIdle(double limit) { return scheduler.runUntilIdle(limit); }

    sim::Scheduler scheduler;
    sim::LaneId lane;
    std::shared_ptr<MainQueue> queue;
};

// A simulated process's main queue, reached as the program reaches it: through its Host.
struct LocalHostHarness {
    // Static, since it is called to build the world, before the harness has any members to work
    // with. Only the uptime is changed, and the queue's clock starts from it.
    static sim::Scenario startingAt(double start) {
        sim::Scenario scenario;
        scenario.state.clock.uptime = start;
        return scenario;
    }
    explicit LocalHostHarness(double start) : world(startingAt(start)), host(world) {}
    MainQueue& mainQueue() { return host.mainQueue(); }
    void runReady() { world.advance(0); }
    void advance(double seconds) { world.advance(seconds); }
    bool runUntilIdle(double limit) { return world.runUntilIdle(limit); }

    // Declared before the host, which is built on it and so must be destroyed first.
    sim::World world;
    sim::LocalHost host;
};

struct HarnessNames {
    template <class T>
    static std::string GetName(int) {
        // The last return catches every type not tested for here, so a further harness needs its
        // own line or it would be reported under the LocalHost name.
        if constexpr (std::is_same_v<T, VirtualHarness>) return "VirtualMainQueue";
        if constexpr (std::is_same_v<T, LaneHarness>) return "LaneMainQueue";
        return "LocalHostMainQueue";
    }
};

// Each test body is compiled once per harness. The base class depends on the type parameter, so
// the tests must reach its members through `this->`.
template <class Harness>
class MainQueueContract : public ::testing::Test {
protected:
    std::vector<Ran> runs; // before the harness: lanes are stopped before it goes
    // A start other than zero keeps delays and absolute times apart: a delay of 1 has to show up
    // as 101.
    Harness harness{100};
    MainQueue& queue = harness.mainQueue();

    // The time is read when the work runs, not when it is scheduled. The work holds a pointer to
    // the fixture, so it must not outlive it.
    std::function<void()> record(std::string name) {
        return [this, name] { runs.push_back({name, queue.now()}); };
    }
};

using Harnesses = ::testing::Types<VirtualHarness, LaneHarness, LocalHostHarness>;
TYPED_TEST_SUITE(MainQueueContract, Harnesses, HarnessNames);

// Equal deadlines run in the order scheduled, so "b" precedes "c" at 100.1. "e" runs at 100.2 and
// adds "g" for the same moment and "f" for 100.25, both of which still run within the same
// advance, ahead of "a" at 100.3. "late" is due at 100.7 and waits for the last advance.
TYPED_TEST(MainQueueContract, RunsDueWorkInDeadlineOrderIncludingWorkScheduledByWork) {
    auto& queue = this->queue;
    queue.after(0.3, this->record("a"));
    queue.after(0.1, this->record("b"));
    queue.after(0.1, this->record("c"));
    queue.async(this->record("d"));
    queue.after(0.2, [this, &queue] {
        this->record("e")();
        queue.after(0.05, this->record("f"));
        queue.async(this->record("g"));
        queue.after(0.5, this->record("late"));
    });

    EXPECT_EQ(queue.now(), 100);
    EXPECT_TRUE(this->runs.empty()) << "nothing runs until the test moves the queue";

    this->harness.advance(0.09);
    EXPECT_EQ(this->runs, (std::vector<Ran>{{"d", 100}}));
    EXPECT_DOUBLE_EQ(queue.now(), 100.09);

    // Ends at the deadline of "a", so work due at the very end of an advance is included.
    this->harness.advance(0.21);
    EXPECT_EQ(this->runs, (std::vector<Ran>{{"d", 100}, {"b", 100.1}, {"c", 100.1}, {"e", 100.2}, {"g", 100.2},
                                            {"f", 100.25}, {"a", 100.3}}));
    this->harness.advance(1);
    ASSERT_EQ(this->runs.size(), 8u);
    EXPECT_EQ(this->runs.back().name, "late");
    EXPECT_DOUBLE_EQ(this->runs.back().at, 100.7);
}

// Three moments of cancelling are covered. "early" is cancelled before the queue moves, "victim"
// at 102 while it is due at 103, and "same time" by work that has the same deadline but runs after
// it, which is too late to stop it.
TYPED_TEST(MainQueueContract, CancelledWorkNeverRunsAndReleasesItsWorkAtOnce) {
    auto& queue = this->queue;
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    // The pointer is moved into the work, leaving the queue's item as its only owner. `watch` can
    // therefore expire only if cancel() destroys the work itself, even while `early` still refers
    // to the item.
    WorkItem early = queue.after(1, [captured = std::move(captured), this] { this->record("early")(); });
    WorkItem sameTime = queue.after(2, this->record("same time"));
    queue.after(2, [&] { sameTime.cancel(); }); // scheduled later: runs after it
    WorkItem victim = queue.after(3, this->record("victim"));
    queue.after(2, [&] { victim.cancel(); });

    early.cancel();
    EXPECT_TRUE(early.isCancelled());
    EXPECT_TRUE(watch.expired()) << "a cancelled item keeps nothing alive";

    this->harness.advance(5);
    EXPECT_EQ(this->runs, (std::vector<Ran>{{"same time", 102}}));
    EXPECT_TRUE(victim.isCancelled());

    // A default item refers to no work: cancelling it does nothing, it counts as cancelled, and it
    // tests false.
    WorkItem none;
    none.cancel();
    EXPECT_TRUE(none.isCancelled());
    EXPECT_FALSE(none);
}

// Two items with the same deadline and work still differ, while a copy refers to the same item, so
// cancelling through `copy` is seen through `one`.
TYPED_TEST(MainQueueContract, WorkItemsCompareByIdentityAndCarryTheirDeadline) {
    auto& queue = this->queue;
    WorkItem one = queue.after(1, [] {});
    WorkItem two = queue.after(1, [] {});
    WorkItem copy = one;
    EXPECT_EQ(one, copy);
    EXPECT_NE(one, two);
    EXPECT_NE(one, WorkItem());
    EXPECT_EQ(WorkItem(), WorkItem());
    EXPECT_EQ(one.deadline(), 101);
    copy.cancel();
    EXPECT_TRUE(one.isCancelled());
    EXPECT_FALSE(two.isCancelled());
}

// Negative delays, minus infinity and NaN all become "now", giving a deadline of 100. Plus
// infinity is kept as it is, so that work never comes due. NaN needs care because every ordered
// comparison with it is false, which would upset a queue sorted by deadline.
TYPED_TEST(MainQueueContract, OddDelaysAreClampedRatherThanMisordered) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double delay;
        double deadline;
    };
    for (Case c : {Case{-5, 100}, Case{std::nan(""), 100}, Case{-inf, 100}, Case{0, 100}, Case{inf, inf}}) {
        SCOPED_TRACE(c.delay);
        bool ran = false;
        TypeParam fresh(100);
        WorkItem item = fresh.mainQueue().after(c.delay, [&] { ran = true; });
        EXPECT_EQ(item.deadline(), c.deadline);
        fresh.advance(1e6);
        EXPECT_EQ(ran, c.deadline != inf);
    }
}

// Tick n falls at 100 + n * 0.1. An advance of 1.05 thus covers ten ticks, the last at 101.0, and
// the item's deadline then names the next one, 101.1. Tick 1000 falls exactly on 200.0, whereas
// adding 0.1 a thousand times would drift off it.
TYPED_TEST(MainQueueContract, RepeatingTimerTicksOnItsGridUntilCancelled) {
    auto& queue = this->queue;
    int ticks = 0;
    // Declared before it is assigned, so that the tick can capture it by reference and cancel its
    // own timer.
    WorkItem timer;
    timer = queue.repeating(0.1, [&] {
        this->runs.push_back({"tick", queue.now()});
        if (++ticks == 1000) {
            timer.cancel();
        }
    });
    EXPECT_DOUBLE_EQ(timer.deadline(), 100.1);
    this->harness.advance(1.05);
    ASSERT_EQ(this->runs.size(), 10u);
    EXPECT_DOUBLE_EQ(this->runs.back().at, 101.0);
    EXPECT_DOUBLE_EQ(timer.deadline(), 101.1);

    this->harness.advance(200);
    EXPECT_EQ(ticks, 1000) << "cancelled from its own tick";
    EXPECT_EQ(this->runs.back().at, 200.0) << "ticks stay on the grid instead of summing the interval";
    // True only if the cancelled timer left nothing scheduled.
    EXPECT_TRUE(this->harness.runUntilIdle(1e6));
}

// An interval that is not positive acts as one millisecond, so ticks fall at 0.001 to 0.010. The
// extra half millisecond keeps the tenth tick clear of rounding at the end of the advance.
TYPED_TEST(MainQueueContract, ZeroOrNaNIntervalCannotStarveTheLoop) {
    for (double interval : {0.0, -1.0, std::nan("")}) {
        int ticks = 0;
        TypeParam fresh(0);
        fresh.mainQueue().repeating(interval, [&] { ++ticks; });
        fresh.advance(0.0105);
        EXPECT_EQ(ticks, 10) << interval;
    }
}

// Five hops of 10 seconds take the clock from 100 to 150, where it stops, rather than moving on to
// the limit. The repeating timer never lets the queue go idle, so the second call gives up within
// 60 seconds, by 210.
TYPED_TEST(MainQueueContract, RunUntilIdleFollowsChainsAndStopsAtItsLimit) {
    auto& queue = this->queue;
    int hops = 0;
    // The function schedules itself again through a reference to this variable, which must stay
    // alive until the last hop has run.
    std::function<void()> hop = [&] {
        if (++hops < 5) {
            queue.after(10, hop);
        }
    };
    queue.after(10, hop);
    EXPECT_TRUE(this->harness.runUntilIdle(3600));
    EXPECT_EQ(hops, 5);
    EXPECT_EQ(queue.now(), 150);

    queue.repeating(1, [] {});
    EXPECT_FALSE(this->harness.runUntilIdle(60));
    EXPECT_LE(queue.now(), 210);
}

// One wake covers all the work that is ready, so "a" and "b" share a single pair of observer
// calls. Once the waiting observer is removed, the wake for "c" has no closing "wait".
TYPED_TEST(MainQueueContract, ObserversBracketEachWake) {
    auto& queue = this->queue;
    std::vector<std::string> events;
    queue.addObserver(LoopActivity::afterWaking, [&] { events.push_back("wake"); });
    ObserverId waiting = queue.addObserver(LoopActivity::beforeWaiting, [&] { events.push_back("wait"); });
    queue.async([&] { events.push_back("a"); });
    queue.async([&] { events.push_back("b"); });
    queue.after(1, [&] { events.push_back("c"); });

    this->harness.runReady();
    this->harness.runReady(); // nothing ready: the loop does not wake
    queue.removeObserver(waiting);
    this->harness.advance(2);
    EXPECT_EQ(events, (std::vector<std::string>{"wake", "a", "b", "wait", "wake", "c"}));
}

// An observer added without an order counts as 0, which is why "zero" and "zero again" keep the
// order in which they were added. The two extreme values would overflow if orders were compared by
// subtraction.
TYPED_TEST(MainQueueContract, ObserversRunByOrderThenInTheOrderAdded) {
    auto& queue = this->queue;
    std::vector<std::string> events;
    queue.addObserver(LoopActivity::beforeWaiting, 2000000, [&] { events.push_back("commit"); });
    queue.addObserver(LoopActivity::beforeWaiting, INT64_MAX, [&] { events.push_back("last"); });
    queue.addObserver(LoopActivity::beforeWaiting, [&] { events.push_back("zero"); });
    queue.addObserver(LoopActivity::beforeWaiting, 2000001, [&] { events.push_back("after commit"); });
    queue.addObserver(LoopActivity::beforeWaiting, 0, [&] { events.push_back("zero again"); });
    queue.addObserver(LoopActivity::beforeWaiting, INT64_MIN, [&] { events.push_back("first"); });
    queue.async([] {});
    this->harness.runReady();
    EXPECT_EQ(events, (std::vector<std::string>{"first", "zero", "zero again", "commit", "after commit", "last"}));
}

// Both items are due when the loop wakes at 101. The observer runs before either of them, and the
// queue must still honour a cancel made at that point.
TYPED_TEST(MainQueueContract, WorkCancelledByTheWakingObserverDoesNotStart) {
    auto& queue = this->queue;
    WorkItem doomed = queue.after(1, this->record("doomed"));
    queue.after(1, this->record("kept"));
    queue.addObserver(LoopActivity::afterWaking, [&] { doomed.cancel(); });
    this->harness.advance(2);
    EXPECT_EQ(this->runs, (std::vector<Ran>{{"kept", 101}}));
}

// Only the order within each thread is promised; how the four threads' work interleaves is left
// open, so each thread's numbers are collected in a vector of their own.
TYPED_TEST(MainQueueContract, AsyncFromOtherThreadsKeepsEachThreadsOrder) {
    auto& queue = this->queue;
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::vector<std::vector<int>> seen(threads);
    std::vector<std::thread> workers;
    std::atomic<bool> othersAreCurrent = false;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            if (queue.isCurrent()) {
                othersAreCurrent = true;
            }
            for (int i = 0; i < perThread; ++i) {
                // The vectors need no lock, as this work runs on the queue and not on the thread
                // that posted it.
                queue.async([&seen, t, i] { seen[t].push_back(i); });
            }
        });
    }
    for (auto& worker : workers) {
        // With all threads joined, everything is queued before the single runReady() below, so the
        // counts can be exact.
        worker.join();
    }
    bool currentInWork = false;
    queue.async([&] { currentInWork = queue.isCurrent(); });
    this->harness.runReady();
    EXPECT_TRUE(currentInWork);
    EXPECT_FALSE(othersAreCurrent);
    for (const auto& order : seen) {
        ASSERT_EQ(order.size(), std::size_t(perThread));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
}

// The handler reads one byte at a time, so two bytes written make it run twice within one
// runReady(). After the cancel, the "z" stays unread in the pipe.
TYPED_TEST(MainQueueContract, WatchReadableRunsWhileDataWaitsAndStopsWhenCancelled) {
    auto& queue = this->queue;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int reads = 0;
    WorkItem watch = queue.watchReadable(fds[0], [&] {
        char byte;
        ASSERT_EQ(::read(fds[0], &byte, 1), 1);
        ++reads;
    });
    EXPECT_FALSE(watch.isCancelled());
    this->harness.runReady();
    EXPECT_EQ(reads, 0);

    ASSERT_EQ(::write(fds[1], "xy", 2), 2);
    this->harness.runReady();
    EXPECT_EQ(reads, 2);

    watch.cancel();
    ASSERT_EQ(::write(fds[1], "z", 1), 1);
    this->harness.runReady();
    EXPECT_EQ(reads, 2);
    ::close(fds[0]);
    ::close(fds[1]);

    // A descriptor that cannot be watched gives an item that is already cancelled, not an
    // exception. The second check relies on the number of the closed descriptor not having been
    // opened again in between.
    EXPECT_TRUE(queue.watchReadable(-1, [] {}).isCancelled());
    EXPECT_TRUE(queue.watchReadable(fds[0], [] {}).isCancelled()) << "closed descriptor";
}

} // namespace
} // namespace kestrune
