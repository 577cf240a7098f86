#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Neighbours' entry points the resize sessions call, at their least until
// their owners land: each tells `collaborators.onStep`.

namespace kestrune {

void WindowManager::requestDragReflow(const SpaceKey& key, std::optional<WindowNumber> skipping) {
    noteStep("requestDragReflow " + std::to_string(key.spaceID) + " " +
             (skipping ? std::to_string(*skipping) : std::string("none")));
}

void WindowManager::hideDragCueAndTint() {
    noteStep("hideDragCueAndTint");
    hideResizeTint();
}

}  // namespace kestrune
