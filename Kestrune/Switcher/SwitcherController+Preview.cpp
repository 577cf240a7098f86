/*
 * Turns a card's hover changes into calls on the preview popover. A drag hides it at once, the
 * pointer leaving schedules a hide, and the pointer entering looks for the visible panel under it
 * and sends a request tied to that panel's window and display.
 */
#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"

// The window preview of the card under the pointer, shown where the card's
// display also shows its minimap; the popover itself times, places and
// draws it.

namespace kestrune {

void SwitcherController::windowHoverChanged(const SwitcherWindow& window, bool hovering) {
    if (!visible || !windowPreview) return;
    WindowPreviewPopoverController& popover = *windowPreview;
    if (model.isDragging()) {
        popover.hide();
        return;
    }
    if (!hovering) {
        popover.scheduleHide();
        return;
    }
    if (!context_) return;
    const auto target = model.target(window.windowID);
    const Point pointer = context_->host().graphics().mouseLocationBottomLeft();
    std::shared_ptr<KeyablePanel> source;
    std::string sourceUUID;
    // Panels stay in the map after being ordered out, so hidden ones are skipped. The right and
    // upper edges are exclusive: with frames 0 to 1440 and 1440 to 2880, a pointer at x 1440
    // matches only the second.
    for (const auto& [uuid, panel] : panels) {
        Panels& platform = panel->panels();
        if (!platform.isVisible(panel->id())) continue;
        const Rect frame = platform.frame(panel->id());
        if (pointer.x >= frame.minX() && pointer.x < frame.maxX() && pointer.y >= frame.minY() &&
            pointer.y < frame.maxY()) {
            source = panel;
            sourceUUID = uuid;
            break;
        }
    }
    if (!source || !popover.active() || !isMinimapShown(sourceUUID)) return;

    WindowPreviewPopoverController::Request request;
    request.windowID = window.windowID;
    // A window the model has no target for counts as not being on the current desktop.
    request.onCurrentDesktop = target && target->desktopIsCurrent;
    request.title = window.title;
    request.appName = window.appName;
    request.anchorPoint = pointer;
    request.anchorScreen = WindowPreviewPopoverController::anchorScreenAt(*context_, pointer);
    // syncPanels compares this number with a panel's window number to hide the preview before
    // dropping that panel.
    request.sourceWindow = source->windowNumber();
    // Asked again when the preview is about to show.
    request.canShow = [weak = weak_from_this(), sourceUUID] {
        const auto self = weak.lock();
        return self && self->isMinimapShown(sourceUUID);
    };
    popover.show(std::move(request));
}

}  // namespace kestrune
