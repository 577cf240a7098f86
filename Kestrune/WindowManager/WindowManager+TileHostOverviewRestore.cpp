/*
 * Forwards the taking back of hosted windows after Mission Control to an OverviewRestore made for
 * each call. A pass, the showing of restored hosts and an immediate restore each report a bool,
 * while abandoning one window reports nothing.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/OverviewRestore.hpp"

// Taking hosted windows back after Mission Control: entry points into OverviewRestore.

namespace kestrune {

bool WindowManager::restoreTileOverviewFrames(bool forceEntryHome) {
    return OverviewRestore(*this).pass(forceEntryHome);
}
bool WindowManager::showOverviewRestoredHosts() { return OverviewRestore(*this).showRestored(); }
bool WindowManager::restoreTileOverviewNow() { return OverviewRestore(*this).restoreNow(); }
void WindowManager::abandonOverviewRestore(WindowNumber window, const std::string& reason) {
    OverviewRestore(*this).abandon(window, reason);
}
bool WindowManager::isCurrentOverviewHost(const TileHost& host) { return OverviewRestore(*this).isCurrentHost(host); }

}  // namespace kestrune
