/*
 * Creates a platform panel that starts out unable to become key and sorts its events: a
 * scroll-wheel event goes to scrollWheel and counts as handled even when no callback is set, while
 * the others get the answer of onEvent, or false without one.
 */
#include "Kestrune/Minimap/ScrollPanel.hpp"

namespace kestrune {

ScrollPanel::ScrollPanel(Panels& panels, const PanelOptions& options) : panels_(panels) {
    panel_ = panels_.create(options);
    panels_.setCanBecomeKey(panel_, false);
    std::weak_ptr<ScrollPanel*> weak = self_;
    panels_.setEventHandler(panel_, [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        return self && (*self)->dispatch(event);
    });
}

// Event locations count up from the bottom edge, so in a frame 300 high a y of 40 becomes 260.
bool ScrollPanel::dispatch(const PanelEvent& event) {
    if (event.kind != PanelEvent::Kind::scrollWheel) return onEvent && onEvent(event);
    // The content's points from its top-left corner.
    const Point at{event.location.x, frame().height() - event.location.y};
    scrollWheel({at, event.scrollingDeltaX, event.scrollingDeltaY, event.hasPreciseScrollingDeltas});
    return true;
}

ScrollPanel::~ScrollPanel() { panels_.close(panel_); }

void ScrollPanel::setAllowKey(bool allow) {
    if (allow == allowKey_) return;
    allowKey_ = allow;
    panels_.setCanBecomeKey(panel_, allow);
}

void ScrollPanel::scrollWheel(const PanelScrollEvent& event) {
    if (onScrollWheel) onScrollWheel(event);
}

}  // namespace kestrune
