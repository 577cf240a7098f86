/*
 * Builds the switcher as a centred card over a dimmed backdrop. cardContent() works out one frame
 * through cardFrame() and cardRegion(), then hands its size to the panel, the resize handles and
 * the size corner, so those parts all lay themselves out in the card's own coordinates. The panel
 * stacks header, rule, board or empty state, rule and status bar. What is drawn follows the model,
 * read afresh on each build; the board's width is stored in the view just before the board is
 * built.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {
namespace {

// Clear space wanted on each side between the region and the card; cardMinimumWidth takes
// precedence over it when the region is narrow.
constexpr double cardPadding = 40;
constexpr double cardMinimumWidth = 560;
constexpr double sizeCornerInset = 10;
constexpr double sizeToggleSide = 22;
constexpr double sizeMenuWidth = 172;
/// Its title line and four preset rows 3 apart, between the vertical padding of 7.
constexpr double sizeMenuHeight = 7 + 13 + 4 * (3 + 22) + 7;

ViewNode cardRule() {
    ViewNode rule;
    rule.kind = ViewNode::Kind::box;
    rule.fillsWidth = true;
    rule.minHeight = 1;
    rule.fixedHeight = 1;
    ViewShape fill;
    fill.kind = ShapeKind::roundedRect;
    fill.fill = UX::white14;
    rule.backgrounds = {fill};
    return rule;
}

// Turns NaN and infinity into 0. It has to run before std::max in the callers: std::max(NaN, x)
// returns the NaN, because every comparison with NaN is false.
double cardFinite(double value) { return std::isfinite(value) ? value : 0; }

}  // namespace

// The part of the screen inside the safe insets, never smaller than cardFloor. When the insets
// take up more than the size offers, the floor wins and the region may reach past the given size.
Rect SwitcherView::cardRegion(Size size) const {
    const SwitcherCardSizing::Insets& in = model.safeInsets;
    const Size floor = SwitcherModel::cardFloor;
    return Rect{cardFinite(in.leading), cardFinite(in.top),
                std::max(cardFinite(size.width - in.leading - in.trailing), floor.width),
                std::max(cardFinite(size.height - in.top - in.bottom), floor.height)};
}

// Centres the card in the region. In a region 1200 wide the inner width is 1120, so a maximum of
// 900 gives a card 900 wide, while a maximum of 400 is raised to 560 and starts (1200 - 560) / 2 =
// 320 from the region's left edge.
Rect SwitcherView::cardFrame(Size size) const {
    const Rect region = cardRegion(size);
    const double innerWidth = std::max(region.size.width - 2 * cardPadding, 0.0);
    const double innerHeight = std::max(region.size.height - 2 * cardPadding, 0.0);
    // A maximum below the minimum takes the minimum.
    const double width = std::max(std::min(innerWidth, cardFinite(model.maxWidth())), cardMinimumWidth);
    // Full height ignores the model's maximum but still keeps the padding above and below. Unlike
    // the width, the height has no minimum here.
    const double height = model.fullHeight() ? innerHeight : std::min(innerHeight, cardFinite(model.maxHeight()));
    return Rect{region.midX() - width / 2, region.midY() - height / 2, width, height};
}

ViewNode SwitcherView::cardContent(Size size) {
    ViewNode scene;
    scene.kind = ViewNode::Kind::zstack;
    scene.alignment = ViewNode::Alignment::topLeading;
    scene.fixedWidth = size.width;
    scene.fixedHeight = size.height;

    // Goes into the scene before the card, so the card lies over it and a tap cancels just where
    // the card does not cover it.
    ViewNode backdrop;
    backdrop.id = backdropID;
    backdrop.kind = ViewNode::Kind::box;
    backdrop.placedAt = Rect{{0, 0}, size};
    ViewShape dim;
    dim.kind = ShapeKind::roundedRect;
    dim.fill = UX::black42;
    backdrop.backgrounds = {dim};
    backdrop.onTap = guarded([](SwitcherView& view) { view.cancel(); });
    scene.children.push_back(std::move(backdrop));

    const Rect frame = cardFrame(size);
    ViewNode card;
    card.kind = ViewNode::Kind::zstack;
    card.alignment = ViewNode::Alignment::topLeading;
    card.placedAt = frame;
    card.children.push_back(cardPanel(frame.size));
    // The corner's parts go into the card itself: a layer the card's size over
    // the panel would take every click and hover meant for the window cards.
    for (ViewNode& handle : resizeHandles(frame.size)) card.children.push_back(std::move(handle));
    // Only the children are kept. Their frames stay right in the card because the dropped wrapper
    // has the card's size and its origin at 0, 0. They follow the resize handles, so the toggle
    // and menu lie on top where they overlap.
    ViewNode corner = sizeCorner(frame.size);
    for (ViewNode& part : corner.children) card.children.push_back(std::move(part));
    scene.children.push_back(std::move(card));
    return scene;
}

ViewNode SwitcherView::cardPanel(Size size) {
    ViewNode panel;
    panel.id = cardID;
    panel.kind = ViewNode::Kind::vstack;
    panel.alignment = ViewNode::Alignment::topLeading;
    panel.placedAt = Rect{{0, 0}, size};
    panel.fixedWidth = size.width;
    panel.fixedHeight = size.height;
    ViewShape back = cardShape;
    ViewShape border = cardShape;
    if (osMajor >= 26) {
        back.material = ViewMaterial::glass;
        border.stroke = UX::white16;
    } else {
        const auto layers = UX::PanelBackground{}.layers();
        back.material = layers.material;
        back.fill = layers.fill;
        border.stroke = UX::white24;
    }
    border.strokeWidth = 0.75;
    panel.backgrounds = {back};
    panel.overlays = {border};
    panel.clipShape = cardShape;
    panel.shadow = ViewShadow{{0, 0, 0, 0.45}, 40, 0, 20};

    panel.children.push_back(header());
    panel.children.push_back(cardRule());
    // Both lists must be empty: a desktop without windows still gets the board.
    if (model.targets.empty() && model.desktopTargets.empty()) {
        ViewNode empty;
        empty.id = emptyStateID;
        empty.kind = ViewNode::Kind::vstack;
        empty.spacing = 8;
        empty.fillsWidth = true;
        empty.fillsHeight = true;
        empty.minHeight = 160;
        // Equal spacers above and below keep the content in the middle of the leftover height.
        ViewNode top;
        top.kind = ViewNode::Kind::spacer;
        empty.children.push_back(top);
        for (ViewNode& part : emptyStateContent()) empty.children.push_back(std::move(part));
        ViewNode bottom;
        bottom.kind = ViewNode::Kind::spacer;
        empty.children.push_back(bottom);
        panel.children.push_back(std::move(empty));
    } else {
        // Stored before scrollArea() calls board(), the same order the canvas's board callback
        // keeps.
        boardWidth_ = size.width;
        panel.children.push_back(scrollArea());
    }
    panel.children.push_back(cardRule());
    panel.children.push_back(statusBar());
    return panel;
}

ViewNode SwitcherView::scrollArea() {
    ViewNode scroll;
    scroll.id = scrollAreaID;
    scroll.kind = ViewNode::Kind::vstack;
    scroll.scrollsVertically = true;
    scroll.fillsWidth = true;
    // No height of its own: its share of the panel's column holds it in.
    scroll.fillsHeight = true;
    scroll.fixedHeight = 0;
    scroll.gradientMask = ViewGradientMask{false, scrollFade, scrollFade};
    scroll.scrollRequest = scrollRequest_;
    scroll.children.push_back(board(false));
    return scroll;
}

// Returns the toggle and, while the model reports hover, the preset menu above it. The returned
// node is just a carrier: cardContent() takes its children.
ViewNode SwitcherView::sizeCorner(Size card) {
    const bool hover = model.sizeHover();
    const ViewColor tint = accent.current();
    ViewNode corner;
    corner.kind = ViewNode::Kind::zstack;
    corner.alignment = ViewNode::Alignment::topLeading;
    corner.placedAt = Rect{{0, 0}, card};

    // For a card of 900 by 600 the toggle's origin is 900 - 10 - 22 = 868 and 600 - 10 - 22 = 568.
    const Rect toggleFrame{card.width - sizeCornerInset - sizeToggleSide, card.height - sizeCornerInset - sizeToggleSide,
                           sizeToggleSide, sizeToggleSide};
    ViewNode toggle;
    toggle.id = sizeToggleID;
    toggle.kind = ViewNode::Kind::symbol;
    toggle.symbol = hover ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right";
    toggle.symbolSize = 11;
    toggle.symbolWeight = FontWeight::bold;
    toggle.foreground = hover ? tint : UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor));
    toggle.placedAt = toggleFrame;
    toggle.fixedWidth = sizeToggleSide;
    toggle.fixedHeight = sizeToggleSide;
    ViewShape disc;
    disc.kind = ShapeKind::circle;
    disc.fill = UX::white10;
    ViewShape ring;
    ring.kind = ShapeKind::circle;
    ring.stroke = hover ? withOpacity(tint, 0.7) : UX::white24;
    ring.strokeWidth = 0.75;
    toggle.backgrounds = {disc};
    toggle.overlays = {ring};
    // The corners of the square frame, outside the disc, take no clicks.
    toggle.hitShape = ShapeKind::circle;
    toggle.onTap = guarded([](SwitcherView& view) { view.cycleCardSize(); });

    if (hover) {
        ViewNode menu;
        menu.id = sizeMenuID;
        menu.kind = ViewNode::Kind::vstack;
        menu.alignment = ViewNode::Alignment::topLeading;
        menu.spacing = 3;
        menu.padding = {7, 5, 7, 5};
        // Right edges line up with the toggle, with 8 between them. In the 900 by 600 card the
        // menu is 127 high, so it starts at 890 - 172 = 718 and 568 - 8 - 127 = 433.
        menu.placedAt = Rect{toggleFrame.maxX() - sizeMenuWidth, toggleFrame.minY() - 8 - sizeMenuHeight,
                             sizeMenuWidth, sizeMenuHeight};
        menu.fixedWidth = sizeMenuWidth;
        menu.fixedHeight = sizeMenuHeight;
        ViewShape plate;
        plate.kind = ShapeKind::roundedRect;
        plate.cornerRadius = 10;
        plate.continuousCorners = true;
        plate.fill = ViewColor{0, 0, 0, 0.85};
        ViewShape edge = plate;
        // The edge is an overlay, drawn over the rows, so the fill copied from the plate must go
        // or it would cover them.
        edge.fill.reset();
        edge.stroke = osMajor >= 26 ? UX::white16 : UX::white24;
        edge.strokeWidth = 0.75;
        menu.backgrounds = {plate};
        menu.overlays = {edge};
        menu.shadow = ViewShadow{{0, 0, 0, 0.5}, 12, 0, 4};
        menu.children = sizeMenu();
        ViewTransition fade;
        // A start scale of 1 leaves no growth, and reduced motion cuts the duration to 0, so the
        // menu appears at once.
        fade.fromScale = 1;
        fade.animation = ViewAnimation{ViewAnimation::Curve::easeOut, reduceMotion ? 0.0 : 0.1};
        menu.transition = fade;
        corner.children.push_back(std::move(menu));
    }
    corner.children.push_back(std::move(toggle));
    return corner;
}

}  // namespace kestrune
