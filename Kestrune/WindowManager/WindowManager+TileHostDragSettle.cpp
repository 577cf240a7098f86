#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/DragSettle.hpp"

// The settle of a dropped hosted window: entry points into DragSettle.

namespace kestrune {

bool WindowManager::beginDragSettle(ManagedWindow& window, TileHost& host, const DisplayInfo& display,
                                    const Rect& logical) {
    return DragSettle(*this).beginDragSettle(window, host, display, logical);
}
void WindowManager::scheduleDragSettleTick(double delay) { DragSettle(*this).scheduleDragSettleTick(delay); }
void WindowManager::dragSettleTick() { DragSettle(*this).dragSettleTick(); }
void WindowManager::cancelDragSettle() { DragSettle(*this).cancelDragSettle(); }

}  // namespace kestrune
