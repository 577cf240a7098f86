/*
 * Forwards Desktop-switch holds and retained hosts to helpers built around this manager for a
 * single call. Members of such a helper do not outlive the call, so whatever must last from hold
 * to end has to be kept elsewhere.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/DesktopSwitchHolds.hpp"
#include "Kestrune/TileHosting/RetainedTileHosts.hpp"

// Tile hosts across Desktop switches, kept hosts and hosts of vanished
// displays: entry points into DesktopSwitchHolds and RetainedTileHosts.

namespace kestrune {

void WindowManager::holdHostsForDesktopSwitch(const std::string& displayUUID, SpaceId target, bool deferredHide) {
    DesktopSwitchHolds(*this).hold(displayUUID, target, deferredHide);
}

void WindowManager::endTileSpaceSwitchHold(const std::string& displayUUID) { DesktopSwitchHolds(*this).end(displayUUID); }

void WindowManager::showArrivedContainers(const std::string& displayUUID) {
    DesktopSwitchHolds(*this).showArrived(displayUUID);
}

// Asks about the host passed in, which may be a caller's copy rather than the entry stored in the
// model.
bool WindowManager::isDeferredHiddenBySwitchHold(WindowNumber window, const TileHost& host) {
    return DesktopSwitchHolds(*this).isDeferredHidden(window, host);
}

void WindowManager::restoreRetainedTile(WindowNumber window, SpaceId current) {
    RetainedTileHosts(*this).restoreRetainedTile(window, current);
}

void WindowManager::releaseVanishedTileHosts() { RetainedTileHosts(*this).releaseVanishedTileHosts(); }

}  // namespace kestrune
