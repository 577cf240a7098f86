/*
 * Wraps one platform panel and the host that draws its content, keeping the size, frame, gray flag
 * and alpha last set. Size and colour changes lead to a redraw, while moves, alpha and ordering go
 * to the panel alone.
 */
#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/FloatingWindows/FloatDimView.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"

namespace kestrune {

FloatDimPanel::FloatDimPanel(ProcessContext& context, std::uint32_t collection) : panels_(context.host().panels()) {
    PanelOptions options;
    options.title = "Dim";
    options.nonActivating = true;
    options.ignoresMouse = true;
    options.opaque = false;
    options.hasShadow = false;
    options.alpha = alpha_;
    options.collection = collection;
    panel_ = panels_.create(options);
    const TextSystem& text = context.textSystem();
    // The closure reads size_ and systemGray_ at each draw, so a setter must store its value
    // before it notifies the host. It also holds this, which is why the object cannot be copied.
    content_ = std::make_unique<PanelContentHost>(context.viewCommits(), context.logger(), panel_,
                                                  [this, &text](cairo_t* cr) {
                                                      const ViewNode root = FloatDimView::build(size_, systemGray_);
                                                      ViewRenderer::draw(cr, ViewLayout::layout(root, size_.width, text),
                                                                         text);
                                                  });
}

// The content host was built on panel_, so it goes before that panel is closed.
FloatDimPanel::~FloatDimPanel() {
    content_.reset();
    panels_.close(panel_);
}

void FloatDimPanel::setFrame(const Rect& frame, bool display) {
    panels_.setFrame(panel_, frame, display);
    // The comparison must precede the assignment to size_. Moving an 800 by 600 panel passes
    // false; making it 801 wide passes true.
    const bool resized = !(frame.size == size_);
    size_ = frame.size;
    frame_ = frame;
    content_->frameChanged(resized);
}

void FloatDimPanel::setSystemGray(bool gray) {
    if (gray == systemGray_) return;
    systemGray_ = gray;
    content_->invalidate();
}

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
