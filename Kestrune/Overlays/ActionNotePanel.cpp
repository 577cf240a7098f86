/*
 * Shows a short message in one reused panel and takes it away again by timer, by tap or on a
 * change of the active Space. `show` stores the texts before the view is built, because `build`
 * reads them from the members, then places the panel, finds out whether the pointer is already on
 * it and lets `scheduleDismiss` decide about the timer. Hover reports come back through
 * `setHovered` and end in the same decision. Callbacks that can outlive the object hold it weakly,
 * so it has to be owned by a shared_ptr.
 */
#include "Kestrune/Overlays/ActionNotePanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/HoverReporter.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

namespace kestrune {

namespace {

constexpr double noteButtonSide = 20;
constexpr double notePadding = 14;
constexpr double noteSpacing = 12;

}  // namespace

ActionNotePanel::ActionNotePanel(ProcessContext& context) : context_(context) {}

// A pending timer would find its weak pointer expired; cancelling also takes the work off the main
// queue.
ActionNotePanel::~ActionNotePanel() {
    if (dismissTimer_) dismissTimer_->cancel();
}

// Separate from the constructor because `weak_from_this` gives an empty pointer until a shared_ptr
// owns the object.
void ActionNotePanel::observe() {
    std::weak_ptr<ActionNotePanel> weak = weak_from_this();
    spaceObserver_ = context_.host().workspace().observe(activeSpaceDidChangeNotification, [weak](const auto&) {
        if (auto self = weak.lock()) self->hide();
    });
}

ViewNode ActionNotePanel::build() {
    std::weak_ptr<ActionNotePanel> weak = weak_from_this();
    return content(
        message_, dismissLabel_,
        [weak](bool inside) {
            if (auto self = weak.lock()) self->setHovered(inside);
        },
        [weak] {
            if (auto self = weak.lock()) self->hide();
        });
}

ViewNode ActionNotePanel::content(const std::string& noteText, const std::string& noteLabel,
                                  std::function<void(bool)> hovered, std::function<void()> closeNote) {
    HoverReporter reporter;
    reporter.onHover = std::move(hovered);
    reporter.horizontal = true;

    ViewNode text;
    text.kind = ViewNode::Kind::text;
    text.id = "action-note.message";
    // The width left for the text is 480 - 2 × 14 - 12 - 20 = 420.
    ViewText message{{TextRun{noteText, 13, FontWeight::medium, 0}},
                     width - 2 * notePadding - noteSpacing - noteButtonSide};
    message.wraps = true;
    // The message fills what the row leaves beside the close button.
    text.fixedWidth = *message.maxWidth;
    text.text = message;
    text.foreground = UX::textPrimary;
    text.accessibility.label = noteText;

    ViewNode close;
    close.kind = ViewNode::Kind::symbol;
    close.id = "action-note.close";
    close.symbol = "xmark";
    close.symbolSize = 13;
    close.minWidth = noteButtonSide;
    close.minHeight = noteButtonSide;
    close.foreground = UX::textSecondary;
    close.accessibility.label = noteLabel;
    close.accessibility.traits = {AccessibilityTrait::button};
    close.onTap = std::move(closeNote);

    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.spacing = noteSpacing;
    row.fillsWidth = true;
    row.children.push_back(std::move(text));
    row.children.push_back(std::move(close));

    ViewNode card;
    card.kind = ViewNode::Kind::zstack;
    card.id = "action-note.card";
    card.fixedWidth = width;
    card.fixedHeight = height;
    card.padding = {notePadding, notePadding, notePadding, notePadding};
    ViewShape face{ShapeKind::roundedRect, 12, std::nullopt, std::nullopt, 0, {}};
    face.material = ViewMaterial::regular;
    card.backgrounds.push_back(face);
    card.children.push_back(std::move(row));

    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "action-note";
    root.fixedWidth = width;
    root.fixedHeight = height;
    // First in the stack, so it lies behind the card and spans the full 480 × 76, padding
    // included.
    root.children.push_back(reporter.build("action-note.hover", {width, height}));
    root.children.push_back(std::move(card));
    return root;
}

std::optional<Screen> ActionNotePanel::screenFor(const DisplayInfo& display) {
    Workspace& workspace = context_.host().workspace();
    // The test that `number` is set matters: two empty optionals compare equal, and a screen
    // without a number would otherwise match a display without one.
    for (const Screen& screen : workspace.screens())
        if (screen.number && screen.number == display.screen.number) return screen;
    return workspace.mainScreen();
}

void ActionNotePanel::show(const std::string& message, const std::string& dismissLabel, const DisplayInfo& display) {
    Panels& panels = context_.host().panels();
    message_ = message;
    dismissLabel_ = dismissLabel;
    if (!panel_) {
        panel_ = std::make_unique<HUDPanel>(panels, Rect{0, 0, width, height});
        // The content refers to the panel and is declared after it, so it is destroyed first. Its
        // builder may hold a bare `this`, since the object owns the content.
        content_ = std::make_unique<HUDPanelContent>(context_, *panel_, [this] { return build(); }, width);
    } else {
        content_->rebuild();
    }
    panels.set(panel_->id(), PanelAttribute::collection(collection));
    panels.set(panel_->id(), PanelAttribute::level(level));
    panels.set(panel_->id(), PanelAttribute::acceptsMouseMoved(true));
    // With no screen at all the panel keeps its frame and is still shown.
    if (const auto screen = screenFor(display)) panel_->placeTopCenter(*screen, topInset);
    panels.orderFrontRegardless(panel_->id());
    // Read after placement, since the hover test needs the final frame. A pointer that already
    // rests here may not move, so the state is worked out here and not left to a hover report.
    const Rect frame = panels.frame(panel_->id());
    const Point pointer = context_.host().graphics().mouseLocationBottomLeft();
    hovered_ = frame.contains(pointer);
    // Turns the pointer from bottom-left screen coordinates into top-left ones of the view. For a
    // frame at (100, 500) of height 76, a pointer at (150, 560) becomes (50, 16).
    content_->view().setPointer(hovered_ ? std::optional<Point>(Point{pointer.x - frame.origin.x, frame.maxY() - pointer.y})
                                         : std::nullopt);
    scheduleDismiss();
}

// Harmless when nothing is shown, and when called by the timer itself: the fired item is dropped,
// so `dismissPending` turns false.
void ActionNotePanel::hide() {
    if (dismissTimer_) {
        dismissTimer_->cancel();
        dismissTimer_.reset();
    }
    if (panel_ && context_.host().panels().isVisible(panel_->id())) context_.host().panels().orderOut(panel_->id());
}

// The old timer goes first in either case, so at most one is pending and a hovered note has none.
void ActionNotePanel::scheduleDismiss() {
    if (dismissTimer_) {
        dismissTimer_->cancel();
        dismissTimer_.reset();
    }
    if (hovered_) return;
    std::weak_ptr<ActionNotePanel> weak = weak_from_this();
    dismissTimer_ = context_.host().mainQueue().after(dismissSeconds, [weak] {
        if (auto self = weak.lock()) self->hide();
    });
}

// Leaving the note starts a full 6 s again, not the rest of the earlier wait.
void ActionNotePanel::setHovered(bool hovered) {
    hovered_ = hovered;
    scheduleDismiss();
}

}  // namespace kestrune
