/*
 * Checks a bounded store of window thumbnails: which entry leaves when it is full, how use changes
 * that order, and when a picture counts as stale. Stores and lookups both move a window to the
 * recent end of `order`, and the front is what the next eviction takes. Ages come from the
 * simulated uptime, so a test stores, advances the clock and looks again. The tests also read the
 * cache's own `entries` and `order`, which have to stay in step.
 */
#include "Kestrune/Previews/WindowThumbnailCache.hpp"

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kestrune {
namespace {

// A single opaque pixel whose shade tells one stored picture from another when images are
// compared.
Image thumbnailOf(std::uint8_t shade) { return Image::rgba(1, 1, {shade, shade, shade, 255}); }

// A cache on a simulated Mac's uptime, which the test moves on.
struct ThumbnailClock {
    // Declared before the cache, which is built from this program's process information and is
    // destroyed first.
    ProgramOnWorld program{R"({ "format": 1 })"};
    WindowThumbnailCache cache{program.host->processInfo()};
    void advance(double seconds) { program.world.advance(seconds); }
};

TEST(WindowThumbnailCache, SixtyFiveStoresEvictTheFirst) {
    ThumbnailClock c;
    for (WindowNumber w = 1; w <= 65; ++w) c.cache.store(thumbnailOf(1), w);
    // Counts stores, not entries held: it reads 65 while 64 remain.
    EXPECT_EQ(c.cache.captureCount, 65);
    EXPECT_EQ(c.cache.entries.size(), 64u);
    EXPECT_FALSE(c.cache.entries.count(1));
    EXPECT_EQ(c.cache.order.front(), 2u);
    EXPECT_EQ(c.cache.order.size(), 64u);
}

TEST(WindowThumbnailCache, StoringAgainReplacesRestampsAndMovesToTheRecentEnd) {
    ThumbnailClock c;
    c.cache.store(thumbnailOf(1), 5);
    c.cache.store(thumbnailOf(2), 6);
    const double first = c.cache.entries.at(5).meta.capturedAt;
    c.advance(3);
    c.cache.store(thumbnailOf(3), 5);
    EXPECT_EQ(c.cache.captureCount, 3);
    // The front is the oldest. Window 5 was stored first, but its second store moves it behind 6,
    // and it must not be listed twice.
    EXPECT_EQ(c.cache.order, (std::vector<WindowNumber>{6, 5}));
    EXPECT_EQ(c.cache.entries.at(5).image, thumbnailOf(3));
    EXPECT_DOUBLE_EQ(c.cache.entries.at(5).meta.capturedAt, first + 3);
}

TEST(WindowThumbnailCache, ALookupOfTheOldestProtectsIt) {
    ThumbnailClock c;
    for (WindowNumber w = 1; w <= 64; ++w) c.cache.store(thumbnailOf(1), w);
    // The lookup moves window 1 to the recent end, so the store that follows has to evict window 2
    // instead.
    EXPECT_EQ(c.cache.lookup(1, true).image, thumbnailOf(1));
    c.cache.store(thumbnailOf(1), 100);
    EXPECT_TRUE(c.cache.entries.count(1));
    EXPECT_FALSE(c.cache.entries.count(2));

    const auto order = c.cache.order;
    EXPECT_EQ(c.cache.lookup(999, true), WindowThumbnailCache::Lookup{}) << "no image is never stale";
    EXPECT_EQ(c.cache.order, order) << "a miss is no use";
}

TEST(WindowThumbnailCache, StaleByAgeAndWhereTheWindowIs) {
    struct Case {
        double age;
        bool onSpace;
        bool stale;
    };
    // A window on the current desktop goes stale sooner than one elsewhere: at 20 s the first is
    // stale and the second is not. Elsewhere an age of exactly 30 s still counts as fresh.
    const Case cases[] = {{20, true, true}, {20, false, false}, {40, true, true},
                          {40, false, true}, {30, false, false}, {15, true, false}};
    for (const Case& k : cases) {
        // A new clock and cache for each case, so that ages do not add up.
        ThumbnailClock c;
        c.cache.store(thumbnailOf(1), 7);
        c.advance(k.age);
        const auto found = c.cache.lookup(7, k.onSpace);
        ASSERT_TRUE(found.image) << k.age;
        EXPECT_EQ(found.stale, k.stale) << k.age << (k.onSpace ? " on the desktop" : " elsewhere");
    }
}

TEST(WindowThumbnailCache, RemovingMakesRoom) {
    ThumbnailClock c;
    for (WindowNumber w = 1; w <= 64; ++w) c.cache.store(thumbnailOf(1), w);
    // Removing an unknown window changes nothing.
    c.cache.remove(999);
    EXPECT_EQ(c.cache.entries.size(), 64u);
    c.cache.remove(30);
    EXPECT_EQ(c.cache.entries.size(), 63u);
    c.cache.store(thumbnailOf(1), 100);
    EXPECT_EQ(c.cache.entries.size(), 64u);
    EXPECT_TRUE(c.cache.entries.count(1)) << "nothing evicted";
}

// Looks within one turn of the main queue share one read of the clock: the
// next turn reads it again, and so does a look made off the loop.
TEST(WindowThumbnailCache, ATurnReadsTheClockOnceAndTheNextReadsItAgain) {
    ThumbnailClock c;
    MainQueue& queue = c.program.host->mainQueue();
    // A second cache, given the main queue so that it can tell one turn from the next; the
    // fixture's own cache has none.
    WindowThumbnailCache cache{c.program.host->processInfo(), &queue};
    const auto inTurn = [&](std::function<void()> f) {
        queue.async(std::move(f));
        // Advancing by nothing runs the queued work as one turn without ageing the stored picture.
        c.advance(0);
    };
    std::vector<bool> stale;
    inTurn([&] {
        cache.store(thumbnailOf(1), 7);
        stale.push_back(cache.lookup(7, true).stale);
        stale.push_back(cache.lookup(7, true).stale);
    });
    // If the time read in the first turn were kept, the age would come out as 0 and the third look
    // would answer fresh.
    c.advance(20);
    inTurn([&] { stale.push_back(cache.lookup(7, true).stale); });
    EXPECT_EQ(stale, (std::vector<bool>{false, false, true}));

    cache.store(thumbnailOf(2), 8);
    c.advance(20);
    EXPECT_TRUE(cache.lookup(8, true).stale) << "off the loop";
}

}  // namespace
}  // namespace kestrune
