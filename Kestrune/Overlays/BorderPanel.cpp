/*
 * Wraps one platform window, known by its id, and keeps the ring view, the content host and the
 * remembered frame in step with it. A change of the ring only invalidates the content; when that
 * is drawn, the ring comes first and drawOver lands on top. Closing is final: afterwards queries
 * answer zero or false and commands do nothing.
 */
#include "Kestrune/Overlays/BorderPanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"

namespace kestrune {

namespace {

PanelOptions borderPanelOptions() {
    PanelOptions options;
    options.title = "Border";
    options.frame = Rect::zero();
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = false;
    options.ignoresMouse = true;
    options.level = BorderPanel::floatingLevel;
    options.collection = BorderPanel::collection;
    return options;
}

}  // namespace

BorderPanel::BorderPanel(ProcessContext& context)
    : ring_(std::make_unique<BorderView>()),
      panels_(context.host().panels()),
      id_(panels_.create(borderPanelOptions())) {
    panels_.setCanBecomeKey(id_, false);
    panels_.set(id_, PanelAttribute::shadow(false));
    panels_.set(id_, PanelAttribute::animationBehavior(animationBehavior));
    panels_.set(id_, PanelAttribute::ignoresMouse(true));
    panels_.set(id_, PanelAttribute::level(floatingLevel));
    panels_.set(id_, PanelAttribute::collection(collection));
    content_ = std::make_unique<PanelContentHost>(context.viewCommits(), context.logger(), id_,
                                                  [this](cairo_t* cr) {
                                                      ring_->draw(cr);
                                                      if (drawOver) drawOver(cr);
                                                  });
    // The ring outlives the content host, which close() drops, so a render after closing finds no
    // host and stops here.
    ring_->onChange = [this] {
        if (content_) content_->invalidate();
    };
    if (const WindowNumber number = panels_.windowNumber(id_); number > 0)
        context.skyLight().excludeFromScreenshotPicker(number);
}

BorderPanel::~BorderPanel() { close(); }

WindowNumber BorderPanel::windowNumber() { return closed_ ? 0 : panels_.windowNumber(id_); }

bool BorderPanel::isVisible() { return !closed_ && panels_.isVisible(id_); }

Rect BorderPanel::frame() { return closed_ ? Rect::zero() : panels_.frame(id_); }

Rect BorderPanel::placedFrame() {
    if (closed_) return Rect::zero();
    // Asked of the window server once, then remembered until setFrame replaces it or
    // forgetPlacement clears it.
    if (!placed_) placed_ = panels_.frame(id_);
    return *placed_;
}

void BorderPanel::setFrame(const Rect& bottomLeft) {
    if (closed_) return;
    // The ring's bounds follow every frame set here, so they are the size now shown.
    const Size before = ring_->bounds();
    panels_.setFrame(id_, bottomLeft, false);
    placed_ = bottomLeft;
    // Changes the bounds alone; the shape keeps its old frame and path until the next render.
    ring_->setBounds(bottomLeft.size);
    // True only for a new size: moving a 300 by 200 ring from x 40 to x 90 passes false, growing
    // it to 320 by 200 passes true.
    content_->frameChanged(!(before == bottomLeft.size));
}

void BorderPanel::setLevel(std::int32_t level) {
    if (!closed_) panels_.set(id_, PanelAttribute::level(level));
}

void BorderPanel::setAlphaValue(double alpha) {
    if (!closed_) panels_.setAlpha(id_, alpha);
}

void BorderPanel::orderFrontRegardless() {
    if (!closed_) panels_.orderFrontRegardless(id_);
}

void BorderPanel::orderOut() {
    if (!closed_) panels_.orderOut(id_);
}

void BorderPanel::orderAbove(WindowNumber window) {
    if (!closed_) panels_.order(id_, PanelOrder::above, window);
}

void BorderPanel::redraw() {
    if (content_) content_->invalidate();
}

void BorderPanel::displayNow() {
    if (content_) content_->commit();
}

void BorderPanel::close() {
    if (closed_) return;
    // Set first, so the calls guarded by it already do nothing during teardown; the content host
    // then goes before the window it draws into.
    closed_ = true;
    content_.reset();
    panels_.close(id_);
}

}  // namespace kestrune
