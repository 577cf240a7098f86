/*
 * Connects the panel's events and drawing to a tree of views built from the root function. Model
 * changes only mark the tree stale; it is rebuilt on the next draw, damage query or pointer event
 * that needs it, through bringUpToDate. Pointer events are turned to top-left coordinates and go
 * to the view host first, then moves also update the cursor and the size-button hover. Both of
 * those take the card's rectangle from the same helper, so they agree on where the card lies.
 */
#include "Kestrune/Switcher/FirstMouseHostingView.hpp"

#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace kestrune {

// The callbacks given to content_ use host_, so host_ must stay declared before content_: it is
// then built first and destroyed last. They also capture this, which ties them to the object's
// address.
FirstMouseHostingView::FirstMouseHostingView(ViewCommits& commits, Logger& logger, const TextSystem& text,
                                             PanelId panel, Root root)
    : osMajor(commits.host().processInfo().osVersion().major), graphics_(commits.host().graphics()),
      panels_(commits.host().panels()), panel_(panel), root_(std::move(root)),
      host_(text, [&queue = commits.host().mainQueue()] { return queue.now(); }),
      content_(commits, logger, panel, [this](cairo_t* cr) {
          bringUpToDate();
          host_.draw(cr);
      }) {
    content_.setAnimating([this] { return host_.isAnimating(); });
    // The caret's blink: drawn again at each tick, nothing built again.
    content_.setNextTick([this] { return host_.nextTick(); });
    // The caret's phase on the process's wall clock.
    host_.wallClock = [&info = commits.host().processInfo()] {
        return std::chrono::duration<double>(info.wallClock().time_since_epoch()).count();
    };
    // An ordered-out panel shows nothing: its tree waits, stale, for the
    // commit after it is ordered front again (a show always writes the model).
    content_.setDamage([this]() -> std::optional<std::vector<Rect>> {
        if (!panels_.isVisible(panel_)) return std::vector<Rect>{};
        bringUpToDate();
        return host_.takeDamage();
    });
    host_.setCursor = [&graphics = graphics_](CursorKind kind) { graphics.setCursor(kind); };
    // The closure reads size_ when it is called, not now. No width is given until setSize supplies
    // one.
    host_.setRoot([this] { return root_ ? root_(size_) : ViewNode{}; }, std::nullopt);
}

void FirstMouseHostingView::bringUpToDate() {
    if (!rootStale_) return;
    // Cleared before the rebuild, so a model change made while the tree is being built marks it
    // stale again instead of being lost.
    rootStale_ = false;
    host_.rebuild();
}

void FirstMouseHostingView::setSize(Size size) {
    if (size == size_) return;
    // Stored before the root is set again, because the root closure and the tracking area both
    // read it.
    size_ = size;
    host_.setRoot([this] { return root_ ? root_(size_) : ViewNode{}; }, size_.width);
    content_.invalidate();
    updateTrackingAreas();
}

void FirstMouseHostingView::modelWillChange() {
    rootStale_ = true;
    content_.invalidateChanged();
}

void FirstMouseHostingView::updateTrackingAreas() {
    // One area at a time: the new one replaces the old.
    cursorArea = TrackingArea{Rect{{0, 0}, size_}, trackingOptions};
    panels_.setTracking(panel_, trackingOptions);
}

void FirstMouseHostingView::mouseEntered() {
    if (onMouseEntered) onMouseEntered();
}

void FirstMouseHostingView::mouseExited() {
    // The model is written only when the hover is really on, so leaving the panel does not cause a
    // needless change.
    if (const auto model = cursorModel.lock(); model && model->sizeHover()) model->setSizeHover(false);
}

void FirstMouseHostingView::mouseMoved(const PanelEvent& event) {
    // The move must meet the tree for the current model. It also has to come before the build
    // count is taken, so that only a rebuild caused by the move itself asks for a redraw.
    bringUpToDate();
    const Point location = pointerLocation(event);
    // A move that changed nothing the tree shows draws nothing again.
    const std::uint64_t builds = host_.builds();
    host_.handle(PanelPointerEvent{PanelPointerEvent::Kind::moved, location, event.modifierFlags, event.clickCount});
    if (host_.builds() != builds) content_.invalidateChanged();
    updateCursor(location);
    updateSizeHover(location);
}

void FirstMouseHostingView::cursorUpdate(const PanelEvent& event) { updateCursor(pointerLocation(event)); }

