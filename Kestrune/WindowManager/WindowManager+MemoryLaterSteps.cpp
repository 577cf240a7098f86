#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What re-keying a returning window and remembering window state reach in
// features that are not built yet. Each does nothing; those that would act on
// a window tell `collaborators.onStep`.

namespace kestrune {

std::set<WindowNumber> WindowManager::missionControlFixtureIDs() const { return {}; }
void WindowManager::forgetCornerRadius(WindowNumber window) { noteStep("forgetCornerRadius " + std::to_string(window)); }
void WindowManager::dismissPortraitPeek(WindowNumber window) {
    noteStep("dismissPortraitPeek " + std::to_string(window));
}
void WindowManager::cancelWindowCapture(WindowNumber window) {
    noteStep("cancelWindowCapture " + std::to_string(window));
}

}  // namespace kestrune
