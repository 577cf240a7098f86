#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services the Desktop queries and the minimap commands call whose features
// are not built yet: each tells `collaborators.onStep` and does nothing else.

namespace kestrune {

void WindowManager::syncStripSelectionAcrossDisplays(Canvas& canvas, const DisplayInfo& display,
                                                     const LaneID&) {
    noteStep("syncStripSelectionAcrossDisplays " + std::to_string(canvas.key.spaceID) + " " + display.uuid);
}

void WindowManager::hideMinimapPreviews() { noteStep("hideMinimapPreviews"); }

}  // namespace kestrune
