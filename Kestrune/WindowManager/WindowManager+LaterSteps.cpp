#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What the window model reaches of the Mission Control integration, not
// built yet: a laid-out canvas's portrait peeks.

namespace kestrune {

// The portrait peeks of a laid-out canvas, which the Mission Control
// integration brings: told to `collaborators.onStep`, nothing shown.
void WindowManager::refreshPortraitPeeks(Canvas& canvas, const DisplayInfo&) {
    noteStep("refreshPortraitPeeks " + std::to_string(canvas.key.spaceID));
}

}  // namespace kestrune
