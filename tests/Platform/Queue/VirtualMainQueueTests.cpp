#include "Platform/Queue/VirtualMainQueue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kestrune {
namespace {

struct Ran {
    std::string name;
    double at;
    friend bool operator==(const Ran&, const Ran&) = default;
};

void PrintTo(const Ran& run, std::ostream* out) {
    *out << run.name << "@" << run.at;
}

class VirtualMainQueueTest : public ::testing::Test {
protected:
    VirtualMainQueue queue{100};
    std::vector<Ran> runs;

    std::function<void()> record(std::string name) {
        return [this, name] { runs.push_back({name, queue.now()}); };
    }
};

TEST_F(VirtualMainQueueTest, RunsDueWorkInDeadlineOrderIncludingWorkScheduledByWork) {
    queue.after(0.3, record("a"));
    queue.after(0.1, record("b"));
    queue.after(0.1, record("c"));
    queue.async(record("d"));
    queue.after(0.2, [this] {
        record("e")();
        queue.after(0.05, record("f"));
        queue.async(record("g"));
        queue.after(0.5, record("late"));
    });

    EXPECT_EQ(queue.now(), 100);
    EXPECT_TRUE(runs.empty()) << "nothing runs until the test moves the queue";

    EXPECT_EQ(queue.advance(0.09), 1u);
    EXPECT_EQ(runs, (std::vector<Ran>{{"d", 100}}));
    EXPECT_DOUBLE_EQ(queue.now(), 100.09);

    queue.advance(0.21);
    EXPECT_EQ(runs, (std::vector<Ran>{{"d", 100}, {"b", 100.1}, {"c", 100.1}, {"e", 100.2}, {"g", 100.2},
                                      {"f", 100.25}, {"a", 100.3}}));
    EXPECT_EQ(queue.pendingCount(), 1u);
    ASSERT_TRUE(queue.nextDeadline());
    EXPECT_DOUBLE_EQ(*queue.nextDeadline(), 100.7);
}

TEST_F(VirtualMainQueueTest, CancelledWorkNeverRunsAndReleasesItsWorkAtOnce) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    WorkItem early = queue.after(1, [captured = std::move(captured), this] { record("early")(); });
    WorkItem sameTime = queue.after(2, record("same time"));
    queue.after(2, [&] { sameTime.cancel(); }); // scheduled later: runs after it
    WorkItem victim = queue.after(3, record("victim"));
    queue.after(2, [&] { victim.cancel(); });

    early.cancel();
    EXPECT_TRUE(early.isCancelled());
    EXPECT_TRUE(watch.expired()) << "a cancelled item keeps nothing alive";

    queue.advance(5);
    EXPECT_EQ(runs, (std::vector<Ran>{{"same time", 102}}));
    EXPECT_TRUE(victim.isCancelled());
    EXPECT_EQ(queue.pendingCount(), 0u);

    WorkItem none;
    none.cancel();
    EXPECT_TRUE(none.isCancelled());
    EXPECT_FALSE(none);
}

TEST_F(VirtualMainQueueTest, WorkItemsCompareByIdentityAndCarryTheirDeadline) {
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

TEST_F(VirtualMainQueueTest, OddDelaysAreClampedRatherThanMisordered) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double delay;
        double deadline;
    };
    for (Case c : {Case{-5, 100}, Case{std::nan(""), 100}, Case{-inf, 100}, Case{0, 100}, Case{inf, inf}}) {
        SCOPED_TRACE(c.delay);
        VirtualMainQueue fresh(100);
        bool ran = false;
        WorkItem item = fresh.after(c.delay, [&] { ran = true; });
        EXPECT_EQ(item.deadline(), c.deadline);
        fresh.advance(1e6);
        EXPECT_EQ(ran, c.deadline != inf);
    }
}

