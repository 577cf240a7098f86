/*
 * Drives coroutine tasks on a virtual queue whose clock moves only when a test advances it, so the
 * times checked are exact. A task does nothing until it is started on a queue or awaited by
 * another task; from then on it gives way at yields, sleeps and pauses, and the test runs the
 * queue to carry it on. Cancelling does not end a task: it sets a state that the task can ask for
 * and that cuts sleeps short. Shared pointers passed into coroutines show, by their use counts,
 * when a coroutine is destroyed.
 */
#include "Platform/Queue/Task.hpp"

#include "Platform/Queue/VirtualMainQueue.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrune {
namespace {


// The coroutine keeps a reference to `log`, so the log must outlive the task.
Task<int> stepsWithYields(std::vector<std::string>& log, int steps) {
    for (int i = 0; i < steps; ++i) {
        log.push_back("task " + std::to_string(i));
        co_await task::yield();
    }
    co_return steps;
}

TEST(Task, RunsOnlyOnceStartedAndGivesTheQueueBackAtEachYield) {
    VirtualMainQueue queue;
    std::vector<std::string> log;
    Task<int> counting = stepsWithYields(log, 2);
    queue.runReady();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(counting.isRunning());

    counting.start(queue);
    queue.async([&] { log.push_back("other"); });
    EXPECT_TRUE(counting.isRunning());
    queue.runReady();
    // Starting queues the first step ahead of "other". The first yield puts the task behind it, so
    // "other" runs before "task 1".
    EXPECT_EQ(log, (std::vector<std::string>{"task 0", "other", "task 1"}));
    ASSERT_TRUE(counting.isDone());
    EXPECT_EQ(counting.value(), 2);
}

Task<std::unique_ptr<int>> boxed(int n) {
    co_await task::yield();
    // A result that can only be moved must pass through co_await to the parent.
    co_return std::make_unique<int>(n);
}

Task<bool> childSeesCancellation() {
    co_await task::yield();
    co_return co_await task::isCancelled();
}

Task<int> parent(bool& childSawCancel) {
    auto box = co_await boxed(20);   // runs inline
    childSawCancel = co_await childSeesCancellation();
    co_return *box + 1;
}

TEST(Task, AwaitingATaskNotStartedRunsItInlineWithTheSameCancellation) {
    VirtualMainQueue queue;
    bool childSawCancel = false;
    Task<int> outer = parent(childSawCancel);
    outer.start(queue);
    queue.runReady();
    ASSERT_TRUE(outer.isDone());
    EXPECT_EQ(outer.value(), 21);
    EXPECT_FALSE(childSawCancel);

    Task<int> cancelled = parent(childSawCancel);
    cancelled.start(queue);
    // Cancelled before its first step, the task still runs its body, and the child, never started
    // by itself, sees the parent's cancellation.
    cancelled.cancel();
    queue.runReady();
    EXPECT_TRUE(childSawCancel);
}

// co_await binds tighter than the product, so this is the awaited 3 times 10. The awaited task is
// held by reference and must outlive this one.
Task<int> awaitStarted(Task<int>& other) { co_return co_await other * 10; }

TEST(Task, AwaitingAStartedTaskWaitsForItsEnd) {
    VirtualMainQueue queue;
    std::vector<std::string> log;
    Task<int> first = stepsWithYields(log, 3);
    first.start(queue);
    Task<int> second = awaitStarted(first);
    second.start(queue);
    queue.runReady();
    ASSERT_TRUE(second.isDone());
    EXPECT_EQ(second.value(), 30);

    // Already done: no suspension at all.
    Task<int> third = awaitStarted(first);
    // The finished task is awaited a second time and still gives its 3, so awaiting it does not
    // use up the result.
    third.start(queue);
    queue.runReady();
    EXPECT_EQ(third.value(), 30);
}

Task<bool> sleeper(double seconds, double& wokeAt, VirtualMainQueue& queue) {
    const bool full = co_await task::sleep(seconds);
    wokeAt = queue.now();
    co_return full;
}

TEST(Task, SleepsOnTheQueueClockAndCancellationCutsTheSleepShort) {
    VirtualMainQueue queue(100);
    double wokeAt = 0;
    Task<bool> full = sleeper(2, wokeAt, queue);
    full.start(queue);
    // The sleep runs from 100 to 102. At 101.5 the task still sleeps; the next advance goes to
    // 102.5, yet it wakes at its own deadline of 102.
    queue.advance(1.5);
    EXPECT_TRUE(full.isRunning());
    queue.advance(1);
    ASSERT_TRUE(full.isDone());
    EXPECT_EQ(full.value(), true);
    EXPECT_DOUBLE_EQ(wokeAt, 102);

    Task<bool> cut = sleeper(60, wokeAt, queue);
    cut.start(queue);
    queue.advance(1);
    // This sleep began at 102.5 and would end at 162.5. Cancelling at 103.5 wakes it there with
    // false, and no timer stays behind in the queue.
    cut.cancel();
    queue.runReady();
    ASSERT_TRUE(cut.isDone());
    EXPECT_EQ(cut.value(), false);
    EXPECT_DOUBLE_EQ(wokeAt, 103.5);
    EXPECT_EQ(queue.pendingCount(), 0u);

    // Cancelled before it sleeps: no sleep at all.
    Task<bool> early = sleeper(60, wokeAt, queue);
    early.start(queue);
    early.cancel();
    queue.runReady();
    EXPECT_EQ(early.value(), false);
}

Task<int> pauses(int count, std::vector<double>& wokeAt, VirtualMainQueue& queue) {
    for (int i = 0; i < count; ++i) {
        co_await task::pause(1);
        wokeAt.push_back(queue.now());
    }
    co_return count;
}

TEST(Task, APauseRunsItsCourseEvenWhenCancelled) {
    VirtualMainQueue queue(100);
    std::vector<double> wokeAt;
    Task<int> pausing = pauses(3, wokeAt, queue);
    pausing.start(queue);
    // The clock is at 100.5, halfway through the first pause, when the task is cancelled. It still
    // wakes at 101, and the advance of 3 reaches 103.5, past the last wake at 103.
    queue.advance(0.5);
    pausing.cancel();
    queue.runReady();
    EXPECT_TRUE(wokeAt.empty()) << "the pause under way is not cut short";
    queue.advance(3);
    ASSERT_TRUE(pausing.isDone());
    EXPECT_EQ(wokeAt, (std::vector<double>{101, 102, 103})) << "nor are the ones after it";
}

// `alive` is copied into the coroutine: its use count shows whether the coroutine still exists.
Task<void> held([[maybe_unused]] std::shared_ptr<int> alive, int& steps) {
    co_await task::yield();
    ++steps;
    co_await task::sleep(10);
    ++steps;
}

Task<void> waitsOn([[maybe_unused]] std::shared_ptr<int> alive, std::shared_ptr<int> innerAlive, int& steps) {
    // The pointer is moved on, so the inner coroutine alone holds that share and its count tells
    // about that coroutine only.
    co_await held(std::move(innerAlive), steps);
}

TEST(Task, HandlesOwnOnlyTasksThatNeverStarted) {
    VirtualMainQueue queue;
    int steps = 0;
    auto alive = std::make_shared<int>();
    {
        Task<void> never = held(alive, steps);
        // One share is the test's and one the coroutine's. Dropping the handle of a task that
        // never started destroys the coroutine and its share.
        EXPECT_EQ(alive.use_count(), 2);
    }
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_EQ(steps, 0);

    {
        Task<void> detached = held(alive, steps);
        detached.start(queue);
    }
    // The handle is gone but the count is still 2: once started, the task lives on without it and
    // is destroyed when it ends.
    EXPECT_EQ(alive.use_count(), 2);
    queue.runUntilIdle();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(alive.use_count(), 1);
}

TEST(Task, AQueueThatEndsFirstDestroysTheSuspendedTaskAndWhatWaitsForIt) {
    auto outer = std::make_shared<int>();
    auto inner = std::make_shared<int>();
    int steps = 0;
    {
        VirtualMainQueue queue;
        Task<void> waiting = waitsOn(outer, inner, steps);
        waiting.start(queue);
        queue.runReady();
        EXPECT_EQ(steps, 1);
        // Each pointer has two owners, the test and one coroutine, so both coroutines are still
        // suspended at the sleep inside `held`.
        EXPECT_EQ(outer.use_count() + inner.use_count(), 4);
    }
    // Destroying the queue takes the sleeping inner coroutine and the outer one waiting for it,
    // though neither has finished.
    EXPECT_EQ(inner.use_count(), 1);
    EXPECT_EQ(outer.use_count(), 1);
}

}  // namespace
}  // namespace kestrune
