/*
 * Sends the forgetting, pruning and pausing of hosts to a short-lived TileHostBackOff on this
 * manager. Pauses go by SpaceKey, back-off and forgetting by window.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/TileHostBackOff.hpp"

// Forgetting, pruning, pauses and back-off of tile hosts: entry points into TileHostBackOff.

namespace kestrune {

void WindowManager::backOffUnconfirmedPlacement(WindowNumber window, std::string_view reason) {
    TileHostBackOff(*this).backOffUnconfirmedPlacement(window, reason);
}
void WindowManager::pauseSpaceHosting(const SpaceKey& key, std::string_view reason) {
    TileHostBackOff(*this).pauseSpaceHosting(key, reason);
}
// teardownTileHosts loops over a copied list of window numbers, so entries may leave
// model.tileHosts during its calls.
void WindowManager::forgetTileHost(WindowNumber window, std::string_view reason) {
    TileHostBackOff(*this).forgetTileHost(window, reason);
}
bool WindowManager::isHostWindowTiled(const TileHost& host) { return TileHostBackOff(*this).isHostWindowTiled(host); }
void WindowManager::pruneTileHosts() { TileHostBackOff(*this).pruneTileHosts(); }

}  // namespace kestrune
