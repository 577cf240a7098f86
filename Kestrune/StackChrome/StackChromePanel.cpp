/*
 * Wraps one platform panel for either piece of chrome and routes drawing and input between that
 * panel and its content view. make creates the window, builds the object around its id and ties
 * the view back to it; drawWith must follow before setNeedsDisplay or display has any effect. Each
 * draw asks contentBody for a fresh tree, lays it out at the current frame size and paints it.
 * Once closed_ is set, calls that touch the window return a neutral value or do nothing.
 */
#include "Kestrune/StackChrome/StackChromePanel.hpp"

#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"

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
    if (ScrollbarView* view = panel->scrollbarView()) {
        // Only a scrollbar view gets events and tracking; a card panel is created with
        // ignoresMouse set, so it needs neither.
        view->window = panel;
        // One view fills the panel: its events go straight to the scrollbar.
        panels.setEventHandler(id, [weak = std::weak_ptr<StackChromePanel>(panel)](const PanelEvent& event) {
            // The handler holds the panel weakly, so registering it does not keep the panel alive.
            // An event that arrives after the panel is gone counts as not taken.
            const auto shown = weak.lock();
            return shown && shown->handle(event);
        });
        panels.setTracking(id, scrollbarTracking);
    }
    if (CardView* view = panel->cardView()) view->edge.window = panel;
    return panel;
}

StackChromePanel::StackChromePanel(Panels& panels, Workspace& workspace, StackChromeKind kind, PanelId id,
                                   Content content)
    : panels_(panels), workspace_(workspace), kind_(kind), id_(id), window_(panels.windowNumber(id)),
      content_(std::move(content)) {}

Rect StackChromePanel::frame() {
    if (closed_) return Rect::zero();
    // The screen height is read on each call rather than stored, so a changed primary screen
    // cannot leave a stale flip. setFrame applies the same flip the other way.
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

// Defined here because the header only forward-declares PanelContentHost, and the unique_ptr
// member needs the complete type to delete it.
StackChromePanel::~StackChromePanel() = default;

void StackChromePanel::close() {
    if (closed_) return;
    // The drawing host goes before the window it draws into. closed_ is set last, and it turns a
    // second close into a no-op.
    drawing_.reset();
    panels_.close(id_);
    closed_ = true;
}

void StackChromePanel::setAlpha(double alpha) {
    if (closed_) return;
    panels_.setAlpha(id_, alpha);
    alpha_ = alpha;
}

double StackChromePanel::presentedAlpha() { return closed_ ? 0 : panels_.alpha(id_); }

void StackChromePanel::animateAlpha(double to, double seconds) {
    if (closed_) return;
    panels_.animateAlpha(id_, to, seconds, {});
    // alpha_ takes the target at once, while the window is still on its way there. Code that needs
    // the value on screen mid-animation must ask presentedAlpha.
    alpha_ = to;
}

bool StackChromePanel::darkAppearance() { return !closed_ && panels_.darkAppearance(id_); }

double StackChromePanel::backingScale() { return closed_ ? 1 : panels_.backingScale(id_); }

void StackChromePanel::drawWith(ViewCommits& commits, Logger& logger, const TextSystem& text) {
    if (closed_) return;
    text_ = &text;
    // The callback captures this, and the host that holds it is owned by drawing_. Tree and bounds
    // are worked out when the callback runs, so a resize or appearance change since the last draw
    // is picked up.
    drawing_ = std::make_unique<PanelContentHost>(commits, logger, id_, [this](cairo_t* cr) {
        const std::optional<ViewNode> root = contentBody();
        if (!root || !text_) return;
        const Rect bounds{Point{}, frame().size};
        ViewRenderer::draw(cr, ViewLayout::place(*root, bounds, *text_), *text_);
    });
}

void StackChromePanel::setNeedsDisplay() {
    if (drawing_) drawing_->invalidate();
}

void StackChromePanel::display() {
    if (!drawing_) return;
    // Invalidating first marks the content as needing a draw, so the commit that follows has
    // something to do even when nothing else changed.
    drawing_->invalidate();
    drawing_->commit();
}

std::optional<ViewNode> StackChromePanel::contentBody() {
    if (closed_) return std::nullopt;
    const Size size = frame().size;
    const bool dark = darkAppearance();
    if (CardView* card = cardView()) return card->body(size, dark, backingScale());
    if (ScrollbarView* bar = scrollbarView()) return bar->body(dark, bar->uptime());
    return std::nullopt;
}

bool StackChromePanel::handle(const PanelEvent& event) {
    ScrollbarView* view = scrollbarView();
    if (closed_ || !view) return false;
    // event.location is passed on as it is; only the global point is flipped. With a primary
    // screen 1000 high, a screenLocation.y of 300 becomes 700. Without a window-server event,
    // global stays empty.
    const auto mouse = [&] {
        ScrollbarView::MouseEvent mouse{event.location, std::nullopt};
        // The global place comes from the window-server event, top-left.
        if (event.hasCGEvent)
            mouse.global = Point{event.screenLocation.x, primaryScreenHeight(workspace_) - event.screenLocation.y};
        return mouse;
    };
    switch (event.kind) {
        case PanelEvent::Kind::leftDown: view->mouseDown(mouse()); return true;
        case PanelEvent::Kind::leftDragged: view->mouseDragged(mouse()); return true;
        case PanelEvent::Kind::leftUp: view->mouseUp(mouse()); return true;
        case PanelEvent::Kind::scrollWheel:
            // Unlike the press and drag cases, the wheel's position is turned over within the
            // panel: in a panel 400 high, a location.y of 100 is passed as 300.
            view->scrollWheel({{event.location.x, frame().height() - event.location.y},
                               event.scrollingDeltaX,
                               event.scrollingDeltaY,
                               event.hasPreciseScrollingDeltas});
            return true;
        case PanelEvent::Kind::entered: view->mouseEntered(); return true;
        case PanelEvent::Kind::exited: view->mouseExited(); return true;
        default: return false;
    }
}

CardView* StackChromePanel::cardView() const {
    // get_if yields null when the variant holds the other kind of view, so callers can use this as
    // a test for the kind of content.
    const auto* view = std::get_if<std::shared_ptr<CardView>>(&content_);
    return view ? view->get() : nullptr;
}

ScrollbarView* StackChromePanel::scrollbarView() const {
    const auto* view = std::get_if<std::shared_ptr<ScrollbarView>>(&content_);
    return view ? view->get() : nullptr;
}

}  // namespace kestrune
