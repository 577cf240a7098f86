/*
 * Forwards the settling of a drag and the end of its EUI suppression to a DragSettlePass built for
 * that one call.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/DragSessions/DragSettlePass.hpp"

namespace kestrune {

void WindowManager::settleDrag(const SpaceKey& key, std::optional<WindowNumber> window) {
    DragSettlePass(*this).settle(key, window);
}

void WindowManager::endDragEUISuppression(const SpaceKey& key) { DragSettlePass(*this).endDragEUISuppression(key); }

}  // namespace kestrune
