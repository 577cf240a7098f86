/*
 * Runs the main queue on a real event loop and the real clock. Tests schedule timers, posted work,
 * descriptor watches and observers, start the loop, and look at what was recorded once a callback
 * has stopped it. Callbacks run on the thread that called run, so most records need no lock even
 * when other threads post the work. Since real time is uneven, checks rest on order and on minimum
 * times, not on exact moments.
 */
#include "Platform/Queue/AsioMainQueue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kestrune {
namespace {

// Each test ends its loop itself; the guard only keeps a failing test from hanging.
class AsioMainQueueTest : public ::testing::Test {
protected:
    AsioMainQueue queue;
    std::vector<std::string> runs;

    // Runs the loop until a callback stops it, or for 2 seconds at most. Cancelling the guard
    // afterwards keeps it from failing a later run of the same queue.
    void runWithGuard() {
        WorkItem guard = queue.after(2, [this] {
            ADD_FAILURE() << "the loop was not stopped";
            queue.stop();
        });
        queue.run();
        guard.cancel();
    }
};

TEST_F(AsioMainQueueTest, RunsTimersInDeadlineOrderNotBeforeTheirDeadlines) {
    // Deadlines come from the clock at scheduling time, so a preempted test
    // thread can reorder them: the order checked is that of the deadlines.
    std::vector<double> deadlines;
    // Sized up front because the callbacks keep a reference and read items[i] from inside the
    // loop, by which time each slot has been filled.
    std::vector<WorkItem> items(4);
    const double delays[] = {0.020, 0.005, 0.012, 0.008};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i] = queue.after(delays[i], [this, &items, &deadlines, i] {
            EXPECT_TRUE(queue.isCurrent());
            EXPECT_GE(queue.now(), items[i].deadline());
            deadlines.push_back(items[i].deadline());
        });
    }
    bool asyncRan = false;
    queue.async([&] { asyncRan = queue.isCurrent(); });
    // Scheduled last and with a longer delay than the 0.020 above, so its deadline comes after
    // theirs. Dropping the returned item does not cancel the work.
    queue.after(0.030, [this] { queue.stop(); });
    runWithGuard();
    EXPECT_TRUE(asyncRan);
    ASSERT_EQ(deadlines.size(), items.size());
    EXPECT_TRUE(std::is_sorted(deadlines.begin(), deadlines.end()));
}

TEST_F(AsioMainQueueTest, CancelledWorkNeverRuns) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    // Moving the pointer in leaves the callback as its only owner, so `watch` expires as soon as
    // the cancelled callback is destroyed.
    WorkItem early = queue.after(0.005, [captured = std::move(captured), this] { runs.push_back("early"); });
    early.cancel();

    // The canceller is scheduled first, so its deadline is earlier however the
    // test thread is delayed.
    WorkItem victim;
    // Captures `victim` by reference because it is assigned on the next line, before the loop can
    // run this.
    queue.after(0.005, [&] { victim.cancel(); });
    victim = queue.after(0.015, [this] { runs.push_back("victim"); });

    WorkItem fromThread = queue.after(0.010, [this] { runs.push_back("from thread"); });
    // The thread cancels through a copy of the item, which stands for the same work. Joining here
    // makes sure the cancel is done before the loop starts.
    std::thread([fromThread] { fromThread.cancel(); }).join();

    int ticks = 0;
    WorkItem timer;
    // The callback cancels its own timer during the third tick, so `timer` has to exist before it
    // is assigned.
    timer = queue.repeating(0.002, [&] {
        if (++ticks == 3) {
            timer.cancel();
            // Past every deadline above, and long enough for a fourth tick to show.
            queue.after(0.020, [this] { queue.stop(); });
        }
    });
    // Asked while the item `early` is still in scope, so holding a cancelled item does not hold
    // its callback.
    queue.async([&] { EXPECT_TRUE(watch.expired()) << "a cancelled timer keeps nothing alive"; });
    runWithGuard();
    EXPECT_EQ(runs, std::vector<std::string>{});
    EXPECT_EQ(ticks, 3);
}

