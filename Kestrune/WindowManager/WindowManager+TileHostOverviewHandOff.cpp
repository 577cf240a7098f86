/*
 * Passes the hand-off of hosts, and the preparation that leads to an overview, to two helpers
 * built per call. The result of a preparation comes back through its completion as a
 * PhysicalOverviewReply, the type postOverviewShortcut takes as its outcome.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/OverviewHandOff.hpp"
#include "Kestrune/TileHosting/OverviewPreparation.hpp"

// The hand-off before Mission Control opens and its preparation: entry
// points into OverviewHandOff and OverviewPreparation.

namespace kestrune {

bool WindowManager::handOffHostsToOverview(const std::function<bool()>& isCurrent) {
    return OverviewHandOff(*this).handOff(isCurrent);
}
bool WindowManager::isOverviewCandidate(WindowNumber window) { return OverviewHandOff(*this).isCandidate(window); }
// isCurrent and completion are taken by value and moved on, so the caller need not keep them
// alive. generation may be absent.
void WindowManager::prepareOverview(bool appExpose, const std::string& source, std::function<bool()> isCurrent,
                                    std::optional<std::uint64_t> generation,
                                    std::function<void(PhysicalOverviewReply)> completion) {
    OverviewPreparation(*this).prepare(appExpose, source, std::move(isCurrent), generation, std::move(completion));
}
void WindowManager::postOverviewShortcut(PhysicalOverviewReply outcome, Event keyDown, Event keyUp) {
    OverviewPreparation(*this).postShortcut(outcome, std::move(keyDown), std::move(keyUp));
}

}  // namespace kestrune
