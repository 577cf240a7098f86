#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/ResizeTargetCue.hpp"

// The resize cue of hosted windows: entry points into ResizeTargetCue.

namespace kestrune {

void WindowManager::handleResizeTargetChanged(const std::optional<ChordDragController::EdgeZone>& zone) {
    ResizeTargetCue(*this).handleResizeTargetChanged(zone);
}
void WindowManager::clearResizeTarget() { ResizeTargetCue(*this).clearResizeTarget(); }

}  // namespace kestrune
