#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services of features that come later, as hidden applications reach them.
// Each does its least and tells `collaborators.onStep`.

namespace kestrune {

void WindowManager::endDesktopTransition(const std::string& displayUUID) {
    desktopTransition().endTransition(displayUUID);
    noteStep("endDesktopTransition " + displayUUID);
}

}  // namespace kestrune
