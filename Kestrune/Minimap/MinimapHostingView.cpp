#include "Kestrune/Minimap/MinimapHostingView.hpp"

#include "Platform/Panels/PopUpMenu.hpp"

#include <utility>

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
    // Only what a change draws differently is drawn again (a drag moves a
    // few tiles of a board); the tree a model change left stale is built first.
    content_.setDamage([this] {
        if (rootStale_) {
            rootStale_ = false;
            host_.rebuild();
        }
        return host_.takeDamage();
    });
    host_.setCursor = [&graphics = graphics_](CursorKind kind) { graphics.setCursor(kind); };
    // Moves tell where the pointer is on the screen (bottom-left): a tile's preview is placed by it.
    host_.toScreen = [this](Point local) {
        const Rect frame = panels_.frame(panel_);
        return Point{frame.origin.x + local.x, frame.maxY() - local.y};
    };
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
    content_.invalidateChanged();
}

void MinimapHostingView::modelWillChange() {
    rootStale_ = true;
    content_.invalidateChanged();
}

void MinimapHostingView::updateTrackingAreas() {
    cursorArea = TrackingArea{Rect{{0, 0}, size_}, trackingOptions};
    // The views' hover handlers need the pointer leaving the panel too, as
    // the hover areas a view keeps for itself report it on a Mac: without
    // it a pill left straight out of the panel would keep its hover.
    panels_.setTracking(panel_, trackingOptions | panelTracking::enteredAndExited);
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
    // A move that changed nothing the tree shows draws nothing again.
    const std::uint64_t builds = host_.builds();
    host_.handle(event);
    if (host_.builds() != builds) content_.invalidateChanged();
    applyCursor();
}

void MinimapHostingView::cursorUpdate() { applyCursor(); }

bool MinimapHostingView::handle(const PanelEvent& event) {
    if (event.kind == PanelEvent::Kind::cursorUpdate) {
        cursorUpdate();
        return true;
    }
    const auto pointer = viewPointerEvent(event, size_.height);
    if (!pointer) return false;
    if (pointer->kind == PanelPointerEvent::Kind::moved) {
        mouseMoved(*pointer);
        return true;
    }
    if (rootStale_) {
        rootStale_ = false;
        host_.rebuild();
    }
    handling_ = true;
    auto menu = host_.handle(*pointer);
    handling_ = false;
    content_.invalidateChanged();
    if (!menu) menu = std::exchange(pendingMenu_, std::nullopt);
    pendingMenu_.reset();
    if (menu) showMenu(*menu);
    return true;
}

void MinimapHostingView::popUpMenu(ViewMenu menu) {
    if (handling_)
        pendingMenu_ = std::move(menu);
    else
        showMenu(menu);
}

void MinimapHostingView::showMenu(const ViewMenu& menu) {
    if (menu.items.empty()) return;
    if (const auto chosen = panels_.popUpMenuPath(menu.description(), graphics_.mouseLocationBottomLeft()))
        menu.runChoice(*chosen);
    if (rootStale_) {
        rootStale_ = false;
        host_.rebuild();
    }
    content_.invalidateChanged();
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
