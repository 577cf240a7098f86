#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/ResizeTargetCue.hpp"

// The resize cue of hosted windows: entry points into ResizeTargetCue.

namespace kestrune {

void WindowManager::handleResizeTargetChanged(const std::optional<ChordDragController::EdgeZone>& zone) {
    ResizeTargetCue(*this).handleResizeTargetChanged(zone);
}
std::optional<ResizeTintPlan> WindowManager::resizeTintPlan(const TileHost& host, WindowNumber wid, bool leading,
                                                            bool crossAxis, const DisplayInfo& display) {
    return ResizeTargetCue::resizeTintPlan(host, wid, leading, crossAxis, display);
}
void WindowManager::showResizeTint(const ResizeTintPlan& plan) { ResizeTargetCue(*this).showResizeTint(plan); }
void WindowManager::clearResizeTarget() { ResizeTargetCue(*this).clearResizeTarget(); }

}  // namespace kestrune
