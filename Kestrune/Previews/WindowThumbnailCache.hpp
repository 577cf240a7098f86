#pragma once

// A bounded cache of window thumbnails, least recently used first: at most 64
// pictures, the least recently used window forgotten first. Main thread.

#include "KestruneRules/Switcher/ThumbnailCachePolicy.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrune {

class WindowThumbnailCache {
public:
    static constexpr int capacity = 64;

    struct Entry {
        Image image;
        CacheEntryMeta meta;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    std::map<WindowNumber, Entry> entries;
    /// Window ids, least recently used first; exactly the keys of `entries`.
    std::vector<WindowNumber> order;
    /// Pictures stored since launch, evicted and removed ones included.
    std::int64_t captureCount = 0;

    /// Stores or replaces the window's picture, taken at uptime `now`, and
    /// forgets the least recently used windows beyond the capacity.
    void store(const Image& image, WindowNumber windowID, double now);
    /// Forgets the window's picture.
    void remove(WindowNumber windowID);
    /// Forgets every picture.
    void clear();
};

}  // namespace kestrune
