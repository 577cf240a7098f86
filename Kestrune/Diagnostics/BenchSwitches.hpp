#pragma once

// The developer bench switches: named on/off flags that turn single
// optimisations and instruments on or off at run time. Every launch starts
// from the values of the table; only the diagnostics command changes them.
//
// Written on the main thread, read on any thread without a lock: each flag is
// an atomic of its own, so a change may be seen a little later elsewhere.
// The side effects some switches have when set are the manager's set (in
// BenchSwitchEffects); "hosting" is not a flag here (it writes the window
// manager's tile-hosting state).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {


enum class BenchSwitch : std::uint8_t {
    snapshot, refresh, snapanim, fastreveal, progreveal, nativekeys, captures, hostall, nativerelease,
    sizeinplace, prehome, dragsettle, mcfast, focusdesktop, coalesce, atomic, navhold, navreads, navpublish,
    minimapdefer, navrefreshdefer, navmovedefer, navfocusdefer, idlenoscan, idlepolls, floatquiet, sweepoff,
    glidevsync, glidepersist, glidehold, glidestackhold, glidestackgroup, glidelink, glidesnap, glidecull,
    dtdefer, dtcache, transformread, holdnest, zoomchromemask, zoomkeep, zoombadgecache, chrometransient,
    chromeaudit, borderride, mcpollidle, watchdogidle, watchdogslow, hotkeyreserve, axenumfast, axregfast,
    benchlog, navtrace, resizepace,
    // Accepted and stored; nothing reads them.
    prefetch, zoomchrome, zoomchromeprebar, zoomjumpchunk, zoompassthrough,
};

class BenchSwitches {
public:
    static constexpr std::size_t count = static_cast<std::size_t>(BenchSwitch::zoompassthrough) + 1;

    /// Every switch at its launch value.
    BenchSwitches();
    BenchSwitches(const BenchSwitches&) = delete;
    BenchSwitches& operator=(const BenchSwitches&) = delete;

    /// The switch's name in the command ("navtrace").
    static std::string_view name(BenchSwitch which);
    /// The switch of an exact (case-sensitive) name.
    static std::optional<BenchSwitch> named(std::string_view name);
    /// On or off at launch; absent for the switches that start unset, whose
    /// readers then apply a rule of their own.
    static std::optional<bool> launchValue(BenchSwitch which);

    /// The flag; absent while a switch that starts unset has not been set.
    std::optional<bool> value(BenchSwitch which) const {
        const std::int8_t raw = flags_[index(which)].load(std::memory_order_relaxed);
        return raw < 0 ? std::nullopt : std::optional<bool>(raw != 0);
    }
    /// True only when the flag is set and on.
    bool isOn(BenchSwitch which) const { return flags_[index(which)].load(std::memory_order_relaxed) == 1; }

    void set(BenchSwitch which, bool on) {
        flags_[index(which)].store(on ? 1 : 0, std::memory_order_relaxed);
    }
    /// Sets the switch of that name; false (and nothing changes) for an unknown name.
    bool set(std::string_view name, bool on);

private:
    static constexpr std::size_t index(BenchSwitch which) { return static_cast<std::size_t>(which); }

    // -1 unset, 0 off, 1 on.
    std::array<std::atomic<std::int8_t>, count> flags_;
};

}  // namespace kestrune
