#pragma once

// How the window thumbnail cache keeps its recency order: least recently used
// first, most recently used last.

#include <cstdint>
#include <vector>

namespace kestrune {

/// What the cache records about one stored thumbnail.
struct CacheEntryMeta {
    /// Seconds on the cache's clock (the system uptime).
    double capturedAt = 0;
    friend bool operator==(const CacheEntryMeta&, const CacheEntryMeta&) = default;
};

struct ThumbnailCachePolicy {
    /// Moves `key` to the most recent end (its first occurrence only), or appends it.
    static void touch(std::vector<std::uint32_t>& order, std::uint32_t key);
    /// Removes and returns, oldest first, the entries beyond the newest
    /// `maxEntries` (a negative cap counts as 0).
    static std::vector<std::uint32_t> lruEvict(std::vector<std::uint32_t>& order, int maxEntries);
};

}  // namespace kestrune
