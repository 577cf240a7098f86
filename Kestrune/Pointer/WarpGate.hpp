#pragma once

// Whether a pointer warp may happen on a display now: shared by the main
// thread and the edge-warp tap thread, so its state is read and written only
// under its lock. Warps are blocked while a window is being sent, for a quiet
// time after the program's own pointer moves, and on full-screen displays.
// The clock is read before the lock is taken.

#include "Kestrune/Pointer/LockCell.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <algorithm>
#include <cstdint>
#include <set>

namespace kestrune {

class ProcessInfo;

class WarpGate {
public:
    struct State {
        std::int64_t suppressDepth = 0;
        /// System uptime until which warps are blocked.
        double wmWarpUntil = 0;
        std::set<DisplayId> fullscreenDisplays;
        friend bool operator==(const State&, const State&) = default;
    };

    explicit WarpGate(ProcessInfo& clock) : clock_(clock) {}
    WarpGate(const WarpGate&) = delete;
    WarpGate& operator=(const WarpGate&) = delete;

    State state() const { return state_.get(); }

    bool isBlocked(DisplayId display) const;
    /// Blocks warps for `seconds` from now; an earlier, longer quiet time stays.
    void noteWarp(double seconds);
    void beginSuppress() {
        state_.with([](State& s) { ++s.suppressDepth; });
    }
    /// Never below 0.
    void endSuppress() {
        state_.with([](State& s) { s.suppressDepth = std::max<std::int64_t>(0, s.suppressDepth - 1); });
    }
    void setFullscreenDisplays(std::set<DisplayId> displays) {
        state_.with([&](State& s) { s.fullscreenDisplays = std::move(displays); });
    }

private:
    ProcessInfo& clock_;
    LockCell<State> state_;
};

}  // namespace kestrune
