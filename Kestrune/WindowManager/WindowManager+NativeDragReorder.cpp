/*
 * Passes native window moves and floating windows that change display on to a short-lived
 * NativeDragReorder built around this manager, and reports each as a step beforehand. It also
 * translates a dragged frame from where the window natively is to where its tile is shown.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/NativeDragReorder.hpp"

#include <string>

namespace kestrune {

// The steps stay visible to `collaborators.onStep`: the native move
// observation is followed through them.
void WindowManager::nativeDragReorder(ManagedWindow& window, Canvas& canvas, const DisplayInfo& display,
                                      const Rect& frame) {
    noteStep("nativeDragReorder " + std::to_string(window.windowID));
    NativeDragReorder(*this).step(window, canvas, display, frame);
}

// Shifts the frame by the distance between the host's native and presented origins and keeps its
// size. With native x 100, presented x 140 and a frame at x 300, the result is at x 340. Without
// an admitted host, or with an exclusive one, the frame is returned unchanged.
Rect WindowManager::presentedDragFrame(WindowNumber window, const Rect& frame) const {
    const auto host = model.tileHosts.host(window);
    if (!host || !host->admitted || host->exclusive) return frame;
    return frame.offsetBy(host->presented.minX() - host->native.minX(), host->presented.minY() - host->native.minY());
}

void WindowManager::migrateFloatToDisplay(ManagedWindow& window, Canvas& canvas, const Rect& frame) {
    noteStep("migrateFloatToDisplay " + std::to_string(window.windowID));
    NativeDragReorder(*this).migrateFloat(window, canvas, frame);
}

}  // namespace kestrune
