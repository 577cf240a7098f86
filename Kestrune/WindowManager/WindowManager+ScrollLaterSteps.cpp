#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services canvas scrolling and the gesture clean-up reach in features that
// are not built yet, at their least. Each that acts tells `collaborators.onStep`.

namespace kestrune {

void WindowManager::noteUserNavigation(const Canvas& canvas) {
    if (recovery.applyingRecovery) return;
    noteStep("noteUserNavigation " + canvas.key.displayUUID + " " + std::to_string(canvas.key.spaceID));
}

bool WindowManager::zoomShowsDesktop(const SpaceKey& key) const { return zoom && zoom->key == key; }

}  // namespace kestrune
