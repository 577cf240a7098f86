#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// Services the Desktop queries and the minimap commands call whose features
// are not built yet: each tells `collaborators.onStep` and does nothing else.

namespace kestrune {

void WindowManager::hideMinimapPreviews() { noteStep("hideMinimapPreviews"); }

}  // namespace kestrune
