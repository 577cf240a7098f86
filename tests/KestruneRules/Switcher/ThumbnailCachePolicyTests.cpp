/*
 * Tests the bookkeeping for window thumbnails: which to drop, which are still fresh, and which to
 * capture. The recency order is a plain list with the oldest key first, and touching and evicting
 * both change it in place. The capture batch is a separate filter over the wanted ids.
 */
#include "KestruneRules/Switcher/PreviewCaptureBatch.hpp"
#include "KestruneRules/Switcher/ThumbnailCachePolicy.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace thumbnail_cache_policy_tests {

using namespace kestrune;
using Order = std::vector<std::uint32_t>;

TEST(ThumbnailCachePolicy, TouchMovesAKeyToTheRecentEnd) {
    struct Case {
        Order order;
        std::uint32_t key;
        Order after;
    };
    // A key not yet in the list is appended, so touching also serves as inserting.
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
    // Evicted keys come back oldest first: a cap of 2 on four keys returns 1 and 2 and leaves 3
    // and 4. Zero and negative caps empty the list.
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

TEST(ThumbnailCachePolicy, FreshnessComparesTheAgeWithWhereTheWindowIs) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const CacheEntryMeta entry{100};
    struct Case {
        double now;
        bool onSpace;
        double retention;
        Freshness freshness;
    };
    // The entry is stamped 100, and the limits passed below are 15 on the desktop and 30 off it,
    // both inclusive. At 120 the age is 20, so only the window's place decides. A stamp in the
    // future gives a negative age and counts as current, while a NaN time gives stale.
    const Case cases[] = {
        {115, true, 60, Freshness::current},   // exactly the time to live
        {116, true, 60, Freshness::stale},
        {130, false, 60, Freshness::current},
        {131, false, 60, Freshness::stale},
        {120, false, 60, Freshness::current},  // 20 s: fresh off the desktop,
        {120, true, 60, Freshness::stale},     // stale on it
        {90, true, 60, Freshness::current},    // stamped in the future
        {nan, true, 60, Freshness::stale},
        {1e9, false, 1, Freshness::stale},     // never expired, whatever the retention
        {100, true, -1, Freshness::current},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbnailCachePolicy::freshness(entry, c.now, c.onSpace, 15, 30, c.retention), c.freshness)
            << c.now << (c.onSpace ? " on" : " off");
}

TEST(ThumbnailCachePolicy, ABlankImageIsBelowTheThreshold) {
    // A value equal to the threshold is not blank; the comparison is strict.
    EXPECT_FALSE(ThumbnailCachePolicy::isBlank(0.02, 0.02));
    EXPECT_TRUE(ThumbnailCachePolicy::isBlank(0.019, 0.02));
    EXPECT_FALSE(ThumbnailCachePolicy::isBlank(0.5, 0.02));
}

TEST(PreviewCaptureBatch, CapturesWhatIsNeitherInFlightNorFreshOnce) {
    // Both sets exclude ids: 7 is in one and 9 in the other, and the repeated 5 is kept once.
    EXPECT_EQ(PreviewCaptureBatch::toCapture({5, 7, 5, 9}, {7}, {9}), (Order{5}));
    // Ids keep the order in which they first appear and are not sorted.
    EXPECT_EQ(PreviewCaptureBatch::toCapture({3, 1, 3, 2, 1}, {}, {}), (Order{3, 1, 2}));
    EXPECT_EQ(PreviewCaptureBatch::toCapture({}, {1}, {2}), Order{});
}

}  // namespace thumbnail_cache_policy_tests
