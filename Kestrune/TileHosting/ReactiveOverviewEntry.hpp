#pragma once

// Mission Control opened without a prepared hand-off: the reactive entry
// covers the screen with the reactive curtain, releases the hosted windows
// while Mission Control shows and arms the restore; the same cover capture
// puts the exit cover up once Mission Control has closed. After the episode
// has ended, two short tasks wait for the layout refresh and fade the exit
// covers of the reactive and the physical curtain away. The reactive curtain
// counts its covers apart from the episodes: episode g's entry cover is 2g,
// its exit cover 2g + 1. Every task holds the manager weakly and ends
// quietly once its generation has been superseded. Main thread.

#include "Platform/Queue/Task.hpp"

#include <cstdint>
#include <memory>

namespace kestrune {

class WindowManager;

class ReactiveOverviewEntry {
public:
    static constexpr double refreshPollSeconds = 0.025;
    /// After the refresh, one frame before the exit fade.
    static constexpr double fadeDelaySeconds = 0.016;

    static std::uint64_t entryCover(std::int64_t generation) { return 2 * static_cast<std::uint64_t>(generation); }
    static std::uint64_t exitCover(std::int64_t generation) { return entryCover(generation) + 1; }

    /// Puts the entry (or exit) cover up for the episode; true when painted.
    static Task<bool> captureCover(std::weak_ptr<WindowManager> manager, std::int64_t generation, bool exit);
    /// The capture still fits: same reactive episode, still held, and the
    /// shield listed for an entry cover or gone for an exit cover.
    static bool coverStillValid(const std::weak_ptr<WindowManager>& manager, std::int64_t generation, bool exit);

    static Task<> entryRun(std::weak_ptr<WindowManager> manager, std::int64_t generation);
    static Task<> exitRefreshRun(std::weak_ptr<WindowManager> manager, std::int64_t generation);
    static Task<> physicalExitFadeRun(std::weak_ptr<WindowManager> manager, std::uint64_t tap);
};

}  // namespace kestrune
