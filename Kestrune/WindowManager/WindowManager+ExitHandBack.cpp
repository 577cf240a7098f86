#include "Kestrune/WindowManager/WindowManager.hpp"

// The hand-back before the process ends, with the float host at its least
// until its feature comes.

namespace kestrune {

bool WindowManager::handBackForExit(bool force) {
    noteStep(std::string("handBackForExit ") + (force ? "true" : "false"));
    const std::vector<WindowNumber> held = teardownTileHosts({});
    const bool frames = recoverFrames();
    tileHosting.lastHandBack = TileHostingState::HandBack{held.empty() && tileHosting.tilePendingDestruction.empty(),
                                                          true, frames};
    const auto& last = tileHosting.lastHandBack;
    return last.hostsReleased && last.floatsReleased && last.framesRecovered;
}

bool WindowManager::destroyStaleFloatHost() {
    noteStep("destroyStaleFloatHost");
    return true;
}

}  // namespace kestrune
