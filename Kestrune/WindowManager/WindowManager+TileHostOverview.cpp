/*
 * Forwards the Mission Control episode, from its opening to the recovery and restore that follow,
 * to OverviewEpisode. Recovery is tied to a generation number that travels from scheduling to
 * finishing, and teardownTileHosts raises that number before it schedules a new recovery. The
 * shield query goes to the label overlay instead.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/TileHosting/OverviewEpisode.hpp"

// The Mission Control episode: entry points into OverviewEpisode.

namespace kestrune {

void WindowManager::handleMissionControlOpened(bool open) { OverviewEpisode(*this).missionControlOpened(open); }
// completion may be empty, as teardownTileHosts passes {} for it.
void WindowManager::scheduleTileRecovery(std::int64_t generation, bool forceEntryHome,
                                         std::function<void()> completion) {
    OverviewEpisode(*this).scheduleTileRecovery(generation, forceEntryHome, std::move(completion));
}
void WindowManager::finishTileRecovery(std::int64_t generation) { OverviewEpisode(*this).finishTileRecovery(generation); }
void WindowManager::finishOverviewRestore() { OverviewEpisode(*this).finishOverviewRestore(); }
bool WindowManager::overviewApplicationVisible(Pid pid) { return OverviewEpisode(*this).applicationVisible(pid); }
bool WindowManager::isOverviewHostShowing(const TileHost& host) { return OverviewEpisode(*this).isShowing(host); }
void WindowManager::hideDesktopCopyHosts() { OverviewEpisode(*this).hideDesktopCopyHosts(); }
std::optional<bool> WindowManager::overviewShieldListed() {
    return MissionControlLabelOverlay::shieldOnScreen(context(), true);
}
// Holds the manager through a weak_ptr, so a pending run does not by itself keep the manager
// alive.
Task<> WindowManager::tileRecoveryRun(std::weak_ptr<WindowManager> manager, std::int64_t generation) {
    return OverviewEpisode::recoveryRun(std::move(manager), generation);
}

}  // namespace kestrune
