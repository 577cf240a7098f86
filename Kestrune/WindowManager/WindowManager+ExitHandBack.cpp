/*
 * Tears down the float host, then the tile hosts, then recovers the frames, and keeps the three
 * results in tileHosting.lastHandBack. A failure does not stop the later steps, but it makes the
 * answer false.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

// The hand-back before the process ends.

namespace kestrune {

bool WindowManager::handBackForExit(bool force) {
    noteStep(std::string("handBackForExit ") + (force ? "true" : "false"));
    const bool floatsReleased = tearDownFloatHost();
    const std::vector<WindowNumber> held = teardownTileHosts({});
    const bool frames = recoverFrames();
    // Tile hosts count as released only if the teardown held none back and none still awaits
    // destruction.
    tileHosting.lastHandBack = TileHostingState::HandBack{held.empty() && tileHosting.tilePendingDestruction.empty(),
                                                          floatsReleased, frames};
    const auto& last = tileHosting.lastHandBack;
    return last.hostsReleased && last.floatsReleased && last.framesRecovered;
}

}  // namespace kestrune
