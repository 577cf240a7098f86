/*
 * Keeps one view tree in step with the current card: a refresh rebuilds it through the root
 * function, which reads card_ at that moment, then redraws the panel if one is attached. An event
 * is offered to the card's key handling first and to the tree second, as a pointer event; the
 * answer tells whether either took it.
 */
#include "Kestrune/MinimapPreviewCard/MinimapPreviewCardHost.hpp"

#include "Kestrune/Views/PanelPointerEvent.hpp"

namespace kestrune {

MinimapPreviewCardHost::MinimapPreviewCardHost(const TextSystem& text, std::function<double()> now)
    : host_(text, std::move(now)) {
    host_.setRoot([this] { return card_.build(images_); });
}

void MinimapPreviewCardHost::attachPanel(ViewCommits& commits, Logger& logger, PanelId panel) {
    ViewHost* view = &host_;
    content_ = std::make_unique<PanelContentHost>(commits, logger, panel, [view](cairo_t* cr) { view->draw(cr); });
}

void MinimapPreviewCardHost::setCard(MinimapPreviewCardView card) {
    card_ = std::move(card);
    card_.state = state_;
    refresh();
}

void MinimapPreviewCardHost::refresh() {
    host_.rebuild();
    // Before attachPanel there is nothing to draw into, but the tree is built all the same.
    if (content_) {
        content_->frameChanged(true);
        content_->invalidate();
    }
}

Size MinimapPreviewCardHost::fittingSize() const {
    const Rect frame = host_.tree().frame;
    return {frame.width(), frame.height()};
}

bool MinimapPreviewCardHost::handle(const PanelEvent& event, double height) {
    if (card_.handleKey(event)) {
        refresh();
        return true;
    }
    if (const auto pointer = viewPointerEvent(event, height)) {
        host_.handle(*pointer);
        // A click may have begun or ended the rename; a move only changes what is hovered.
        if (pointer->kind != PanelPointerEvent::Kind::moved) host_.rebuild();
        if (content_) content_->invalidate();
        return true;
    }
    return false;
}

}  // namespace kestrune
