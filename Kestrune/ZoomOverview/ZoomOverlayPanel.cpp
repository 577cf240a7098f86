/*
 * Builds the overlay panel with its view, its input panel and its drawing host, and later hides,
 * closes or empties them together. Pointer events go from the platform panel to the view, and from
 * there through weak references to the callbacks set on this object. Redraws go the other way,
 * from the view's `setNeedsDisplay` to the host, which calls back into the view to draw. The view
 * must exist before `drawWith`, and the link to the host must be cut before the host is destroyed;
 * `make` and `close` keep that order.
 */
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"

#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/ZoomOverview/ZoomBadges.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <cairo.h>

namespace kestrune {

std::shared_ptr<ZoomOverlayPanel> ZoomOverlayPanel::make(Services services, const DisplayInfo& display,
                                                         const ZoomOverview::Layout& layout,
                                                         std::shared_ptr<ZoomBadges> badges) {
    const Rect full = display.frameFull;
    const double height = primaryScreenHeight(services.workspace);
    PanelOptions options;
    // The panel is placed with the flipped frame, while `displayFrame_` and the view's origin keep
    // the display's own unflipped one.
    options.frame = flipped(full, height);
    options.level = level;
    options.nonActivating = true;
    options.floating = true;
    options.hasShadow = false;
    options.hidesOnDeactivate = false;
    options.collection = collectionBehavior;
    options.appearance = "NSAppearanceNameDarkAqua";
    options.opaque = false;
    options.acceptsMouseMoved = true;
    const PanelId id = services.panels.create(options);
    services.panels.setCanBecomeKey(id, false);
    auto panel = std::make_shared<ZoomOverlayPanel>(services, id, full);

    panel->input = ZoomInputPanel::make({services.panels, services.workspace, services.graphics, services.logger},
                                        display.screen);
    auto view = std::make_shared<ZoomOverlayView>(Rect{0, 0, full.width(), full.height()}, std::move(badges),
                                                  services.switches);
    for (const auto& item : layout.items) view->rects.emplace(item.id, item.drawn);
    // The view's frame starts at 0,0, so the display's position is kept separately. A display
    // whose left edge is at 1440 gets an origin with x 1440.
    view->origin = Point{full.minX(), full.minY()};
    std::weak_ptr<ZoomOverlayPanel> weak = panel;
    view->onClick = [weak](Point at, KeyModifiers modifiers) {
        // The callback is looked up when the event arrives, so it can be set after `make` returns,
        // as `installPanelCallbacks` does. An event before that is ignored.
        if (const auto self = weak.lock(); self && self->onClick) self->onClick(at, modifiers);
    };
    view->onHover = [weak](Point at) {
        if (const auto self = weak.lock(); self && self->onHover) self->onHover(at);
    };
    view->onDragBegan = [weak](Point at) {
        const auto self = weak.lock();
        // With no panel or no callback the answer is false, so no drag begins.
        return self && self->onDragBegan && self->onDragBegan(at);
    };
    view->onPan = [weak](Vector by) {
        if (const auto self = weak.lock(); self && self->onPan) self->onPan(by);
    };
    // A reference to the service itself is taken for the closures below. Capturing the by-value
    // parameter `services` by reference would leave them dangling once `make` returns. The
    // services must outlive the view.
    Panels& panels = services.panels;
    // The application's appearance is the system's (the overlay panel itself
    // is always dark, so it is not the one asked).
    Workspace& workspace = services.workspace;
    view->darkAppearance = [&workspace] { return workspace.appearance().dark; };
    view->scale = [&panels, id] { return panels.backingScale(id); };
    panel->view = view;
    panels.setTracking(id, ZoomOverlayView::trackingOptions);
    const double contentHeight = full.height();
    std::weak_ptr<ZoomOverlayView> weakView = view;
    // Holds the view and not the panel; once the view is gone, events are reported as unhandled.
    panels.setEventHandler(id, [weakView, contentHeight](const PanelEvent& event) {
        const auto self = weakView.lock();
        if (!self) return false;
        self->handle(event, contentHeight);
        return true;
    });
    panel->drawWith(services.commits);
    panels.setFrame(id, options.frame, false);
    return panel;
}

ZoomOverlayPanel::ZoomOverlayPanel(Services services, PanelId id, Rect displayFrame)
    : services_(services), id_(id), window_(services.panels.windowNumber(id)), displayFrame_(displayFrame) {}

ZoomOverlayPanel::~ZoomOverlayPanel() { close(); }

void ZoomOverlayPanel::drawWith(ViewCommits& commits) {
    std::weak_ptr<ZoomOverlayView> weak = view;
    drawing_ = std::make_unique<PanelContentHost>(commits, services_.logger, id_, [weak](cairo_t* cr) {
        const auto self = weak.lock();
        if (!self) return;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Only the clipped area is passed to the view. Extents from 10,20 to 110,70 become a
        // rectangle at 10,20 that is 100 wide and 50 high.
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        self->drawRect(cr, Rect{x1, y1, x2 - x1, y2 - y1});
    });
    drawing_->setMinimumInterval(handOffInterval);
    // The view gets a plain pointer to a host it does not own, so `close` has to clear this
    // closure before it resets `drawing_`.
    PanelContentHost* host = drawing_.get();
    view->setNeedsDisplay = [host](const Rect& rect) { host->invalidate(rect); };
    // Asks for the first drawing; later ones come from the view.
    drawing_->invalidate();
}

void ZoomOverlayPanel::orderOut() {
    // The input panel goes first, which also removes its key-up monitor.
    if (input) input->orderOut();
    orderOutPlain();
}

void ZoomOverlayPanel::orderOutPlain() {
    if (!closed_) services_.panels.orderOut(id_);
}

void ZoomOverlayPanel::orderFrontRegardless() {
    if (!closed_) services_.panels.orderFrontRegardless(id_);
}

void ZoomOverlayPanel::setIgnoresMouse(bool ignores) {
    if (!closed_) services_.panels.set(id_, PanelAttribute::ignoresMouse(ignores));
}

bool ZoomOverlayPanel::isVisible() { return !closed_ && services_.panels.isVisible(id_); }

void ZoomOverlayPanel::close() {
    if (closed_) return;
    if (input) input->close();
    // The view is shared and may outlive this panel, so its link to the host is cut before the
    // host goes. The event handler is then removed before the platform panel closes, so no event
    // arrives in between.
    if (view) view->setNeedsDisplay = nullptr;
    drawing_.reset();
    services_.panels.setEventHandler(id_, {});
    services_.panels.close(id_);
    closed_ = true;
}

// Prepares a hidden panel for its next opening. The platform panels, the callbacks and the drawing
// host stay.
void ZoomOverlayPanel::resetForReuse() {
    if (input) {
        input->pendingKey.reset();
        input->heldKeys.clear();
        // A waiting exit is dropped without being run, so one left from the last opening cannot
        // end the next.
        input->deferredExit = nullptr;
    }
    if (!view) return;
    view->rects.clear();
    view->labels.clear();
    // Comes after rectangles and labels are emptied, so the badges are rebuilt without the old
    // windows.
    view->rebuildBadges();
    view->setSelected(std::nullopt);
}

}  // namespace kestrune
