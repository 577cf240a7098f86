/*
 * Passes each step of a chord move's aiming to a ChordDropTargets built for that call. The steps
 * chain by type: chordDropAim gives the Hit that droppableAim takes, and droppableAim gives the
 * Outcome that updateDropAim takes. Either of the first two may be empty, and updateDropAim
 * accepts an empty aim too.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/ChordDropTargets.hpp"

// A chord move's drop targets: entry points into ChordDropTargets.

namespace kestrune {

std::optional<ChordDropZone::Hit> WindowManager::chordDropAim(const Canvas& canvas, const DisplayInfo& display,
                                                             Point point) {
    return ChordDropTargets(*this).aimUnder(canvas, display, point);
}
std::optional<ChordDropZone::Outcome> WindowManager::droppableAim(const ChordDropZone::Hit& hit, const Canvas& canvas,
                                                                  const DisplayInfo& display) {
    return ChordDropTargets(*this).droppable(hit, canvas, display);
}
void WindowManager::updateDropAim(const std::optional<ChordDropZone::Outcome>& aim, const Canvas& canvas) {
    ChordDropTargets(*this).updateAim(aim, canvas);
}
bool WindowManager::unstackDraggedWindow(WindowNumber window, const SpaceKey& key) {
    return ChordDropTargets(*this).unstack(window, key);
}

}  // namespace kestrune
