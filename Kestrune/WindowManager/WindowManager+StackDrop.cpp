/*
 * Passes stack drops on to a `StackDrop` built for the single call, and looks up where a stack was
 * last framed.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/StackDrop.hpp"

namespace kestrune {

void WindowManager::showDropCue(const ChordDropZone::Outcome& aim, const TileHost& host, const Canvas& canvas,
                                const DisplayInfo& display) {
    StackDrop(*this).showDropCue(aim, host, canvas, display);
}

bool WindowManager::performStackDrop(const ChordDragState& state, WindowNumber target, bool above, Canvas& canvas,
                                     const DisplayInfo& display) {
    return StackDrop(*this).perform(state, target, above, canvas, display);
}

// Reads the canvas's `stackFrames` without computing anything, so a stack with no frame entry
// yields nullopt rather than an empty box.
std::optional<Rect> WindowManager::stackBox(const StackID& stack, const Canvas& canvas) const {
    const auto frame = canvas.stackFrames.find(stack);
    if (frame == canvas.stackFrames.end()) return std::nullopt;
    return frame->second.box;
}

}  // namespace kestrune
