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

void WindowManager::verifyLayoutRecovery() { noteStep("verifyLayoutRecovery"); }
void WindowManager::syncScratchpad() { noteStep("syncScratchpad"); }

void WindowManager::discardWindowPreviewState(const ManagedWindow& window) {
    snapshotScroll().discardScenes(window.windowID);
}
bool WindowManager::recoveryPinsWindow(WindowNumber, const Canvas&) { return false; }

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


// Desktop switching's calls into later features.
void WindowManager::noteDesktopSwitch(const std::string& displayUUID, SpaceId target) {
    noteStep("noteDesktopSwitch " + displayUUID + " " + std::to_string(target));
}
void WindowManager::noteRecoveryUserNavigation(const std::string& displayUUID) {
    noteStep("noteRecoveryUserNavigation " + displayUUID);
}

}  // namespace kestrune
