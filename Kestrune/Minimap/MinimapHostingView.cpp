#include "Kestrune/Minimap/MinimapHostingView.hpp"

namespace kestrune {

MinimapHostingView::MinimapHostingView(ViewCommits& commits, Logger& logger, const TextSystem& text, PanelId panel,
                                       Root root)
    : graphics_(commits.host().graphics()), panels_(commits.host().panels()), panel_(panel), root_(std::move(root)),
      host_(text, [&queue = commits.host().mainQueue()] { return queue.now(); }),
      content_(commits, logger, panel, [this](cairo_t* cr) {
          if (rootStale_) {
              rootStale_ = false;
              host_.rebuild();
          }
          host_.draw(cr);
      }) {
    content_.setAnimating([this] { return host_.isAnimating(); });
    host_.setRoot([this] { return root_ ? root_(size_) : ViewNode{}; }, std::nullopt);
}

void MinimapHostingView::setSize(Size size) {
    if (size == size_) return;
    size_ = size;
    host_.setRoot([this] { return root_ ? root_(size_) : ViewNode{}; }, size_.width);
    content_.invalidate();
    updateTrackingAreas();
}

void MinimapHostingView::rootChanged() {
    rootStale_ = false;
    host_.rebuild();
    content_.invalidate();
}

void MinimapHostingView::modelWillChange() {
    rootStale_ = true;
    content_.invalidate();
}

void MinimapHostingView::updateTrackingAreas() {
    cursorArea = TrackingArea{Rect{{0, 0}, size_}, trackingOptions};
    panels_.setTracking(panel_, trackingOptions);
    if (auto held = model.lock()) {
        std::weak_ptr<MinimapHostingView> weak = weak_from_this();
        held->applyCursorNow = [weak] {
            if (auto view = weak.lock()) view->applyCursor();
        };
    }
}

void MinimapHostingView::mouseMoved(const PanelPointerEvent& event) {
    if (rootStale_) {
        rootStale_ = false;
        host_.rebuild();
    }
    host_.handle(event);
    content_.invalidate();
    applyCursor();
}

void MinimapHostingView::cursorUpdate() { applyCursor(); }

bool MinimapHostingView::handle(const PanelEvent& event) {
    const Point at{event.location.x, size_.height - event.location.y};
    const auto toViews = [&](PanelPointerEvent::Kind kind) {
        if (rootStale_) {
            rootStale_ = false;
            host_.rebuild();
        }
        host_.handle(PanelPointerEvent{kind, at});
        content_.invalidate();
        return true;
    };
    switch (event.kind) {
        case PanelEvent::Kind::moved: mouseMoved(PanelPointerEvent{PanelPointerEvent::Kind::moved, at}); return true;
        case PanelEvent::Kind::cursorUpdate: cursorUpdate(); return true;
        case PanelEvent::Kind::exited: return toViews(PanelPointerEvent::Kind::exited);
        case PanelEvent::Kind::leftDown: return toViews(PanelPointerEvent::Kind::leftDown);
        case PanelEvent::Kind::leftDragged: return toViews(PanelPointerEvent::Kind::leftDragged);
        case PanelEvent::Kind::leftUp: return toViews(PanelPointerEvent::Kind::leftUp);
        case PanelEvent::Kind::rightDown: return toViews(PanelPointerEvent::Kind::rightDown);
        default: return false;
    }
}

void MinimapHostingView::applyCursor() {
    CursorKind cursor = CursorKind::arrow;
    if (const auto held = model.lock()) {
        if (held->grabDragging)
            cursor = CursorKind::closedHand;
        else if (held->laneHeightHovered)
            cursor = CursorKind::resizeUpDown;
        else if (held->resizeEdgeHovered)
            cursor = held->state().axis == Axis::vertical ? CursorKind::resizeUpDown : CursorKind::resizeLeftRight;
        else if (held->grabHovered)
            cursor = CursorKind::openHand;
    }
    graphics_.setCursor(cursor);
}

}  // namespace kestrune
