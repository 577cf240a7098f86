#pragma once

// The navigation trace: how long each navigation key press took until the
// host-all pass committed it, how the glide that followed went, and how much
// of that time went into timed Accessibility and window-server calls, on the
// main thread or off it. Its findings are NAVTRACE lines, built and logged on
// a serial queue of their own, and only while developer logging is on.
//
// Everything here is used only while the bench switch "navtrace" is on (that
// switch's flag is `enabled`): `beginPress`, `commit` and `noteTick` test it
// themselves; the other callers test it before they measure or call.
//
// Any thread: one lock guards the state, held only for the bookkeeping, never
// while a line is built or logged.

#include "Kestrune/Diagnostics/BenchSwitches.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// What the trace reads and where its lines go; tests give their own.
struct NavTraceServices {
    /// The host's uptime in nanoseconds.
    std::function<std::uint64_t()> uptimeNanos;
    /// Whether the caller runs on the main thread.
    std::function<bool()> onMain;
    /// Runs work later, in posting order, on the trace's serial queue.
    std::function<void(std::function<void()>)> post;
    /// A built line, at "INFO "; called on the queue.
    std::function<void(const std::string&)> writeLine;
    /// Lines are built at all only when this holds.
    bool devLogEnabled = false;
};

class NavTrace {
public:
    enum class Kind : std::uint8_t { ws = 0, ax = 1, span = 2 };

    static constexpr std::size_t bucketCount = 12;
    static constexpr std::size_t ringSize = 1024;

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

    /// The latest `ringSize` samples, stored by index; after a wrap in no order.
    struct Ring {
        std::vector<double> buffer = std::vector<double>(ringSize, 0.0);
        std::size_t count = 0;

        void store(double value) { buffer[count++ % ringSize] = value; }
        std::vector<double> samples() const {
            return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(std::min(count, ringSize))};
        }
        friend bool operator==(const Ring&, const Ring&) = default;
    };

    /// Times are uptime nanoseconds; 0 is "not set".
    struct State {
        /// In order of first appearance; never removed.
        std::vector<Site> sites;
        bool pressOpen = false;
        std::uint64_t pressAt = 0;
        /// Presses committed and waiting for their first window write.
        std::vector<std::uint64_t> awaitingWrite;
        bool glideOpen = false;
        std::uint64_t glideStart = 0;
        std::uint64_t lastActivity = 0;
        std::uint64_t firstPressAt = 0;
        std::uint64_t firstWriteAt = 0;
        int presses = 0;
        int hostsMax = 0;
        int ticks = 0;
        int writes = 0;
        int maxWrites = 0;
        int overBudget = 0;
        int stalls = 0;
        double worstStallMs = 0;
        Ring batch;
        Ring lockWait;
        Ring interval;
        Ring keyToWrite;

        State() {
            sites.reserve(96);
            awaitingWrite.reserve(32);
        }
        /// Counts one call of `seconds` under the site of that name and thread.
        void record(std::string_view name, Kind kind, bool main, double seconds);
    };

    /// What a closed glide leaves for its line.
    struct GlideSummary {
        int presses = 0;
        int hostsMax = 0;
        int reportedTicks = 0;
        int ticks = 0;
        int writes = 0;
        int maxWrites = 0;
        int overBudget = 0;
        double durMs = 0;
        std::optional<double> k2w1Ms;
        std::optional<double> c2w1Ms;
        std::vector<double> keyToWrite;
        std::vector<double> batch;
        std::vector<double> lockWait;
        std::vector<double> interval;
        int stalls = 0;
        double worstStallMs = 0;
        std::vector<Site> sites;
    };

    /// 0 below 16 µs; each doubling of the bound one more; 11 from 16384 µs.
    static std::size_t bucketIndex(double seconds);
    /// The element at min(n − 1, round(p × (n − 1))) of ascending samples; 0 for none.
    static double percentile(const std::vector<double>& ascending, double p);
    /// "SLSBridgedSpaceDestroyOperation" on main: "SpaceDestroy@m".
    static std::string siteLabel(const Site& site);
    /// "NAVTRACE press …" for a press closed with `label` ("toCommitMs", "uncommittedMs").
    static std::string pressLine(std::string_view label, double ms, std::optional<int> hosts,
                                 const std::vector<Site>& sites);
    static std::string glideLine(const GlideSummary& summary);

    NavTrace(const BenchSwitches& switches, NavTraceServices services);
    NavTrace(const NavTrace&) = delete;
    NavTrace& operator=(const NavTrace&) = delete;

    /// The "navtrace" switch.
    bool enabled() const { return switches_.isOn(BenchSwitch::navtrace); }

    /// State::record under the lock.
    void record(std::string_view name, Kind kind, bool main, double seconds);
    /// The keyboard navigation step begins; an open press is left uncommitted.
    void beginPress();
    /// The host-all pass ends having handled `hosts` tile hosts.
    void commit(int hosts);
    /// A glide tick wrote a window.
    void markFirstWrite();
    /// One glide tick; seconds as the glide driver measured them.
    void noteTick(int writes, double batch, double lockWait, double interval);
    /// The watchdog saw the main thread stall.
    void noteStall(double ms);
    /// The glide driver finished, having counted `reportedTicks`.
    void endGlide(int reportedTicks);

    /// Posts a line builder to the queue; it runs only with developer logging on.
    void emit(std::function<std::string()> build);

    /// A copy of the state, taken under the lock.
    State state() const;
    /// A copy of the sites alone.
    std::vector<Site> sites() const;

private:
    static std::vector<Site> pressSites(const State& state);

    const BenchSwitches& switches_;
    NavTraceServices services_;
    mutable std::mutex mutex_;
    State state_;
};

}  // namespace kestrune
