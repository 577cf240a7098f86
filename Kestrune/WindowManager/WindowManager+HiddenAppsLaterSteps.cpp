#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services of features that come later, as hidden applications reach them.
// Each does its least and tells `collaborators.onStep`.

namespace kestrune {

// The running flag is all a transition has until motion comes.
void WindowManager::endDesktopTransition(const std::string& displayUUID) {
    desktopTransition().runningDisplays.erase(displayUUID);
    noteStep("endDesktopTransition " + displayUUID);
}

void WindowManager::persistOwnedTileHostNames() { noteStep("persistOwnedTileHostNames"); }

void WindowManager::noteFocusIntent(WindowNumber window, Pid pid) {
    noteStep("noteFocusIntent " + std::to_string(window) + " " + std::to_string(pid));
}

}  // namespace kestrune
