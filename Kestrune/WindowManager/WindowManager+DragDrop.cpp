/*
 * Forwards drop handling to a ChordDrop built around this manager. Each call makes a temporary
 * that dies at the end of its statement, so nothing held in the ChordDrop itself carries over from
 * one call to the next. Whatever must outlast a call has to live in the manager or in a canvas
 * passed by reference.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/ChordDrop.hpp"

namespace kestrune {

void WindowManager::finishChordDrag(Point point) { ChordDrop(*this).finish(point); }

std::optional<DisplayInfo> WindowManager::dropDisplay(const DisplayInfo& home, const Rect& drawn, Point pointer) {
    return ChordDrop(*this).dropDisplay(home, drawn, pointer);
}

void WindowManager::checkDeadZone(const Rect& drawn, const DisplayInfo& display) {
    ChordDrop(*this).checkDeadZone(drawn, display);
}

std::optional<std::pair<LaneID, std::int64_t>> WindowManager::stripDropSlot(WindowNumber dragged,
                                                                            WindowNumber beside, bool after,
                                                                            const Canvas& canvas) {
    return ChordDrop(*this).stripDropSlot(dragged, beside, after, canvas);
}

// The canvas comes in as a mutable reference, unlike in stripDropSlot, so the caller's own canvas
// may be changed by the call and values read from it earlier may no longer hold.
std::optional<WindowNumber> WindowManager::focusDroppedWindow(WindowNumber window,
                                                              std::optional<std::int64_t> startSlot, bool force,
                                                              Canvas& canvas, const DisplayInfo& display) {
    return ChordDrop(*this).focusDroppedWindow(window, startSlot, force, canvas, display);
}

std::optional<WindowNumber> WindowManager::restoreFocusAfterDrop(WindowNumber dropped,
                                                                 std::optional<std::int64_t> startSlot,
                                                                 std::optional<WindowNumber> prior, Canvas& canvas,
                                                                 const DisplayInfo& display) {
    return ChordDrop(*this).restoreFocusAfterDrop(dropped, startSlot, prior, canvas, display);
}

}  // namespace kestrune
