#pragma once

// One Mission Control episode, from its start to its end: the hosts of the
// current desktops belong to macOS while Mission Control shows and go back
// into their containers once it has gone. Here: the open and close handler
// that detects an episode Mission Control opened by itself, the tile
// recovery task that ends every episode, the end of an episode, and the
// activation follow that waits for Mission Control to go. The episode's
// state lives in the manager's `missionControl` and `tileHosting`; every
// asynchronous step rechecks `tileOverviewGeneration` and ends quietly when
// it has moved on. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"
#include "Platform/Queue/Task.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

class WindowManager;

class OverviewEpisode {
public:
    /// The settle before a restore of an episode the program prepared.
    static constexpr double recoverySettleSeconds = 0.75;
    static constexpr double chromeAuditDelay = 0.8;
    static constexpr std::int64_t chromeAuditBudget = 40;
    /// The refresh after a close that ends no episode.
    static constexpr double closeRefreshDelay = 0.15;

    explicit OverviewEpisode(WindowManager& manager) : manager_(manager) {}

    bool applicationVisible(Pid pid);
    bool isShowing(const TileHost& host);
    void hideDesktopCopyHosts();

    void missionControlOpened(bool open);

    void scheduleTileRecovery(std::int64_t generation, bool forceEntryHome, std::function<void()> completion);
    void finishTileRecovery(std::int64_t generation);
    static Task<> recoveryRun(std::weak_ptr<WindowManager> manager, std::int64_t generation);

    void finishOverviewRestore();

    /// Clears the transitions' suspension (their drivers come with them).
    void resumeDesktopTransitions();

private:
    void missionControlClosed();

    WindowManager& manager_;
};

}  // namespace kestrune
