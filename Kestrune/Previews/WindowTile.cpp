/*
 * Turns one window's tile into a tree of view nodes. The layout is settled first, from the size or
 * from the caller's framed layout; then the card gets its outline, background and border by style,
 * and last its children by layout kind. The framed path asks beforehand whether a row's content
 * fits uncut, adding up the same widths, gaps and paddings that the build lays out, so a change to
 * the row's children or spacing has to be made in both places. Image nodes come from the cache the
 * caller passes in.
 */
#include "Kestrune/Previews/WindowTile.hpp"

#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double tileIconSide = 18;
constexpr double tileBadgeSide = 9;

// A length of the tile's size: finite and not negative.
double tileSide(double value) { return std::isfinite(value) ? std::max(0.0, value) : 0; }

// The fitting test measures lines made here and the build draws lines made here, so both see the
// same font, weight and one-line limit.
ViewText tileLine(std::string text, double size, FontWeight weight, std::optional<double> maxWidth,
                  bool truncatesMiddle = false) {
    ViewText shown;
    shown.runs = {TextRun{std::move(text), size, weight}};
    // Callers subtract paddings from the tile's width, which can go below zero on a very small
    // tile.
    if (maxWidth) shown.maxWidth = std::max(0.0, *maxWidth);
    shown.lineLimit = 1;
    shown.truncatesMiddle = truncatesMiddle;
    return shown;
}

/// The line made in place, `into` the node its parent holds: a node is 2 kB to move.
void tileText(ViewNode& into, std::string text, double size, FontWeight weight, ViewColor colour,
              std::optional<double> maxWidth, bool truncatesMiddle = false) {
    into.kind = ViewNode::Kind::text;
    into.text = tileLine(std::move(text), size, weight, maxWidth, truncatesMiddle);
    into.foreground = colour;
}

}  // namespace

ViewShape WindowTile::shape() const {
    ViewShape outline;
    outline.kind = ShapeKind::roundedRect;
    outline.cornerRadii = cornerRadii;
    outline.continuousCorners = true;
    return outline;
}

// Only the label needs measuring; the rest is copied from the tile. The size goes in as given
// because the arithmetic replaces negative and non-finite lengths itself.
WindowTileLayout WindowTile::layout(Size size, const TextSystem* text) const {
    WindowTileLayout::Input input;
    input.width = size.width;
    input.height = size.height;
    if (trailingJumpLabel) {
        input.hasLabel = true;
        const ViewText label{{TextRun{*trailingJumpLabel, 24, FontWeight::semibold, 0, TextDesign::monospaced}},
                             std::nullopt};
        // Without a text system, the label "AB" is 2 * 14.4 = 28.8 points, rounded up to 29. A
        // measurement that is not finite counts as 0, which still leaves the keycap a least width
        // to aim for.
        const double measured =
            text ? text->measure(label).width : 14.4 * static_cast<double>(trailingJumpLabel->size());
        input.labelWidth = std::ceil(std::isfinite(measured) ? measured : 0);
    }
    input.minimized = minimized;
    input.topAligned = topAligned;
    input.minIconTextW = minIconTextW;
    input.minIconW = minIconW;
    input.usesFittedTitle = usesFittedTitle;
    input.hasFittedTitle = fittedTitle.has_value();
    return WindowTileLayout::make(input);
}

