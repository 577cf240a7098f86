#include "Kestrune/WindowManager/WindowManager.hpp"

#include <string>

// The chord-drag controller's events as the drag and resize sessions will
// take them; until those exist each tells `collaborators.onStep`.

namespace kestrune {

namespace {

std::string chordDragEventText(const char* name, Point point) {
    return std::string(name) + " " + std::to_string(static_cast<long long>(point.x)) + "," +
           std::to_string(static_cast<long long>(point.y));
}

}  // namespace

void WindowManager::beginChordDrag(Point point) { noteStep(chordDragEventText("beginChordDrag", point)); }
void WindowManager::finishChordDrag(Point point) { noteStep(chordDragEventText("finishChordDrag", point)); }

}  // namespace kestrune
