#pragma once

// How old a cached window thumbnail may be, when a captured image is blank,
// and how the thumbnail cache keeps its recency order: least recently used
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

enum class Freshness { current, stale, expired };

struct ThumbnailCachePolicy {
    /// `stale` when the entry is older than the time to live of where the
    /// window is (strictly, and also when the age cannot be compared);
    /// otherwise `current`, a capture stamped in the future too. Never
    /// `expired`: a caller that retires entries compares with `retention` itself.
    /// Inline: a hover asks it many times a second.
    static Freshness freshness(const CacheEntryMeta& entry, double now, bool currentlyOnSpace, double freshOnSpaceTTL,
                               double freshOffSpaceTTL, double /*retention*/) {
        const double age = now - entry.capturedAt;
        const double timeToLive = currentlyOnSpace ? freshOnSpaceTTL : freshOffSpaceTTL;
        return age <= timeToLive ? Freshness::current : Freshness::stale;
    }
    /// Less than `threshold` of the image differs from its background.
    static bool isBlank(double nonBackgroundFraction, double threshold);
    /// Moves `key` to the most recent end (its first occurrence only), or appends it.
    static void touch(std::vector<std::uint32_t>& order, std::uint32_t key);
    /// Removes and returns, oldest first, the entries beyond the newest
    /// `maxEntries` (a negative cap counts as 0).
    static std::vector<std::uint32_t> lruEvict(std::vector<std::uint32_t>& order, int maxEntries);
};

}  // namespace kestrune
