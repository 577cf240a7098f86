#pragma once

// The navigation trace's store of timed call sites: each Accessibility or
// window-server call that an instrumented site times while the bench switch
// "navtrace" is on (that switch is the trace's on/off flag) is counted here
// under its site name. The press, glide and log lines come with keyboard
// navigation.
//
// Any thread: one lock guards the state, held only for the bookkeeping.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class NavTrace {
public:
    enum class Kind : std::uint8_t { ws = 0, ax = 1, span = 2 };

    static constexpr std::size_t bucketCount = 12;

    struct Site {
        std::string name;
        Kind kind = Kind::ax;
        /// Its calls ran on the main thread; the same name off it is another site.
        bool main = false;
        int calls = 0;
        double total = 0;
        double worst = 0;
        std::array<int, bucketCount> hist{};
        int pressCount = 0;
        double pressTotal = 0;
        friend bool operator==(const Site&, const Site&) = default;
    };

    struct State {
        /// In order of first appearance; never removed.
        std::vector<Site> sites;
        bool pressOpen = false;

        /// Counts one call of `seconds` under the site of that name and thread.
        void record(std::string_view name, Kind kind, bool main, double seconds);
    };

    /// 0 below 16 µs; each doubling of the bound one more; 11 from 16384 µs.
    static std::size_t bucketIndex(double seconds);

    NavTrace() { state_.sites.reserve(96); }

    /// State::record under the lock.
    void record(std::string_view name, Kind kind, bool main, double seconds);
    /// A copy of the sites, taken under the lock.
    std::vector<Site> sites() const;

private:
    mutable std::mutex mutex_;
    State state_;
};

}  // namespace kestrune
