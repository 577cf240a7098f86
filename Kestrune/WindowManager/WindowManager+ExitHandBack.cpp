#include "Kestrune/WindowManager/WindowManager.hpp"

// The hand-back before the process ends, with the frame recovery at its
// least until its feature comes.

namespace kestrune {

bool WindowManager::handBackForExit(bool force) {
    noteStep(std::string("handBackForExit ") + (force ? "true" : "false"));
    const bool floatsReleased = tearDownFloatHost();
    const std::vector<WindowNumber> held = teardownTileHosts({});
    const bool frames = recoverFrames();
    tileHosting.lastHandBack = TileHostingState::HandBack{held.empty() && tileHosting.tilePendingDestruction.empty(),
                                                          floatsReleased, frames};
    const auto& last = tileHosting.lastHandBack;
    return last.hostsReleased && last.floatsReleased && last.framesRecovered;
}

bool WindowManager::recoverFrames() {
    noteStep("recoverFrames");
    return true;
}

}  // namespace kestrune
