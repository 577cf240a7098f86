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
void WindowManager::beginChordDragPress(Point point) { noteStep(chordDragEventText("beginChordDragPress", point)); }
void WindowManager::chordLeftPress(Point point) { noteStep(chordDragEventText("chordLeftPress", point)); }
void WindowManager::chordLeftRelease(Point point) { noteStep(chordDragEventText("chordLeftRelease", point)); }
void WindowManager::chordNativePress(Point point) { noteStep(chordDragEventText("chordNativePress", point)); }
void WindowManager::beginEdgeDragResize(Point point) { noteStep(chordDragEventText("beginEdgeDragResize", point)); }
void WindowManager::finishChordDrag(Point point) { noteStep(chordDragEventText("finishChordDrag", point)); }

}  // namespace kestrune
