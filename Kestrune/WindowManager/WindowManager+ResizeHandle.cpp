/*
 * Works out where a resize handle goes from the model's current frames, and passes tint and cue
 * changes on to ResizeHandleCue and dragCue_.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DragSessions/ResizeHandleCue.hpp"

// The handle bar and tint of a dragged or hovered edge: entry points into
// ResizeHandleCue.

namespace kestrune {

std::optional<std::pair<Rect, double>> WindowManager::resizeHandleFrame(WindowNumber window, bool leading,
                                                                        bool crossAxis, const Canvas& canvas,
                                                                        const DisplayInfo& display) {
    const auto host = model.tileHosts.host(window);
    // Without a tile host there is no presented frame to attach a handle to.
    if (!host) return std::nullopt;
    Rect base = host->presented;
    // A stacked window takes its stack's box, so the handle spans the whole stack; if either
    // lookup misses, the window's own presented frame stays.
    if (const auto stack = canvas.stackOf.find(window); stack != canvas.stackOf.end())
        if (const auto frame = canvas.stackFrames.find(stack->second); frame != canvas.stackFrames.end())
            base = frame->second.box;
    const Axis main = display.mainAxis;
    // On a horizontal main axis, crossAxis selects vertical, and the reverse.
    const Axis axis = crossAxis ? (main.isHorizontal() ? Axis::vertical : Axis::horizontal) : main;
    std::optional<double> radius;
    if (const auto& border = context_.configStore().config.border) radius = border->cornerRadius;
    return ResizeHandleCue::handleFrame(base, leading, axis, display.frameFull, radius);
}

void WindowManager::showResizeTint(const TileHost& host) { ResizeHandleCue(*this).showResizeTint(host); }

void WindowManager::hideResizeTint() { ResizeHandleCue(*this).hideResizeTint(); }

void WindowManager::hideDragCueAndTint() {
    // The cue is hidden only if it has a handle; the tint is hidden either way.
    if (dragCue_->handle) dragCue_->hide();
    hideResizeTint();
}

}  // namespace kestrune
