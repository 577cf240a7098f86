#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// The chord-drag controller's press event as the drag sessions will take it;
// until then it tells `collaborators.onStep`.

namespace kestrune {

void WindowManager::beginChordDrag(Point point) {
    noteStep("beginChordDrag " + std::to_string(static_cast<long long>(point.x)) + "," +
             std::to_string(static_cast<long long>(point.y)));
}

}  // namespace kestrune
