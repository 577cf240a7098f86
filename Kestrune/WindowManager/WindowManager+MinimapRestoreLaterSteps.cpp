#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services the tile reorder calls whose features are not built yet: each
// tells `collaborators.onStep` and does nothing else.

namespace kestrune {

void WindowManager::endSmartClassification(WindowNumber window) {
    noteStep("endSmartClassification " + std::to_string(window));
}

}  // namespace kestrune
