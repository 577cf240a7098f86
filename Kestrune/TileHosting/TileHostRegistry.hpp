#pragma once

// Every live tile host, one per window, by window number; walks go in
// ascending window number. And the rule of whether a desktop is shown
// through hosts at all. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>

namespace kestrune {

class TileHostRegistry {
public:
    using Map = std::map<WindowNumber, TileHost>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    /// The Space of the window's host; none when it has none.
    std::optional<SpaceId> hostSpace(WindowNumber window) const;
    /// The host of `window`; none when it has none.
    std::optional<TileHost> host(WindowNumber window) const;
    /// Writes a changed host back under its window. The registry's own entry,
    /// changed in place, is already there: it is not copied over itself.
    void store(const TileHost& host) {
        const auto at = hosts_.lower_bound(host.windowID);
        if (at == hosts_.end() || at->first != host.windowID) hosts_.emplace_hint(at, host.windowID, host);
        else if (&at->second != &host) at->second = host;
    }
    void store(TileHost&& host) {
        const WindowNumber window = host.windowID;
        hosts_.insert_or_assign(window, std::move(host));
    }

    // The ordered map's own reading and writing.
    iterator begin() { return hosts_.begin(); }
    iterator end() { return hosts_.end(); }
    const_iterator begin() const { return hosts_.begin(); }
    const_iterator end() const { return hosts_.end(); }
    iterator find(WindowNumber window) { return hosts_.find(window); }
    const_iterator find(WindowNumber window) const { return hosts_.find(window); }
    std::size_t count(WindowNumber window) const { return hosts_.count(window); }
    bool contains(WindowNumber window) const { return hosts_.count(window) != 0; }
    TileHost& at(WindowNumber window) { return hosts_.at(window); }
    const TileHost& at(WindowNumber window) const { return hosts_.at(window); }
    TileHost& operator[](WindowNumber window) { return hosts_[window]; }
    std::size_t erase(WindowNumber window) { return hosts_.erase(window); }
    iterator erase(const_iterator position) { return hosts_.erase(position); }
    std::size_t size() const { return hosts_.size(); }
    bool empty() const { return hosts_.empty(); }
    void clear() { hosts_.clear(); }
    const Map& all() const { return hosts_; }

    /// Hosting can be used at all: macOS 27 or later, no hosting failure this
    /// run, and both one-time gates open (asked in that order, each only when
    /// the checks before it passed).
    static bool available(int osMajor, bool tileHostFailed, const std::function<bool()>& tileHostGate,
                          const std::function<bool()>& asyncMoveGate);
    /// A desktop is hosted now when hosting is available and its pause (if
    /// any) ended at or before `now`.
    static bool canvasHosted(bool available, std::optional<double> cooldownUntil, double now);

    friend bool operator==(const TileHostRegistry&, const TileHostRegistry&) = default;

private:
    Map hosts_;
};

}  // namespace kestrune
