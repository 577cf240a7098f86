#include "Kestrune/Previews/WindowThumbnailCache.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

Image thumbnailOf(std::uint8_t shade) { return Image::rgba(1, 1, {shade, shade, shade, 255}); }

TEST(WindowThumbnailCache, SixtyFiveStoresEvictTheFirst) {
    WindowThumbnailCache cache;
    for (WindowNumber w = 1; w <= 65; ++w) cache.store(thumbnailOf(1), w, w);
    EXPECT_EQ(cache.captureCount, 65);
    EXPECT_EQ(cache.entries.size(), 64u);
    EXPECT_FALSE(cache.entries.count(1));
    EXPECT_EQ(cache.order.front(), 2u);
    EXPECT_EQ(cache.order.size(), 64u);
}

TEST(WindowThumbnailCache, StoringAgainReplacesAndMovesToTheRecentEnd) {
    WindowThumbnailCache cache;
    cache.store(thumbnailOf(1), 5, 10);
    cache.store(thumbnailOf(2), 6, 11);
    cache.store(thumbnailOf(3), 5, 12);
    EXPECT_EQ(cache.captureCount, 3);
    EXPECT_EQ(cache.order, (std::vector<WindowNumber>{6, 5}));
    EXPECT_EQ(cache.entries.at(5).image, thumbnailOf(3));
    EXPECT_EQ(cache.entries.at(5).meta.capturedAt, 12);
}

TEST(WindowThumbnailCache, RemovingMakesRoom) {
    WindowThumbnailCache cache;
    for (WindowNumber w = 1; w <= 64; ++w) cache.store(thumbnailOf(1), w, 0);
    cache.remove(999);
    EXPECT_EQ(cache.entries.size(), 64u);
    cache.remove(30);
    cache.store(thumbnailOf(1), 100, 0);
    EXPECT_EQ(cache.entries.size(), 64u);
    EXPECT_TRUE(cache.entries.count(1));
}

}  // namespace
}  // namespace kestrune
