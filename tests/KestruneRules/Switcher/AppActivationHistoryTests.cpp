/*
 * Checks a bounded list of process ids, kept with the most recent activation first. Recording puts
 * an id at the front and drops its earlier entry, and the oldest falls off once the capacity is
 * passed. The current and previous ids are read from the first two places, so both change with
 * every reordering or removal.
 */
#include "KestruneRules/Switcher/AppActivationHistory.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune::app_activation_history_tests {

using Stack = std::vector<std::int32_t>;

// Replays the ids from left to right, so the last one given ends up in front.
AppActivationHistory recorded(std::int64_t capacity, const Stack& pids) {
    AppActivationHistory history(capacity);
    for (auto pid : pids) history.recordActivation(pid);
    return history;
}

TEST(AppActivationHistory, CapacityBelowThreeBecomesTwo) {
    // Two entries are the least that can hold both a current and a previous id, so smaller and
    // negative requests are raised to 2.
    const std::vector<std::pair<std::int64_t, std::int64_t>> rows = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 3}, {8, 8}};
    for (auto [asked, kept] : rows) EXPECT_EQ(AppActivationHistory(asked).capacity(), kept) << asked;
}

TEST(AppActivationHistory, RecordingMovesToTheFrontWithoutDuplicatesAndTrimsTheOldest) {
    struct Row {
        const char* shows;
        std::int64_t capacity;
        Stack recorded;
        Stack stack;
    };
    // The old entry must go before the list is trimmed: with a capacity of 3, recording 1 again
    // after 1, 2, 3 has to keep 2, not push it out.
    const Row rows[] = {
        {"newest first", 8, {1, 2}, {2, 1}},
        {"an older entry comes back to the front", 8, {1, 2, 1}, {1, 2}},
        {"the current one again changes nothing", 8, {1, 2, 1, 1}, {1, 2}},
        {"a deeper entry moves up, nothing dropped", 8, {1, 2, 3, 4, 2}, {2, 4, 3, 1}},
        {"the oldest falls off", 2, {1, 2, 3}, {3, 2}},
        {"a full list keeps its size when a member returns", 3, {1, 2, 3, 1}, {1, 3, 2}},
    };
    for (const Row& row : rows) EXPECT_EQ(recorded(row.capacity, row.recorded).stack(), row.stack) << row.shows;
}

TEST(AppActivationHistory, CurrentPreviousAndForget) {
    AppActivationHistory history(8);
    EXPECT_EQ(history.currentPID(), std::nullopt);
    EXPECT_EQ(history.previousPID(), std::nullopt);
    history.recordActivation(10);
    EXPECT_EQ(history.currentPID(), 10);
    EXPECT_EQ(history.previousPID(), std::nullopt);
    history.recordActivation(20);
    EXPECT_EQ(history.previousPID(), 10);
    // Forgetting an id that was never recorded leaves the list alone.
    history.forget(99);
    EXPECT_EQ(history.stack(), (Stack{20, 10}));
    // Removing the front entry promotes the one behind it, so 10 becomes current and nothing is
    // left as previous.
    history.forget(20);
    EXPECT_EQ(history.currentPID(), 10);
    EXPECT_EQ(history.previousPID(), std::nullopt);
}

TEST(AppActivationHistory, EqualityNeedsTheSameOrderAndCapacity) {
    EXPECT_EQ(recorded(8, {1, 2}), recorded(8, {1, 2}));
    EXPECT_NE(recorded(8, {1, 2}), recorded(8, {2, 1}));
    // The same ids under another capacity are unequal, since later recordings would trim them
    // differently.
    EXPECT_NE(recorded(8, {1, 2}), recorded(4, {1, 2}));
}

}  // namespace kestrune::app_activation_history_tests
