/*
 * Forwards the start of a resize session, its column measurements and the enlisting of further
 * windows to a temporary ResizeSessions; the bool results come back unchanged, so callers have to
 * handle a refusal themselves.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/ResizeSessions.hpp"

namespace kestrune {

bool WindowManager::beginResizeSession(const ChordDragController::EdgeZone& zone, Canvas& canvas,
                                       const DisplayInfo& display, Point location) {
    return ResizeSessions(*this).begin(zone, canvas, display, location);
}

EdgeResize::Column WindowManager::resizeColumn(const ManagedWindow& window, const TileHost& host, Axis axis,
                                               const DisplayInfo& display) {
    return ResizeSessions(*this).column(window, host, axis, display);
}

bool WindowManager::enlistResizeWindow(WindowNumber window, Axis axis) {
    return ResizeSessions(*this).enlist(window, axis);
}

}  // namespace kestrune
