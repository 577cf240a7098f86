#include "Kestrune/StackChrome/StackChromePanel.hpp"

#include "Kestrune/Shell/PrimaryScreenHeight.hpp"

namespace kestrune {

std::string_view label(StackChromeKind kind) { return kind == StackChromeKind::backdrop ? "backdrop" : "scrollbar"; }

double restingAlpha(StackChromeKind kind) {
    return kind == StackChromeKind::backdrop ? 1.0 : ScrollbarView::restingAlpha;
}

PanelOptions StackChromePanel::configuration(StackChromeKind kind, bool transient) {
    PanelOptions options;
    options.frame = Rect::zero();
    options.level = kind == StackChromeKind::backdrop ? cardLevel : scrollbarLevel;
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = false;
    options.floating = false;
    options.hidesOnDeactivate = false;
    options.collection = ignoresCycleBehavior | (transient ? transientBehavior : 0u);
    options.ignoresMouse = kind == StackChromeKind::backdrop;
    return options;
}

std::shared_ptr<StackChromePanel> StackChromePanel::make(Panels& panels, Workspace& workspace, StackChromeKind kind,
                                                         Content content, bool transient) {
    const PanelId id = panels.create(configuration(kind, transient));
    auto panel = std::make_shared<StackChromePanel>(panels, workspace, kind, id, std::move(content));
    if (ScrollbarView* view = panel->scrollbarView()) view->window = panel;
    return panel;
}

StackChromePanel::StackChromePanel(Panels& panels, Workspace& workspace, StackChromeKind kind, PanelId id,
                                   Content content)
    : panels_(panels), workspace_(workspace), kind_(kind), id_(id), window_(panels.windowNumber(id)),
      content_(std::move(content)) {}

Rect StackChromePanel::frame() {
    if (closed_) return Rect::zero();
    return flipped(panels_.frame(id_), primaryScreenHeight(workspace_));
}

void StackChromePanel::setFrame(const Rect& frame, bool display) {
    if (closed_) return;
    panels_.setFrame(id_, flipped(frame, primaryScreenHeight(workspace_)), display);
}

bool StackChromePanel::isVisible() { return !closed_ && panels_.isVisible(id_); }

void StackChromePanel::orderFrontRegardless() {
    if (!closed_) panels_.orderFrontRegardless(id_);
}

void StackChromePanel::orderOut() {
    if (!closed_) panels_.orderOut(id_);
}

void StackChromePanel::close() {
    if (closed_) return;
    panels_.close(id_);
    closed_ = true;
}

void StackChromePanel::setAlpha(double alpha) {
    if (closed_) return;
    panels_.setAlpha(id_, alpha);
    alpha_ = alpha;
}

CardView* StackChromePanel::cardView() const {
    const auto* view = std::get_if<std::shared_ptr<CardView>>(&content_);
    return view ? view->get() : nullptr;
}

ScrollbarView* StackChromePanel::scrollbarView() const {
    const auto* view = std::get_if<std::shared_ptr<ScrollbarView>>(&content_);
    return view ? view->get() : nullptr;
}

}  // namespace kestrune