std::optional<WindowTileLayout> WindowTile::framedLayout(Size size, const TextSystem* text) const {
    // A fitted title is clipped at a fixed width that follows the tile's, so it cannot be left to
    // the frame. A minimized tile is turned down as well: the sum below has no share for the
    // badge.
    if (!text || usesFittedTitle || minimized) return std::nullopt;
    const double width = tileSide(size.width);
    const double height = tileSide(size.height);
    WindowTileLayout shape = layout({width, height}, text);
    if (shape.kind == WindowTileLayout::Kind::row) {
        // What the row holds side by side and its tallest, as the layout sums
        // them, with a hair of room for the order it adds them in.
        constexpr double slack = 1e-6;
        // The font sizes, icon scale and paddings tested below come from the layout at this very
        // size, so the answer holds for this size and has to be asked again for another.
        const double s = shape.spacing;
        const bool label = trailingJumpLabel.has_value();
        const double icon = shape.rowShowsIcon ? tileIconSide * shape.iconScale : 0;
        const auto uncut = [&](const std::string& line, double points, FontWeight weight) {
            return text->measure(tileLine(line, points, weight, std::nullopt));
        };
        // The same fallback as in the build: a window without a title is measured by its
        // application name.
        const TextMetrics title =
            uncut(this->title.empty() ? appName : this->title, shape.titleFontSize, FontWeight::semibold);
        double block = title.width;
        double blockHeight = title.height;
        if (shape.roomy) {
            const TextMetrics app = uncut(appName, 11, FontWeight::regular);
            block = std::max(block, app.width);
            // The 1 is the spacing between the two lines in the build's title block.
            blockHeight += 1 + app.height;
        }
        // Two paddings, the icon with its gap, the text, a gap with the 2-point spacer, and the
        // keycap with its gap. At 240 by 40 with no label that is 20 + 26 + text + 10, so the text
        // may be just under 184 points wide.
        const double used = 2 * shape.padding + (shape.rowShowsIcon ? icon + s : 0) + block + s + 2 +
                            (label ? s + shape.keycapWidth : 0);
        // Up to 30 points high, a plain row that is not roomy pads its icon out to the full
        // height: at 24 the icon is 18 and the padding 3 on each side, which makes 24 and fails
        // the slack. At 34 the padding stops at 6, the sum is 30, and the row passes if its text
        // is low enough.
        const double tallest =
            std::max({icon, blockHeight, label ? shape.keycapHeight : 0.0}) + 2 * shape.rowVerticalPadding;
        // Written as negated comparisons so that a sum that is not a number is turned down too.
        if (!(used <= width - slack) || !(tallest <= height - slack)) return std::nullopt;
    } else if (shape.kind != WindowTileLayout::Kind::nothing) {
        // The icon alone stands centred in a frame it does not fill.
        return std::nullopt;
    }
    // The framed build reads none of these four. Clearing them lets the layouts of two sizes
    // compare equal when nothing else differs.
    shape.inner = 0;
    shape.contentWidth = 0;
    shape.iconFrameHeight = 0;
    shape.truncatesMiddle = false;
    return shape;
}

ViewNode WindowTile::build(const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                           const TextSystem* text, const std::optional<WindowTileLayout>& framed) const {
    ViewNode card;
    build(card, id, size, accent, images, text, framed);
    return card;
}

