#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Neighbours' entry points the resize sessions call, at their least until
// their owners land: each tells `collaborators.onStep`.

namespace kestrune {

void WindowManager::hideDragCueAndTint() {
    noteStep("hideDragCueAndTint");
    hideResizeTint();
}

}  // namespace kestrune
