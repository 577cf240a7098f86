#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services of the stacks that the lanes call, at their least until stacks
// land: stack steps do nothing and a stack is entered on the window itself.

namespace kestrune {

bool WindowManager::focusStackMember(WindowNumber window, Canvas& canvas, const DisplayInfo&, std::int64_t direction) {
    noteStep("focusStackMember " + std::to_string(window) + " " + std::to_string(canvas.key.spaceID) + " " +
             std::to_string(direction));
    return false;
}

bool WindowManager::moveWithinStack(WindowNumber, std::int64_t, Canvas&, const DisplayInfo&) { return false; }

WindowNumber WindowManager::laneCrossingLanding(WindowNumber window, const Canvas&, const DisplayInfo&) {
    return window;
}

}  // namespace kestrune