TEST_F(VirtualMainQueueTest, RepeatingTimerTicksOnItsGridUntilCancelled) {
    int ticks = 0;
    WorkItem timer;
    timer = queue.repeating(0.1, [&] {
        runs.push_back({"tick", queue.now()});
        if (++ticks == 1000) {
            timer.cancel();
        }
    });
    EXPECT_DOUBLE_EQ(timer.deadline(), 100.1);
    queue.advance(1.05);
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_DOUBLE_EQ(runs.back().at, 101.0);
    EXPECT_DOUBLE_EQ(timer.deadline(), 101.1);

    queue.advance(200);
    EXPECT_EQ(ticks, 1000) << "cancelled from its own tick";
    EXPECT_EQ(runs.back().at, 200.0) << "ticks stay on the grid instead of summing the interval";
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(VirtualMainQueueTest, ZeroOrNaNIntervalCannotStarveTheLoop) {
    for (double interval : {0.0, -1.0, std::nan("")}) {
        VirtualMainQueue fresh;
        int ticks = 0;
        fresh.repeating(interval, [&] { ++ticks; });
        fresh.advance(0.0105);
        EXPECT_EQ(ticks, 10) << interval;
    }
}

TEST_F(VirtualMainQueueTest, RunUntilIdleFollowsChainsAndStopsAtItsLimit) {
    int hops = 0;
    std::function<void()> hop = [&] {
        if (++hops < 5) {
            queue.after(10, hop);
        }
    };
    queue.after(10, hop);
    EXPECT_TRUE(queue.runUntilIdle());
    EXPECT_EQ(hops, 5);
    EXPECT_EQ(queue.now(), 150);

    queue.repeating(1, [] {});
    EXPECT_FALSE(queue.runUntilIdle(60));
    EXPECT_LE(queue.now(), 210);
}

TEST_F(VirtualMainQueueTest, ObserversBracketEachWake) {
    std::vector<std::string> events;
    queue.addObserver(LoopActivity::afterWaking, [&] { events.push_back("wake"); });
    ObserverId waiting = queue.addObserver(LoopActivity::beforeWaiting, [&] { events.push_back("wait"); });
    queue.async([&] { events.push_back("a"); });
    queue.async([&] { events.push_back("b"); });
    queue.after(1, [&] { events.push_back("c"); });

    queue.runReady();
    queue.runReady(); // nothing ready: the loop does not wake
    queue.removeObserver(waiting);
    queue.advance(2);
    EXPECT_EQ(events, (std::vector<std::string>{"wake", "a", "b", "wait", "wake", "c"}));
}

TEST_F(VirtualMainQueueTest, AsyncFromOtherThreadsKeepsEachThreadsOrder) {
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::vector<std::vector<int>> seen(threads);
    std::vector<std::thread> workers;
    bool othersAreCurrent = false;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            if (queue.isCurrent()) {
                othersAreCurrent = true;
            }
            for (int i = 0; i < perThread; ++i) {
                queue.async([&seen, t, i] { seen[t].push_back(i); });
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_TRUE(queue.isCurrent());
    EXPECT_FALSE(othersAreCurrent);
    EXPECT_EQ(queue.runReady(), std::size_t(threads * perThread));
    for (const auto& order : seen) {
        ASSERT_EQ(order.size(), std::size_t(perThread));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
}

TEST_F(VirtualMainQueueTest, WatchReadableRunsWhileDataWaitsAndStopsWhenCancelled) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int reads = 0;
    WorkItem watch = queue.watchReadable(fds[0], [&] {
        char byte;
        ASSERT_EQ(::read(fds[0], &byte, 1), 1);
        ++reads;
    });
    EXPECT_FALSE(watch.isCancelled());
    queue.runReady();
    EXPECT_EQ(reads, 0);

    ASSERT_EQ(::write(fds[1], "xy", 2), 2);
    queue.runReady();
    EXPECT_EQ(reads, 2);

    watch.cancel();
    ASSERT_EQ(::write(fds[1], "z", 1), 1);
    queue.runReady();
    EXPECT_EQ(reads, 2);
    ::close(fds[0]);
    ::close(fds[1]);

    EXPECT_TRUE(queue.watchReadable(-1, [] {}).isCancelled());
    EXPECT_TRUE(queue.watchReadable(fds[0], [] {}).isCancelled()) << "closed descriptor";
}

} // namespace
} // namespace kestrune
