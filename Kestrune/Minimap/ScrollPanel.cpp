#include "Kestrune/Minimap/ScrollPanel.hpp"

namespace kestrune {

ScrollPanel::ScrollPanel(Panels& panels, const PanelOptions& options) : panels_(panels) {
    panel_ = panels_.create(options);
    panels_.setCanBecomeKey(panel_, false);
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
