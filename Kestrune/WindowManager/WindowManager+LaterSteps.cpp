#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Overlays/ActionNotePanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Each of these belongs to a feature that is not built yet. Until it is, the
// reconcile loop calls it in its place and it does nothing.

namespace kestrune {

void WindowManager::noteStep(std::string text) {
    if (collaborators.onStep) collaborators.onStep(text);
}

void WindowManager::discardWindowPreviewState(const ManagedWindow& window) {
    snapshotScroll().discardScenes(window.windowID);
}

}  // namespace kestrune

namespace kestrune {

void WindowManager::refreshPortraitPeeks(Canvas& canvas, const DisplayInfo&) {
    noteStep("refreshPortraitPeeks " + std::to_string(canvas.key.spaceID));
}
void WindowManager::moveFocusRing(WindowNumber window, const Rect& frame) {
    if (collaborators.border) collaborators.border->moveRing(window, frame);
}
void WindowManager::updateFocusRing() {
    if (collaborators.border) collaborators.border->update(BorderController::reread);
}



}  // namespace kestrune
