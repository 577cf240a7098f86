#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What the screen and display handlers reach in features that are not built
// yet. Until they are, each does nothing and tells `collaborators.onStep`.

namespace kestrune {

void WindowManager::dismissPortraitPeeks() {
    portraitPeeks().dismissAll(context_.host().panels());
    noteStep("dismissPortraitPeeks");
}
void WindowManager::endAllDesktopTransitions() {
    desktopTransition().endAll();
    noteStep("endAllDesktopTransitions");
}
void WindowManager::discardSnapshotScenes() {
    noteStep("discardSnapshotScenes");
    snapshotScroll().discardAll();
}

Task<> WindowManager::recaptureThumbnails(std::vector<WindowNumber> windows) {
    noteStep("recaptureThumbnails " + std::to_string(windows.size()));
    co_return;
}

}  // namespace kestrune
