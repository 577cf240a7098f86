// What only the queue for tests without a World offers; the MainQueue contract
// itself is run against it and a lane's queue in the scheduler's tests.
#include "Platform/Queue/VirtualMainQueue.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace kestrune {
namespace {

TEST(VirtualMainQueueTest, CountsWhatRanAndReportsWhatIsLeft) {
    VirtualMainQueue queue(100);
    queue.async([] {});
    queue.after(0.1, [] {});
    queue.after(0.7, [] {});
    EXPECT_EQ(queue.pendingCount(), 3u);
    EXPECT_EQ(queue.nextDeadline(), 100.0);

    EXPECT_EQ(queue.runReady(), 1u);
    EXPECT_EQ(queue.advance(0.5), 1u);
    EXPECT_EQ(queue.pendingCount(), 1u);
    ASSERT_TRUE(queue.nextDeadline());
    EXPECT_DOUBLE_EQ(*queue.nextDeadline(), 100.7);

    EXPECT_TRUE(queue.runUntilIdle());
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_FALSE(queue.nextDeadline());
}

TEST(VirtualMainQueueTest, ItsThreadIsTheOneThatMadeIt) {
    VirtualMainQueue queue;
    bool elsewhere = true;
    std::thread([&] { elsewhere = queue.isCurrent(); }).join();
    EXPECT_TRUE(queue.isCurrent());
    EXPECT_FALSE(elsewhere);
}

} // namespace
} // namespace kestrune
