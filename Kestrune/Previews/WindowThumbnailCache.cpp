#include "Kestrune/Previews/WindowThumbnailCache.hpp"

#include <algorithm>

namespace kestrune {

void WindowThumbnailCache::store(const Image& image, WindowNumber windowID, double now) {
    entries.insert_or_assign(windowID, Entry{image, CacheEntryMeta{now}});
    ++captureCount;
    ThumbnailCachePolicy::touch(order, windowID);
    for (WindowNumber evicted : ThumbnailCachePolicy::lruEvict(order, capacity)) entries.erase(evicted);
}

void WindowThumbnailCache::remove(WindowNumber windowID) {
    entries.erase(windowID);
    if (auto at = std::find(order.begin(), order.end(), windowID); at != order.end()) order.erase(at);
}

void WindowThumbnailCache::clear() {
    entries.clear();
    order.clear();
}

}  // namespace kestrune
