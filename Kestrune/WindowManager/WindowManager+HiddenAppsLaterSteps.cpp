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

}  // namespace kestrune
