#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"

namespace kestrune {

FloatDimPanel::FloatDimPanel(Panels& panels, std::uint32_t collection) : panels_(panels) {
    PanelOptions options;
    options.title = "Dim";
    options.nonActivating = true;
    options.ignoresMouse = true;
    options.opaque = false;
    options.hasShadow = false;
    options.alpha = alpha_;
    options.collection = collection;
    panel_ = panels_.create(options);
}

FloatDimPanel::~FloatDimPanel() { panels_.close(panel_); }

void FloatDimPanel::setFrame(const Rect& frame, bool display) { panels_.setFrame(panel_, frame, display); }

void FloatDimPanel::setAlphaValue(double alpha) {
    alpha_ = alpha;
    panels_.setAlpha(panel_, alpha);
}

void FloatDimPanel::orderWindow(PanelOrder place, WindowNumber relativeTo) {
    panels_.order(panel_, place, relativeTo);
}

void FloatDimPanel::orderOut() { panels_.orderOut(panel_); }

WindowNumber FloatDimPanel::windowNumber() { return panels_.windowNumber(panel_); }

}  // namespace kestrune
