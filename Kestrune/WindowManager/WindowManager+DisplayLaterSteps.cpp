#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// What the screen and display handlers reach of the window previews, which
// are not built yet: recapturing the thumbnails after an appearance change.
// It tells `collaborators.onStep` and captures nothing.

namespace kestrune {

Task<> WindowManager::recaptureThumbnails(std::vector<WindowNumber> windows) {
    noteStep("recaptureThumbnails " + std::to_string(windows.size()));
    co_return;
}

}  // namespace kestrune