void WindowTile::build(ViewNode& card, const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                       const TextSystem* text, const std::optional<WindowTileLayout>& framed) const {
    const double width = tileSide(size.width);
    const double height = tileSide(size.height);
    // A framed layout is taken as it is, without checking it against the size, so it must come
    // from `framedLayout` on this same tile with the same size and text system.
    const WindowTileLayout shape = framed ? *framed : layout({width, height}, text);
    const bool selected = style == Style::selected;

    card.id = id;
    card.kind = ViewNode::Kind::hstack;
    if (framed) {
        // What it holds fits inside: filling its frame, it is the frame's size.
        card.fillsWidth = true;
        card.fillsHeight = true;
    } else {
        card.fixedWidth = width;
        card.fixedHeight = height;
    }
    // Clip, hit area, fill and border share the same corner radii, so a click in a cut-off corner
    // misses the tile just as the drawing does.
    card.clipShape = this->shape();
    card.hitShape = ShapeKind::roundedRect;
    card.hitCornerRadii = cornerRadii;
    ViewShape back = this->shape();
    ViewShape border = this->shape();
    switch (style) {
        case Style::selected: {
            // The shared selection highlight, drawn over the tile's own corners.
            ViewShape tint = this->shape();
            tint.fill = withOpacity(accent, 0.92);
            back.fill = UX::white10Alt;
            border.stroke = withOpacity(UX::white, 0.16);
            border.strokeWidth = 0.75;
            card.backgrounds = {tint, back};
            break;
        }
        case Style::matched:
            // Only the opacity is borrowed from the shared colours; the hue is the accent the
            // caller passed.
            back.fill = withOpacity(accent, UX::accent22.opacity);
            border.stroke = withOpacity(accent, UX::accent70.opacity);
            border.strokeWidth = 1;
            card.backgrounds = {back};
            break;
        case Style::hovered:
        case Style::rest:
            // `restFill` applies at rest only; a hovered tile takes the common hover fill even
            // when the caller set one.
            back.fill = style == Style::hovered ? UX::white16 : restFill.value_or(UX::white10);
            border.stroke = UX::white14;
            border.strokeWidth = 0.5;
            card.backgrounds = {back};
            break;
    }
    card.overlays = {border};
    // Too narrow even for an icon, the tile still keeps its background, border and hit shape, but
    // has no children.
    if (shape.kind == WindowTileLayout::Kind::nothing) return;

    const auto iconNode = [&](ViewNode& icon, double side) {
        if (this->icon && this->icon->drawable()) {
            // This replaces the whole node, so the hidden flag and the minimized opacity have to
            // be set after it.
            icon = images.node(*this->icon, {side, side});
        } else {
            icon.kind = ViewNode::Kind::box;
            icon.fixedWidth = side;
            icon.fixedHeight = side;
            ViewShape placeholder;
            placeholder.kind = ShapeKind::roundedRect;
            // The corner shrinks with the icon: 3 points at a side of 18, 2 points at a side of
            // 12.
            placeholder.cornerRadius = 3 * side / tileIconSide;
            placeholder.fill = UX::white16;
            icon.backgrounds = {placeholder};
        }
        icon.accessibility.hidden = true;
        if (minimized) icon.opacity = 0.55;
    };
    const auto badge = [&](ViewNode& node) {
        // Derived from the tile's id, so the badge's id is unique only as long as the tile's is.
        node.id = id + "-minimized";
        node.kind = ViewNode::Kind::symbol;
        node.symbol = "minus.circle.fill";
        node.symbolSize = tileBadgeSide;
        node.foreground = selected ? UX::white : UX::amber;
        node.accessibility.hidden = true;
    };
    // The text styles draw as the same whites on every version.
    const ViewColor primary = selected ? UX::white : UX::textPrimary;
    const ViewColor secondary = selected ? UX::white82 : UX::textSecondary;

    switch (shape.kind) {
        case WindowTileLayout::Kind::nothing: break;
        case WindowTileLayout::Kind::iconAlone:
            iconNode(card.children.emplace_back(), tileIconSide * shape.iconScale);
            break;
        case WindowTileLayout::Kind::tall: {
            // The tall layout stacks its children, replacing the row kind set above, and shows the
            // application name but not the window's title.
            card.kind = ViewNode::Kind::vstack;
            card.alignment = ViewNode::Alignment::topLeading;
            card.spacing = 3;
            card.padding = {6, 10, 6, 10};
            card.children.reserve(2);
            ViewNode& top = card.children.emplace_back();
            top.kind = ViewNode::Kind::hstack;
            top.spacing = 4;
            top.fillsWidth = true;
            top.children.reserve(minimized ? 3 : 2);
            iconNode(top.children.emplace_back(), tileIconSide);
            // The spacer takes the free width, pushing the badge to the far end from the icon.
            top.children.emplace_back().kind = ViewNode::Kind::spacer;
            if (minimized) badge(top.children.emplace_back());
            // The 20 is the two 10-point side paddings.
            tileText(card.children.emplace_back(), appName, 11, FontWeight::semibold, primary, width - 20);
            break;
        }
        case WindowTileLayout::Kind::row: {
            // The title gets what the other children leave. At 240 by 40, minimized and without a
            // label, that is 240 - 20 for padding, - 26 for the icon, - 10 for the gap and - 17
            // for the badge, or 167 points.
            const double s = shape.spacing;
            const double p = shape.padding;
            const bool label = trailingJumpLabel.has_value();
            card.spacing = s;
            card.fillsWidth = true;
            card.padding = {shape.rowVerticalPadding, p, shape.rowVerticalPadding, p};
            // Room for the icon, the title, the gap, the badge and the keycap at once: a node is 2 kB to move.
            card.children.reserve(3 + (minimized ? 1 : 0) + (label ? 1 : 0));
            if (shape.rowShowsIcon) iconNode(card.children.emplace_back(), tileIconSide * shape.iconScale);
            // What the row leaves the title: the others' widths and the spacing between them.
            const double titleWidth = std::max(0.0, width - 2 * p - (shape.rowShowsIcon ? tileIconSide * shape.iconScale + s : 0) -
                                                        (s + 2) - (minimized ? s + tileBadgeSide : 0) -
                                                        (label ? s + shape.keycapWidth : 0));
            // The block is filled before the next child is added. A child list that outgrew its
            // reservation would move its nodes and leave this reference dangling, so a new kind of
            // child needs a larger count above.
            ViewNode& block = card.children.emplace_back();
            block.kind = ViewNode::Kind::vstack;
            block.alignment = ViewNode::Alignment::topLeading;
            block.spacing = 1;
            block.children.reserve(shape.roomy ? 2 : 1);
            if (usesFittedTitle) {
                // A title the caller fitted is clipped, never cut with an ellipsis.
                ViewNode& clip = block.children.emplace_back();
                clip.kind = ViewNode::Kind::zstack;
                clip.alignment = ViewNode::Alignment::topLeading;
                clip.fixedWidth = titleWidth;
                clip.fixedVerticalSize = true;
                ViewShape edge;
                edge.kind = ShapeKind::roundedRect;
                clip.clipShape = edge;
                // The layout falls back to the icon alone when no fitted title was given, so in a
                // row there is one here. It gets no width of its own, because a limit would bring
                // the ellipsis back.
                tileText(clip.children.emplace_back(), fittedTitle.value_or(""), shape.titleFontSize,
                         FontWeight::semibold, primary, std::nullopt);
            } else if (framed) {
                // Texts that fit uncut draw as at any width they fit.
                tileText(block.children.emplace_back(), title.empty() ? appName : title, shape.titleFontSize,
                         FontWeight::semibold, primary, std::nullopt);
            } else {
                tileText(block.children.emplace_back(), title.empty() ? appName : title, shape.titleFontSize,
                         FontWeight::semibold, primary, titleWidth, shape.truncatesMiddle);
            }
            if (shape.roomy)
                tileText(block.children.emplace_back(), appName, 11, FontWeight::regular, secondary,
                         framed ? std::nullopt : std::optional<double>(titleWidth));
            ViewNode& gap = card.children.emplace_back();
            gap.kind = ViewNode::Kind::spacer;
            // This is the 2 in the title's width and in the fitting sum; changing it here alone
            // would make both wrong.
            gap.minWidth = 2;
            if (minimized) badge(card.children.emplace_back());
            if (label) {
                ViewNode& cap = card.children.emplace_back();
                cap.id = id + "-keycap";
                cap.kind = ViewNode::Kind::text;
                ViewText capText;
                capText.runs = {
                    TextRun{*trailingJumpLabel, shape.keycapFontSize, FontWeight::semibold, 0, TextDesign::monospaced}};
                capText.lineLimit = 1;
                cap.text = std::move(capText);
                cap.foreground = ViewColor{0.12, 0.12, 0.12, 1};
                // The layout may have made the keycap narrower than its label wants; the font size
                // was scaled down with it.
                cap.fixedWidth = shape.keycapWidth;
                cap.fixedHeight = shape.keycapHeight;
                ViewShape plate;
                plate.kind = ShapeKind::roundedRect;
                plate.cornerRadius = 6;
                plate.continuousCorners = true;
                plate.fill = ViewColor{0.94, 0.94, 0.94, 1};
                cap.backgrounds = {plate};
                if (jumpKeycapStyle == KeycapStyle::accent) {
                    ViewShape cover = plate;
                    cover.fill = withOpacity(accent, 0.20);
                    // The tint is a second layer, so the light plate stays beneath it and the dark
                    // label remains readable on any accent.
                    cap.backgrounds.push_back(cover);
                }
                ViewShape edge = plate;
                // The copied fill has to go, since an overlay that kept it would cover the label.
                edge.fill.reset();
                edge.stroke = ViewColor{0, 0, 0, 0.12};
                edge.strokeWidth = 0.5;
                cap.overlays = {edge};
            }
            break;
        }
    }
}

}  // namespace kestrune
