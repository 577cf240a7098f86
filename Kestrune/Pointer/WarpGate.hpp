#pragma once

// Whether pointer warps may move the cursor: shared by the main thread and the
// edge-warp tap thread, so its state is read and written only under its lock.

#include "Platform/Graphics/DisplayIds.hpp"

#include <cstdint>
#include <mutex>
#include <set>

namespace kestrune {

class WarpGate {
public:
    struct State {
        std::int64_t suppressDepth = 0;
        /// System uptime until which pointer motion is the window manager's own warp.
        double wmWarpUntil = 0;
        std::set<DisplayId> fullscreenDisplays;
        friend bool operator==(const State&, const State&) = default;
    };

    State state() const {
        std::lock_guard lock(mutex_);
        return state_;
    }
    /// Raises wmWarpUntil to `until`; never lowers it.
    void extendWarp(double until) {
        std::lock_guard lock(mutex_);
        if (until > state_.wmWarpUntil) state_.wmWarpUntil = until;
    }

private:
    mutable std::mutex mutex_;
    State state_;
};

}  // namespace kestrune
