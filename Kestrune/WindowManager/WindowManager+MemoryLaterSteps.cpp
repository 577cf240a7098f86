#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What forgetting and re-keying a window reach of features not built yet:
// its pending capture (the window previews) and its portrait peek (the
// Mission Control integration). Each does nothing but tell `collaborators.onStep`.

namespace kestrune {

void WindowManager::dismissPortraitPeek(WindowNumber window) {
    noteStep("dismissPortraitPeek " + std::to_string(window));
}
void WindowManager::cancelWindowCapture(WindowNumber window) {
    noteStep("cancelWindowCapture " + std::to_string(window));
}

}  // namespace kestrune
