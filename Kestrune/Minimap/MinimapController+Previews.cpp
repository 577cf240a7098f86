#include "Kestrune/Minimap/MinimapController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"

#include <algorithm>
#include <limits>

// The two previews a minimap opens: the desktop card of a hovered pill
// (also for another display's pills while a window is dragged over them)
// and the window preview of the tile under the pointer.

namespace kestrune {

namespace {

// Closer than this to a tile's end the pointer is where resizing and dropping happen.
constexpr double previewEdgeMargin = 7;

}  // namespace

void MinimapController::showPreview(const std::string& displayUUID, std::int64_t index, const Rect& pillRect) {
    Slot* slot = find(displayUUID);
    if (!slot || !slot->shown) return;
    showDragPreview(displayUUID, index,
                    std::shared_ptr<MinimapDesktopPills>(slot->model, &slot->model->desktopPills), pillRect);
}

void MinimapController::showDragPreview(const std::string& displayUUID, std::int64_t index,
                                        const std::shared_ptr<MinimapDesktopPills>& pills, const Rect& pillRect) {
    Slot* slot = find(displayUUID);
    if (!slot || !slot->shown || !slot->panel || !slot->view) return;
    // The pill's bottom-left corner in the flipped content view, in the
    // panel's window and then on the screen.
    const Rect frame = slot->panel->frame();
    const Point corner{frame.minX() + pillRect.minX(), frame.minY() + frame.height() - pillRect.maxY()};
    MinimapPreviewController::Anchor anchor;
    anchor.uuid = displayUUID;
    anchor.desktopID = index;
    anchor.pillBottomLeftScreen = corner;
    anchor.pillWidth = pillRect.width();
    anchor.pillHeight = pillRect.height();
    anchor.vertical = slot->model->state().axis == Axis::vertical;
    anchor.screenFrame = slot->displayFrame;
    previewController.scheduleShow(anchor, slot->model, pills);
}

void MinimapController::showDragPreviewFor(const std::string& displayUUID, SpaceId space,
                                           const std::string& pillsDisplayUUID, const Rect& pillRect) {
    std::vector<MinimapDesktop> desktops;
    if (callbacks.minimapDesktops) desktops = callbacks.minimapDesktops(pillsDisplayUUID);
    const auto found = std::find_if(desktops.begin(), desktops.end(),
                                    [space](const MinimapDesktop& desktop) { return desktop.spaceID == space; });
    if (found == desktops.end()) {
        previewController.scheduleHide();
        return;
    }
    const std::int64_t index = found->index;
    dragPreviewPills->setDesktops(std::move(desktops));
    showDragPreview(displayUUID, index, dragPreviewPills, pillRect);
}

void MinimapController::windowPreviewHover(const std::string& displayUUID, const MinimapItem& item, bool hovering) {
    if (hovering) {
        stripHoverItem = item;
        const Point location = context_ ? context_->host().graphics().mouseLocationBottomLeft() : Point{};
        windowPreviewMove(displayUUID, item, location, std::numeric_limits<double>::max());
        return;
    }
    // A leave that arrives after another tile was entered ends nothing.
    if (!stripHoverItem || stripHoverItem->id != item.id) return;
    stripHoverItem.reset();
    if (windowPreview) windowPreview->scheduleHide();
}

void MinimapController::windowPreviewMove(const std::string& displayUUID, const MinimapItem& item, Point location,
                                          double edgeDistance) {
    if (stripInteracting || !stripHoverItem || stripHoverItem->id != item.id || !windowPreview) return;
    const auto found = slots_.find(displayUUID);
    if (found == slots_.end() || !found->second->shown) return;
    const std::shared_ptr<Slot>& slot = found->second;
    WindowPreviewPopoverController& popover = *windowPreview;
    if (edgeDistance < previewEdgeMargin) {
        popover.scheduleHide();
        return;
    }
    const Rect screen = context_ ? WindowPreviewPopoverController::anchorScreenAt(*context_, location) : Rect{};
    if (!popover.active() || !slot->panel || !slot->panel->isVisible() || !slot->shown) return;

    std::weak_ptr<Slot> weakSlot = slot;
    std::weak_ptr<MinimapController*> weak = self_;
    WindowPreviewPopoverController::Request request;
    request.windowID = item.id;
    request.onCurrentDesktop = true;
    request.title = item.title;
    request.appName = item.appName;
    request.icon = item.icon;
    request.anchorPoint = location;
    request.anchorScreen = screen;
    request.sourceWindow = slot->panel->windowNumber();
    request.canShow = [weakSlot] {
        const auto held = weakSlot.lock();
        return held && held->shown;
    };
    // Leaving the preview lets this panel fade again; a previous owner is
    // told by the popover when this panel takes it over.
    request.onHoverEnd = [weak, weakSlot] {
        const auto self = weak.lock();
        const auto held = weakSlot.lock();
        if (self && held) (*self)->scheduleFadeOut(*held);
    };
    popover.show(std::move(request));
}

}  // namespace kestrune
