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
#include <deque>
#include <optional>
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

    /// The glide of the press being traced: its frames, as the glide step hands them over.
    struct GlideTrace {
        bool glideOpen = false;
        /// Uptime-clock nanoseconds.
        std::uint64_t lastActivity = 0;
        std::uint64_t firstWriteAt = 0;
        int ticks = 0;
        int writes = 0;
        int maxWrites = 0;
        int overBudget = 0;
        /// Milliseconds per frame, the newest `ringSize` kept.
        std::deque<double> batch;
        std::deque<double> lockWait;
        std::deque<double> interval;
        friend bool operator==(const GlideTrace&, const GlideTrace&) = default;
    };
    static constexpr std::size_t ringSize = 256;

    struct State {
        /// In order of first appearance; never removed.
        std::vector<Site> sites;
        bool pressOpen = false;
        GlideTrace glide;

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

    /// One glide frame, counted while a glide is open (the caller checks "navtrace").
    void recordGlideTick(int writes, double writeSeconds, double lockWaitSeconds, double frameSeconds,
                         std::uint64_t nowNs);
    /// The open glide's first write, stamped once.
    void stampFirstWrite(std::uint64_t nowNs);
    /// Ends the open glide; the finished record of a traced press, which no
    /// press gives yet: none.
    std::optional<std::string> closeGlide(std::uint64_t endNs, int ticks);
    /// Opens or closes the glide the next frames count for (the press trace's).
    void setGlideOpen(bool open);
    GlideTrace glide() const;

private:
    mutable std::mutex mutex_;
    State state_;
};

}  // namespace kestrune
