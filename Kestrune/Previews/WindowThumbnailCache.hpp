#pragma once

// A bounded cache of window thumbnails, least recently used first: at most 64
// pictures, the least recently used window forgotten first, each stamped
// with the uptime it was stored at, so a lookup tells whether it is stale
// (older than 15 s on the current Desktop of its display, 30 s elsewhere).
// A hover asks many times a second: within one turn of the main queue the
// clock is read once for every look (seconds of age do not move within a
// turn). Main thread.

#include "KestruneRules/Switcher/ThumbnailCachePolicy.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kestrune {

class ProcessInfo;

class WindowThumbnailCache {
public:
    static constexpr int capacity = 64;
    static constexpr double freshOnSpace = 15;
    static constexpr double freshOffSpace = 30;

    struct Entry {
        Image image;
        CacheEntryMeta meta;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Lookup {
        std::optional<Image> image;
        /// Never true without an image.
        bool stale = false;
        friend bool operator==(const Lookup&, const Lookup&) = default;
    };
    /// The same answer with the picture borrowed, valid until the cache next
    /// changes: a hover asks many times a second, and a copy of the picture
    /// would cost more than the look itself.
    struct Found {
        const Image* image = nullptr;
        bool stale = false;
        Lookup owned() const { return image ? Lookup{*image, stale} : Lookup{}; }
    };

    /// Pictures are stamped with the process's uptime; `turns`: the main
    /// queue whose turns a look reads that clock once in (none: at each look).
    explicit WindowThumbnailCache(ProcessInfo& clock, MainQueue* turns = nullptr);
    ~WindowThumbnailCache();
    WindowThumbnailCache(const WindowThumbnailCache&) = delete;
    WindowThumbnailCache& operator=(const WindowThumbnailCache&) = delete;

    std::map<WindowNumber, Entry> entries;
    /// Window ids, least recently used first; exactly the keys of `entries`.
    std::vector<WindowNumber> order;
    /// Pictures stored since launch, evicted and removed ones included.
    std::int64_t captureCount = 0;

    /// Stores or replaces the window's picture, stamped now, and forgets the
    /// least recently used windows beyond the capacity.
    void store(const Image& image, WindowNumber windowID);
    /// Forgets the window's picture.
    void remove(WindowNumber windowID);
    /// The window's picture and whether it is stale; `onSpace`: the window is
    /// on the current Desktop of its display. A found picture counts as used.
    Lookup lookup(WindowNumber windowID, bool onSpace) { return find(windowID, onSpace).owned(); }
    Found find(WindowNumber windowID, bool onSpace) {
        const auto found = entries.find(windowID);
        if (found == entries.end()) return {};
        // A hover asks again and again within a turn for the window it
        // shows, already the most recent: the turn's time, and nothing to move.
        if (inTurn_ && turnTime_ && !order.empty() && order.back() == windowID)
            return {&found->second.image, !isFresh(found->second, *turnTime_, onSpace)};
        return findAfresh(found->second, windowID, onSpace);
    }
    /// Forgets every picture.
    void clear();

private:
    /// The uptime a look tests freshness against.
    double lookTime();
    /// `find` of a found entry that reads the clock or moves the window to the most recent end.
    Found findAfresh(Entry& entry, WindowNumber windowID, bool onSpace);
    static bool isFresh(const Entry& entry, double now, bool onSpace) {
        return ThumbnailCachePolicy::freshness(entry.meta, now, onSpace, freshOnSpace, freshOffSpace,
                                               freshOffSpace) == Freshness::current;
    }

    ProcessInfo& clock_;
    MainQueue* turns_ = nullptr;
    ObserverId woke_;
    ObserverId waits_;
    /// Within a turn, the uptime first read in it.
    bool inTurn_ = false;
    std::optional<double> turnTime_;
};

}  // namespace kestrune