TEST_F(AsioMainQueueTest, AsyncFromOtherThreadsWhileRunning) {
    constexpr int threads = 4;
    constexpr int perThread = 200;
    // The inner lists and `total` are touched only by work on the queue, so they need no lock. The
    // flag beside them is written by the workers themselves and is atomic.
    std::vector<std::vector<int>> seen(threads);
    std::atomic<bool> othersAreCurrent = false;
    int total = 0;
    std::vector<std::thread> workers;
    // The workers are started from inside the loop, so their posts reach a queue that is already
    // running.
    queue.async([&] {
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                othersAreCurrent = othersAreCurrent || queue.isCurrent();
                for (int i = 0; i < perThread; ++i) {
                    queue.async([&, t, i] {
                        seen[t].push_back(i);
                        // The last of the 4 * 200 = 800 pieces of work stops the loop, whichever
                        // thread posted it.
                        if (++total == threads * perThread) {
                            queue.stop();
                        }
                    });
                }
            });
        }
    });
    runWithGuard();
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_FALSE(othersAreCurrent);
    for (const auto& order : seen) {
        // Together these show that nothing was lost and that each thread's posts ran in its own
        // order. How the threads interleave is left open.
        ASSERT_EQ(order.size(), std::size_t(perThread));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
}

TEST_F(AsioMainQueueTest, ObserversSeeTheLoopWaitAndWakeAroundWork) {
    queue.addObserver(LoopActivity::beforeWaiting, [this] { runs.push_back("wait"); });
    queue.addObserver(LoopActivity::afterWaking, [this] { runs.push_back("wake"); });
    std::thread poster;
    queue.async([this] { runs.push_back("a"); });
    queue.after(0.005, [&] {
        runs.push_back("b");
        poster = std::thread([&] {
            // Gives the loop time to go to sleep, so that the post has to wake it from another
            // thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            queue.async([this] {
                runs.push_back("c");
                queue.stop();
            });
        });
    });
    runWithGuard();
    poster.join();
    // Work ready at the start runs before the first wait; after that every
    // piece of work follows a wake, and waits and wakes alternate.
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0], "a");
    // The last mark seen, empty until the first. A run such as a, wait, wake, b, wait, wake, c
    // passes; two waits in a row fail, and so does work straight after a wait.
    std::string lastMark;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (runs[i] == "wait" || runs[i] == "wake") {
            EXPECT_NE(runs[i], lastMark) << i;
            lastMark = runs[i];
        } else if (!lastMark.empty()) {
            EXPECT_EQ(lastMark, "wake") << runs[i] << " ran without the loop waking";
        }
    }
    EXPECT_NE(std::find(runs.begin(), runs.end(), "wait"), runs.end());
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "c"), 1);
}

TEST_F(AsioMainQueueTest, WatchReadableDeliversUntilCancelled) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    WorkItem watch;
    watch = queue.watchReadable(fds[0], [&] {
        char buffer[16];
        // The two writes may arrive apart or together, so the text is gathered until it is whole.
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        received.append(buffer, std::size_t(n));
        if (received == "hello") {
            watch.cancel();
            // Makes the pipe readable again. If the watch were still active, `received` would
            // become "hello!" within the extra 10 ms.
            EXPECT_EQ(::write(fds[1], "!", 1), 1); // not delivered: cancelled
            queue.after(0.010, [this] { queue.stop(); });
        }
    });
    std::thread writer([&] {
        EXPECT_EQ(::write(fds[1], "hel", 3), 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(::write(fds[1], "lo", 2), 2);
    });
    runWithGuard();
    writer.join();
    EXPECT_EQ(received, "hello");
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_TRUE(queue.watchReadable(fds[0], [] {}).isCancelled()) << "closed descriptor";
}

// A stop made before run is remembered and ends that one run without doing the queued work. It is
// then used up: the next run does "kept" first and ends at the stop posted after it.
TEST_F(AsioMainQueueTest, StopBeforeRunEndsItAtOnceAndKeepsPendingWork) {
    queue.async([this] { runs.push_back("kept"); });
    queue.stop();
    queue.run();
    EXPECT_TRUE(runs.empty());
    queue.async([this] { queue.stop(); });
    runWithGuard();
    EXPECT_EQ(runs, (std::vector<std::string>{"kept"}));
}

TEST(AsioMainQueueLifetime, DestroyingTheQueueDropsPendingWorkButLeavesDescriptorsOpen) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    {
        AsioMainQueue queue;
        queue.watchReadable(fds[0], [captured] {});
        queue.after(10, [captured] {});
        queue.repeating(10, [captured] {});
        // Gives up the test's own share, so only the three callbacks still own the integer and
        // `watch` tells when all of them are gone. Their 10 second delays are never reached.
        captured.reset();
    }
    EXPECT_TRUE(watch.expired());
    // The pipe still carries a byte, so the queue only borrows a watched descriptor and closing it
    // is left to the caller.
    EXPECT_EQ(::write(fds[1], "x", 1), 1);
    char byte = 0;
    EXPECT_EQ(::read(fds[0], &byte, 1), 1);
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace
} // namespace kestrune
