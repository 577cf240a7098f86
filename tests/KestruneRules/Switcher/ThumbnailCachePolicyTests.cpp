#include "KestruneRules/Switcher/ThumbnailCachePolicy.hpp"

#include <gtest/gtest.h>

namespace thumbnail_cache_policy_tests {

using namespace kestrune;
using Order = std::vector<std::uint32_t>;

TEST(ThumbnailCachePolicy, TouchMovesAKeyToTheRecentEnd) {
    struct Case {
        Order order;
        std::uint32_t key;
        Order after;
    };
    const Case cases[] = {
        {{}, 7, {7}},
        {{1, 2, 3}, 3, {1, 2, 3}},
        {{1, 2, 3}, 1, {2, 3, 1}},
        {{1, 2, 3}, 4, {1, 2, 3, 4}},
        {{1, 2, 1}, 1, {2, 1, 1}},  // only the first occurrence moves
    };
    for (const Case& c : cases) {
        Order order = c.order;
        ThumbnailCachePolicy::touch(order, c.key);
        EXPECT_EQ(order, c.after);
    }
}

TEST(ThumbnailCachePolicy, EvictionTakesTheOldestBeyondTheCap) {
    struct Case {
        int cap;
        Order evicted;
        Order kept;
    };
    const Case cases[] = {
        {2, {1, 2}, {3, 4}},
        {4, {}, {1, 2, 3, 4}},
        {9, {}, {1, 2, 3, 4}},
        {0, {1, 2, 3, 4}, {}},
        {-1, {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        Order order{1, 2, 3, 4};
        EXPECT_EQ(ThumbnailCachePolicy::lruEvict(order, c.cap), c.evicted) << c.cap;
        EXPECT_EQ(order, c.kept) << c.cap;
    }
}

}  // namespace thumbnail_cache_policy_tests
