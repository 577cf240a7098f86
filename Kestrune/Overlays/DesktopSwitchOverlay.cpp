/*
 * Builds and drives a card that names a display's Desktop: it fades in, holds and fades out by
 * itself. show() stores a view value, the panel's content is built from that stored value through
 * a callback, and the fitted size of the resulting tree then sets the panel's frame. A generation
 * counter ties each delayed step to the show or hide that started it. Those steps hold weak
 * references, so the controller must already be owned by a shared_ptr, or the card would never
 * fade.
 */
#include "Kestrune/Overlays/DesktopSwitchOverlay.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

// A NaN or infinite width gives 0, not the 560 cap. A width of 1440 gives 560, 600 gives 520, and
// 50 gives 0 instead of -30.
double DesktopSwitchOverlayView::maxWidthFor(double visibleWidth) {
    if (!std::isfinite(visibleWidth)) return 0;
    return std::max(0.0, std::min(visibleWidth - 80, 560.0));
}

ViewNode DesktopSwitchOverlayView::build() const {
    const bool glass = osMajor >= 26;
    // The 48 is the card's 24 points of padding on both sides, set below; the two must change
    // together. A 560-point card leaves 512 for text.
    const double textWidth = std::max(0.0, maxWidth - 48);
    ViewNode title;
    title.kind = ViewNode::Kind::text;
    title.id = "desktop-switch.title";
    TextRun big{name ? *name : std::to_string(number), 30, FontWeight::semibold, 0};
    big.design = TextDesign::rounded;
    title.text = ViewText{{big}, textWidth};
    title.foreground = UX::resolvedColor(UX::textStyle(UX::TextLevel::primary, osMajor));

    ViewNode lines;
    lines.kind = ViewNode::Kind::vstack;
    lines.spacing = 3;
    lines.children.push_back(std::move(title));
    // Without a name the title is already the number, so a second line would only repeat it.
    if (name) {
        ViewNode subtitle;
        subtitle.kind = ViewNode::Kind::text;
        subtitle.id = "desktop-switch.subtitle";
        TextRun small{"Desktop " + std::to_string(number), 13, FontWeight::medium, 0};
        small.design = TextDesign::rounded;
        subtitle.text = ViewText{{small}, textWidth};
        subtitle.foreground = UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor));
        lines.children.push_back(std::move(subtitle));
    }

    ViewNode card;
    card.kind = ViewNode::Kind::zstack;
    card.id = "desktop-switch";
    card.padding = {16, 24, 16, 24};
    card.maxWidth = maxWidth;
    card.fixedVerticalSize = true;
    card.children.push_back(std::move(lines));
    // Glass brings its own look, so its fill stays clear; older systems take both fill and
    // material from the shared panel background, which depends on reduceTransparency.
    if (glass) {
        ViewShape face{ShapeKind::roundedRect, 18, ViewColor{0, 0, 0, 0}, std::nullopt, 0, {}};
        face.material = ViewMaterial::glass;
        card.backgrounds.push_back(face);
    } else {
        const auto layers = UX::PanelBackground{reduceTransparency}.layers();
        ViewShape face{ShapeKind::roundedRect, 18, layers.fill, std::nullopt, 0, {}};
        face.material = layers.material;
        card.backgrounds.push_back(face);
    }
    card.overlays.push_back(ViewShape{ShapeKind::roundedRect, 18, std::nullopt,
                                      glass ? withOpacity(UX::white, 0.16) : UX::white24, 0.75, {}});
    // Number 3 named "Work" reads as "Work, Desktop 3"; without a name it reads "Desktop 3",
    // although the card itself shows only "3".
    card.accessibility.label = name ? *name + ", Desktop " + std::to_string(number) : "Desktop " + std::to_string(number);
    card.allowsHitTesting = false;
    return card;
}

DesktopSwitchOverlayController::DesktopSwitchOverlayController(ProcessContext& context) : context_(context) {}

DesktopSwitchOverlayController::~DesktopSwitchOverlayController() { fade_.cancel(); }

void DesktopSwitchOverlayController::show(std::int64_t number, const std::optional<std::string>& name,
                                          const Screen& screen) {
    Panels& panels = context_.host().panels();
    const Rect visible = screen.visibleFrame;
    DesktopSwitchOverlayView view{number, name, DesktopSwitchOverlayView::maxWidthFor(visible.width()),
                                  context_.host().processInfo().osVersion().major,
                                  context_.host().workspace().appearance().reduceTransparency};
    // Stored before the content is made or rebuilt, because the content's callback reads view_ and
    // not the local value.
    view_ = view;
    if (!panel_) {
        panel_ = std::make_unique<HUDPanel>(panels, Rect{0, 0, 0, 0});
        // The callback holds a plain pointer to this controller, which owns the content. content_
        // is declared after panel_, so it is destroyed first, while the panel it refers to still
        // exists.
        content_ = std::make_unique<HUDPanelContent>(context_, *panel_, [this] {
            return view_ ? view_->build() : ViewNode{};
        });
    } else {
        content_->rebuild();
    }
    panels.set(panel_->id(), PanelAttribute::ignoresMouse(true));
    // Read only after the content was made or rebuilt, or the panel would get the size of the
    // previous card.
    const Rect fitted = content_->view().tree().frame;
    const double width = std::min(fitted.width(), view.maxWidth);
    const double height = fitted.height();
    panels.setFrame(panel_->id(), Rect{visible.midX() - width / 2, visible.midY() - height / 2, width, height}, true);
    // Raised before anything is animated, so a fade-out still running from an earlier show or hide
    // cannot order this card out when it completes.
    const std::uint64_t generation = ++generation_;
    if (!panels.isVisible(panel_->id())) panels.setAlpha(panel_->id(), 0);
    panels.orderFrontRegardless(panel_->id());
    panels.animateAlpha(panel_->id(), 1, fadeInSeconds, {});
    std::weak_ptr<DesktopSwitchOverlayController> weak = weak_from_this();
    // With shows at 0 s and 0.5 s, the first step, if it still runs at 1.02 s, finds generation 2
    // instead of its own 1 and does nothing; the second fades the card at 1.52 s.
    fade_ = context_.host().mainQueue().after(fadeInSeconds + holdSeconds, [weak, generation] {
        if (auto self = weak.lock(); self && self->panel_ && self->generation_ == generation) self->fadeOut(generation);
    });
}

void DesktopSwitchOverlayController::hide() {
    if (!panel_) return;
    // The raise also makes the timed fade of the last show stale, so it cannot start a second
    // fade-out.
    fadeOut(++generation_);
}

// Needs an existing panel, which both callers check. The completion compares generations again,
// because a show during the 0.45 s fade reuses this same panel.
void DesktopSwitchOverlayController::fadeOut(std::uint64_t generation) {
    std::weak_ptr<DesktopSwitchOverlayController> weak = weak_from_this();
    context_.host().panels().animateAlpha(panel_->id(), 0, fadeOutSeconds, [weak, generation] {
        auto self = weak.lock();
        if (self && self->panel_ && self->generation_ == generation) self->context_.host().panels().orderOut(self->panel_->id());
    });
}

}  // namespace kestrune
