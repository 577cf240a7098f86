/*
 * Runs the button of one status item: it works out the button's size, draws it and routes its
 * pointer events. Setters skip unchanged values, then pass the new one to the platform or redraw,
 * and `noteFrameMaybeChanged` spreads a change of size. A visible strip takes over both the
 * drawing and the pointer events; without one, a click opens the menu or sends the action.
 * Callbacks handed to the platform hold a weak reference to `self_`, which the destructor drops
 * first, so late calls find no button.
 */
#include "Kestrune/MenuBar/StatusBarButton.hpp"

#include "Kestrune/MenuBarStripView/MenuBarStripView.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>

namespace kestrune {

namespace {

/// Room on each side of the button's image.
constexpr double buttonImageInset = 4;

/// An image's size scaled to fit `box` (NSImageScaleProportionallyUpOrDown), centred.
Rect proportionalRect(Size image, const Rect& box) {
    // An empty image has no ratio to keep and would divide by zero, so it gets the whole box.
    if (image.width <= 0 || image.height <= 0) return box;
    // The smaller ratio makes both sides fit: a 20 x 10 image in a 16 x 16 box scales by 0.8 to 16
    // x 8, with 4 free above and below.
    const double scale = std::min(box.size.width / image.width, box.size.height / image.height);
    const Size shown{image.width * scale, image.height * scale};
    return Rect{box.midX() - shown.width / 2, box.midY() - shown.height / 2, shown.width, shown.height};
}

}  // namespace

StatusBarButton::StatusBarButton(Host& host, ViewCommits& commits, Logger& logger, const TextSystem& text,
                                 StatusItemId item)
    : platform_(host), text_(text), item_(item), presenter_(host), self_(std::make_shared<StatusBarButton*>(this)) {
    // Read before anything calls `bounds()`, whose height it is.
    thickness_ = platform_.panels().statusBarThickness();
    std::weak_ptr<StatusBarButton*> weak = self_;
    PanelContentHost::StatusItemTarget target{item_, [weak]() -> std::optional<double> {
                                                  if (auto self = weak.lock()) return (*self)->bounds().size.width;
                                                  return std::nullopt;
                                              }};
    // The weak reference only tells whether the button still exists; the drawing itself goes
    // through `this`.
    content_ = std::make_unique<PanelContentHost>(commits, logger, std::move(target), [weak, this](cairo_t* cr) {
        if (!weak.lock()) return;
        CairoGraphicsContext context(cr, bounds().size.height, text_);
        draw(context);
    });
    // The size that the first `noteFrameMaybeChanged` compares with.
    lastSize_ = bounds().size;
    // A change of screens can change the bar's thickness, so it is read again and the size
    // compared.
    screens_ = platform_.workspace().observe(didChangeScreenParametersNotification,
                                             [weak](const WorkspaceNotification&) {
                                                 auto self = weak.lock();
                                                 if (!self) return;
                                                 (*self)->thickness_ = (*self)->platform_.panels().statusBarThickness();
                                                 (*self)->noteFrameMaybeChanged();
                                             });
    platform_.panels().setStatusItemEventHandler(item_, [weak](const PanelEvent& event) {
        // An event for a button gone is dropped.
        if (auto self = weak.lock()) (*self)->handle(event);
        return true;
    });
    content_->invalidate();
}

StatusBarButton::~StatusBarButton() {
    // Must come first: from here each weak reference fails to lock, so callbacks still held
    // elsewhere do nothing.
    self_.reset();
    platform_.panels().setStatusItemEventHandler(item_, nullptr);
}

// With no length, the width follows the image or the strip, so the frame is checked again after
// each change.
void StatusBarButton::setLength(std::optional<double> length) {
    if (length == length_) return;
    length_ = length;
    platform_.panels().setStatusItemLength(item_, length_);
    noteFrameMaybeChanged();
}

// Images are compared by pointer: a new object redraws even if it looks the same. The counter also
// counts assignments that change nothing.
void StatusBarButton::setImage(std::shared_ptr<const DrawnImage> image) {
    ++imageAssignments_;
    if (image == image_) return;
    image_ = std::move(image);
    noteFrameMaybeChanged();
    // Needed besides the frame check, which does nothing when the new image has the old one's
    // size.
    setNeedsDisplay();
}

void StatusBarButton::setToolTip(std::optional<std::string> toolTip) {
    if (toolTip == toolTip_) return;
    toolTip_ = std::move(toolTip);
    platform_.panels().setStatusItemToolTip(item_, toolTip_);
}

void StatusBarButton::setAccessibilityLabel(std::optional<std::string> label) {
    if (label == accessibility_.label) return;
    accessibility_.label = std::move(label);
    publishAccessibility();
}

void StatusBarButton::setAccessibilityValue(std::optional<std::string> value) {
    if (value == accessibility_.value) return;
    accessibility_.value = std::move(value);
    publishAccessibility();
}

// Sends the whole record each time. The strip's children go into a copy, so `accessibility_` never
// holds stale ones after the strip hides.
void StatusBarButton::publishAccessibility() {
    StatusItemAccessibility shown = accessibility_;
    if (strip_ && !strip_->hidden) shown.children = strip_->accessibilityChildren();
    platform_.panels().setStatusItemAccessibility(item_, shown);
}

// A fixed length wins, then the image with 4 on each side (18 wide gives 26), then a visible
// strip's width; with none of them the width is 0.
Rect StatusBarButton::bounds() const {
    double width = 0;
    if (length_) width = *length_;
    else if (image_) width = image_->size.width + 2 * buttonImageInset;
    else if (strip_ && !strip_->hidden) width = strip_->frame.size.width;
    return Rect{0, 0, width, thickness_};
}

std::optional<Rect> StatusBarButton::windowFrame() const { return platform_.panels().statusItemFrame(item_); }

// Adding the same view twice keeps one entry. The pointer isn't owned and is read at each draw, so
// the view must outlive its use here.
void StatusBarButton::addImageView(StatusImageView* view) {
    if (std::find(imageViews_.begin(), imageViews_.end(), view) == imageViews_.end()) imageViews_.push_back(view);
    setNeedsDisplay();
}

// The content host hears of a new size at once, but `onFrameChange` is queued, so it runs after
// the caller's own changes are done. The button may be gone by then, hence the weak reference.
void StatusBarButton::noteFrameMaybeChanged() {
    const Size size = bounds().size;
    if (size == lastSize_) return;
    lastSize_ = size;
    content_->frameChanged(true);
    std::weak_ptr<StatusBarButton*> weak = self_;
    platform_.mainQueue().async([weak] {
        if (auto self = weak.lock())
            if ((*self)->onFrameChange) (*self)->onFrameChange();
    });
}

void StatusBarButton::setNeedsDisplay() { content_->invalidate(); }

// Hover events matter only to a visible strip; without one they are ignored.
void StatusBarButton::handle(const PanelEvent& event) {
    const bool strip = strip_ && !strip_->hidden;
    switch (event.kind) {
        case PanelEvent::Kind::leftDown:
            if (strip) strip_->mouseDown(event);
            else mouseDown(event);
            break;
        case PanelEvent::Kind::rightDown:
            if (strip) strip_->rightMouseDown(event);
            else rightMouseDown(event);
            break;
        case PanelEvent::Kind::entered:
            if (strip) strip_->mouseEntered(event);
            break;
        case PanelEvent::Kind::moved:
            if (strip) strip_->mouseMoved(event);
            break;
        case PanelEvent::Kind::exited:
            if (strip) strip_->mouseExited(event);
            break;
        default: break;
    }
}

// A menu takes precedence: `action` is sent only while none is set.
void StatusBarButton::openMenuOrSend(const std::optional<PanelEvent>& event) {
    if (menu_) {
        presenter_.open(menu_, item_);
        return;
    }
    if (action) action(event);
}

void StatusBarButton::mouseDown(const PanelEvent& event) { openMenuOrSend(event); }

void StatusBarButton::rightMouseDown(const PanelEvent& event) { openMenuOrSend(event); }

// Takes the same path as a real click, but the action receives no event.
void StatusBarButton::performClick() { openMenuOrSend(std::nullopt); }

void StatusBarButton::draw(GraphicsContext& context) const {
    const Rect box = bounds();
    if (strip_ && !strip_->hidden) {
        context.save();
        // Moves the origin to the strip's corner. When flipped, the frame counts from the top: in
        // a height of 24, a strip at y 2 and 18 high lands at 24 - 20 = 4.
        context.translate(strip_->frame.origin.x, flipped_ ? box.size.height - strip_->frame.maxY() : strip_->frame.minY());
        // The layer applies the alpha to the strip as a whole, so its overlapping parts don't show
        // through each other.
        context.beginLayer(strip_->alphaValue);
        strip_->draw(context);
        context.endLayer();
        context.restore();
    } else if (image_) {
        // Centred at its own size, never scaled to the button.
        const Rect rect{box.midX() - image_->size.width / 2, box.midY() - image_->size.height / 2, image_->size.width,
                        image_->size.height};
        context.drawImage(*image_, rect, 1, menuBarColour::label);
    }
    // Image views come last, over the strip or image, in the order they were added.
    for (const StatusImageView* view : imageViews_) {
        if (!view->image) continue;
        Rect frame = view->frame;
        // A flipped button's subview frames run down from its top.
        if (flipped_) frame.origin.y = box.size.height - frame.maxY();
        // Without proportional scaling the image is drawn to the full frame, whatever its own
        // ratio.
        const Rect rect = view->scalesProportionally ? proportionalRect(view->image->size, frame) : frame;
        context.drawImage(*view->image, rect, 1, view->tint);
    }
}

}  // namespace kestrune
