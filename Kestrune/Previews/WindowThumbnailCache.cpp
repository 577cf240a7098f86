/*
 * Stores, evicts and ages the thumbnails, keeping the picture map and the usage list in step. With
 * a queue attached, one observer opens a turn on waking and another closes it before waiting, and
 * both drop the held clock reading. The first slow look in a turn reads the clock again for the
 * rest of it.
 */
#include "Kestrune/Previews/WindowThumbnailCache.hpp"

#include "Platform/Process/ProcessInfo.hpp"

#include <algorithm>

namespace kestrune {

WindowThumbnailCache::WindowThumbnailCache(ProcessInfo& clock, MainQueue* turns) : clock_(clock), turns_(turns) {
    if (!turns_) return;
    woke_ = turns_->addObserver(LoopActivity::afterWaking, [this] {
        inTurn_ = true;
        turnTime_.reset();
    });
    waits_ = turns_->addObserver(LoopActivity::beforeWaiting, [this] {
        inTurn_ = false;
        turnTime_.reset();
    });
}

WindowThumbnailCache::~WindowThumbnailCache() {
    // The observers capture this object, so they must be gone before it is.
    if (!turns_) return;
    turns_->removeObserver(woke_);
    turns_->removeObserver(waits_);
}

double WindowThumbnailCache::lookTime() {
    // Outside a turn (a caller off the loop) nothing tells when time moved on.
    if (!inTurn_) return clock_.uptime();
    if (!turnTime_) turnTime_ = clock_.uptime();
    return *turnTime_;
}

void WindowThumbnailCache::store(const Image& image, WindowNumber windowID) {
    entries.insert_or_assign(windowID, Entry{image, CacheEntryMeta{clock_.uptime()}});
    ++captureCount;
    ThumbnailCachePolicy::touch(order, windowID);
    // An id dropped from the list must leave the map too, or its picture would never be evicted.
    for (WindowNumber evicted : ThumbnailCachePolicy::lruEvict(order, capacity)) entries.erase(evicted);
}

void WindowThumbnailCache::remove(WindowNumber windowID) {
    entries.erase(windowID);
    if (auto at = std::find(order.begin(), order.end(), windowID); at != order.end()) order.erase(at);
}

WindowThumbnailCache::Found WindowThumbnailCache::findAfresh(Entry& entry, WindowNumber windowID, bool onSpace) {
    // This also fills the turn's reading, which lets a repeat look take the short path in `find`.
    const bool fresh = isFresh(entry, lookTime(), onSpace);
    if (order.empty() || order.back() != windowID) ThumbnailCachePolicy::touch(order, windowID);
    return {&entry.image, !fresh};
}

void WindowThumbnailCache::clear() {
    entries.clear();
    order.clear();
}

}  // namespace kestrune