bool FirstMouseHostingView::handle(const PanelEvent& event) {
    switch (event.kind) {
        case PanelEvent::Kind::cursorUpdate: cursorUpdate(event); return true;
        case PanelEvent::Kind::moved: mouseMoved(event); return true;
        case PanelEvent::Kind::entered: mouseEntered(); return true;
        // Unlike the cases above, an exit goes on to the views after the size hover is ended, so
        // that they can react to the pointer leaving as well.
        case PanelEvent::Kind::exited: mouseExited(); break;
        default: break;
    }
    const auto pointer = viewPointerEvent(event, size_.height);
    // Events with no pointer meaning for the views are reported as not taken.
    if (!pointer) return false;
    bringUpToDate();
    const auto menu = host_.handle(*pointer);
    content_.invalidateChanged();
    // A card's context menu shows at the pointer; the chosen item runs when it closes.
    if (menu && !menu->items.empty())
        if (const auto chosen = panels_.popUpMenuPath(menu->description(), graphics_.mouseLocationBottomLeft()))
            menu->runChoice(*chosen);
    return true;
}

Point FirstMouseHostingView::pointerLocation(const PanelEvent& event) const {
    // Flips the vertical axis: in a view 600 high, an event at y 580 lies 20 below the top.
    return Point{event.location.x, size_.height - event.location.y};
}

Rect FirstMouseHostingView::cardRect(Size size, const SwitcherModel& model) {
    return SwitcherCardSizing::cardRect(size, model.safeInsets, model.cardSizeLimits(), cardPad,
                                        SwitcherModel::cardFloor);
}

// Measures the distance to each side of the card; a negative one means the point is outside.
// Corners are tested before edges and reach further, 22 against 16. A point 20 from both left and
// top gets a corner cursor, one 20 from the left and 200 from the top gets none, and one 10 from
// the left at that height gets the left-right cursor.
std::optional<CursorKind> FirstMouseHostingView::resizeCursor(Point location) const {
    const auto model = cursorModel.lock();
    if (!model || model->presentation() == SwitcherPresentation::canvas) return std::nullopt;
    const Rect card = cardRect(size_, *model);
    const double left = location.x - card.minX();
    const double right = card.maxX() - location.x;
    const double top = location.y - card.minY();
    const double bottom = card.maxY() - location.y;
    if (left < 0 || right < 0 || top < 0 || bottom < 0) return std::nullopt;
    if (std::min(left, right) <= cornerReach && std::min(top, bottom) <= cornerReach) {
        if (osMajor < 15) return CursorKind::crosshair;
        if (top <= cornerReach) return left <= cornerReach ? CursorKind::frameResizeTopLeft : CursorKind::frameResizeTopRight;
        return left <= cornerReach ? CursorKind::frameResizeBottomLeft : CursorKind::frameResizeBottomRight;
    }
    if (left <= edgeReach || right <= edgeReach) return CursorKind::resizeLeftRight;
    if (top <= edgeReach || bottom <= edgeReach) return CursorKind::resizeUpDown;
    return std::nullopt;
}

void FirstMouseHostingView::updateCursor(Point location) {
    if (const auto model = cursorModel.lock(); model && model->hoverCursor) {
        graphics_.setCursor(*model->hoverCursor);
        return;
    }
    // Sets the arrow explicitly when nothing applies, since a resize cursor from an earlier move
    // would otherwise stay.
    graphics_.setCursor(resizeCursor(location).value_or(CursorKind::arrow));
}

void FirstMouseHostingView::updateSizeHover(Point location) {
    const auto model = cursorModel.lock();
    if (!model || model->presentation() != SwitcherPresentation::card) return;
    const Rect card = cardRect(size_, *model);
    const double reach = sizeButtonInset + sizeButtonSide;
    // For a card whose bottom-right corner is (1000, 700), reach is 32 and the button covers 968
    // to 990 across and 668 to 690 down.
    const Rect button{card.maxX() - reach, card.maxY() - reach, sizeButtonSide, sizeButtonSide};
    bool hover = button.contains(location);
    // The picker counts only while the hover is already on: the pointer can travel from the button
    // into it, but entering that area from elsewhere does not start a hover. In the example above
    // it spans 818 to 990 and 540 to 668, touching the button's top edge, so there is no gap to
    // cross.
    if (!hover && model->sizeHover()) {
        const Rect picker{button.maxX() - pickerSize.width, button.minY() - pickerSize.height, pickerSize.width,
                          pickerSize.height};
        hover = picker.contains(location);
    }
    if (hover != model->sizeHover()) model->setSizeHover(hover);
}

}  // namespace kestrune
