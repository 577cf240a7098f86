#pragma once

// A stack's scrollbar, at its least: what the developer probes change of it.
// Its drawing comes with the stack chrome. Main thread.

#include <cstdint>
#include <limits>

namespace kestrune {

struct ScrollbarView {
    /// Drawn as if dragged.
    bool forcedDrag = false;
    /// Frozen scrollbars neither show nor fade.
    bool frozen = false;
    /// Bumped by every showing; a fade goes ahead only when it is unchanged.
    std::int64_t activity = 0;
    /// System uptime until which an announcement keeps it shown.
    double announcedUntil = -std::numeric_limits<double>::infinity();
    /// Its window's alpha.
    double alpha = 0;
    std::int64_t redisplays = 0;

    /// Fades when nothing showed it since `seenActivity`.
    void fadeIfIdle(std::int64_t seenActivity) {
        if (activity == seenActivity) alpha = 0;
    }
    void showNow() {
        alpha = 1;
        ++redisplays;
    }
};

}  // namespace kestrune
