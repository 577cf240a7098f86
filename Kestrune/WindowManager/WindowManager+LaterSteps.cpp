#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What the window model reaches of the window previews and the Mission
// Control integration, not built yet: a window's preview state as it leaves,
// and a laid-out canvas's portrait peeks.

namespace kestrune {

// A window leaving management drops its snapshot scenes; its corner-radius
// sample, thumbnail and pending capture come with the window previews, its
// portrait state with the portrait peeks.
void WindowManager::discardWindowPreviewState(const ManagedWindow& window) {
    snapshotScroll().discardScenes(window.windowID);
}

// The portrait peeks of a laid-out canvas, which the Mission Control
// integration brings: told to `collaborators.onStep`, nothing shown.
void WindowManager::refreshPortraitPeeks(Canvas& canvas, const DisplayInfo&) {
    noteStep("refreshPortraitPeeks " + std::to_string(canvas.key.spaceID));
}

}  // namespace kestrune
