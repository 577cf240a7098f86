#include "Kestrune/Previews/WindowTile.hpp"

#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

ViewShape WindowTile::shape() const {
    ViewShape outline;
    outline.kind = ShapeKind::roundedRect;
    outline.cornerRadii = cornerRadii;
    return outline;
}

double WindowTile::keycapWidth(double width, double labelWidth) const {
    const bool narrow = width < 140;
    const double r = narrow ? 40 : 32, s = narrow ? 2 : 8, p = narrow ? 4 : 10, l = narrow ? 4 : 12;
    const double inner = width - 2 * p;
    const double room = inner - 2 * s - 2 - (minimized ? s + 9 : 0) - r;
    const double w = std::min(std::max(std::min(room, 0.44 * inner), 0.0), std::max(labelWidth + l, 28.0));
    return std::isfinite(w) ? w : 0;
}

ViewNode WindowTile::build(const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                           const TextSystem* text) const {
    const double width = std::isfinite(size.width) ? std::max(0.0, size.width) : 0;
    const double height = std::isfinite(size.height) ? std::max(0.0, size.height) : 0;
    ViewNode card;
    card.id = id;
    card.kind = ViewNode::Kind::hstack;
    card.fixedWidth = width;
    card.fixedHeight = height;
    card.spacing = 6;
    card.clipShape = shape();
    ViewShape back = shape();
    ViewShape border = shape();
    switch (style) {
        case Style::selected: {
            ViewShape tint = shape();
            tint.fill = withOpacity(accent, 0.92);
            back.fill = UX::white10Alt;
            border.stroke = ViewColor{1, 1, 1, 0.16};
            border.strokeWidth = 0.75;
            card.backgrounds = {tint, back};
            break;
        }
        case Style::matched:
            back.fill = withOpacity(accent, 0.22);
            border.stroke = withOpacity(accent, 0.70);
            border.strokeWidth = 1;
            card.backgrounds = {back};
            break;
        case Style::hovered:
        case Style::rest:
            back.fill = style == Style::hovered ? UX::white16 : restFill.value_or(UX::white10);
            border.stroke = UX::white14;
            border.strokeWidth = 0.5;
            card.backgrounds = {back};
            break;
    }
    card.overlays = {border};
    if (width < minIconW) return card;
    const bool selected = style == Style::selected;
    const std::optional<std::string>& label = trailingJumpLabel;
    const bool narrow = width < 140;
    double labelWidth = 0;
    if (label) {
        labelWidth = text ? text->measure(ViewText{{TextRun{*label, 24, FontWeight::semibold, 0, TextDesign::monospaced}},
                                                   std::nullopt})
                                .width
                          : 14.4 * static_cast<double>(label->size());
        labelWidth = std::ceil(std::isfinite(labelWidth) ? labelWidth : 0);
    }
    const double keycap = label ? keycapWidth(width, labelWidth) : 0;

    ViewNode icon;
    if (this->icon && this->icon->drawable()) {
        icon = images.node(*this->icon, {18, 18});
    } else {
        icon.kind = ViewNode::Kind::box;
        icon.fixedWidth = 18;
        icon.fixedHeight = 18;
        ViewShape placeholder;
        placeholder.kind = ShapeKind::roundedRect;
        placeholder.cornerRadius = 3;
        placeholder.fill = UX::white16;
        icon.backgrounds = {placeholder};
    }
    icon.accessibility.hidden = true;
    if (minimized) icon.opacity = 0.55;
    const bool iconAlone = width < minIconTextW || (usesFittedTitle && !fittedTitle);
    if (iconAlone) {
        card.children.push_back(std::move(icon));
        return card;
    }
    card.fillsWidth = true;
    card.padding = {0, 6, 0, 6};
    // Room for the icon, the title, the gap, the badge and the keycap at once: a node is 2 kB to move.
    card.children.reserve(2 + (minimized || label ? 1 : 0) + (minimized ? 1 : 0) + (label ? 1 : 0));
    card.children.push_back(std::move(icon));
    // What the badge and the keycap take of the row.
    const double extras = (minimized ? 6 + 9 : 0) + (label ? 6 + keycap : 0);
    ViewNode line;
    line.kind = ViewNode::Kind::text;
    ViewText shown;
    shown.runs = {TextRun{usesFittedTitle ? *fittedTitle : (title.empty() ? appName : title), 13, FontWeight::semibold}};
    shown.maxWidth = std::max(0.0, width - 12 - 18 - 6 - extras);
    shown.lineLimit = 1;
    line.text = std::move(shown);
    line.foreground = selected ? UX::white : UX::textPrimary;
    card.children.push_back(std::move(line));
    if (minimized || label) {
        ViewNode gap;
        gap.kind = ViewNode::Kind::spacer;
        gap.minWidth = 2;
        card.children.push_back(std::move(gap));
    }
    if (minimized) {
        ViewNode badge;
        badge.id = id + "-minimized";
        badge.kind = ViewNode::Kind::symbol;
        badge.symbol = "minus.circle.fill";
        badge.symbolSize = 9;
        badge.foreground = selected ? UX::white : UX::amber;
        badge.accessibility.hidden = true;
        card.children.push_back(std::move(badge));
    }
    if (label) {
        const double l = narrow ? 4 : 12;
        ViewNode cap;
        cap.id = id + "-keycap";
        cap.kind = ViewNode::Kind::text;
        const double fit = std::min(1.0, std::max(0.0, keycap - l) / std::max(1.0, labelWidth));
        ViewText capText;
        capText.runs = {TextRun{*label, 24 * fit, FontWeight::semibold, 0, TextDesign::monospaced}};
        capText.lineLimit = 1;
        cap.text = std::move(capText);
        cap.foreground = ViewColor{0.12, 0.12, 0.12, 1};
        cap.fixedWidth = keycap;
        cap.fixedHeight = std::min(std::max(height - 8, 0.0), 32.0);
        ViewShape plate;
        plate.kind = ShapeKind::roundedRect;
        plate.cornerRadius = 6;
        plate.continuousCorners = true;
        plate.fill = ViewColor{0.94, 0.94, 0.94, 1};
        cap.backgrounds = {plate};
        if (jumpKeycapStyle == KeycapStyle::accent) {
            ViewShape cover = plate;
            cover.fill = withOpacity(accent, 0.20);
            cap.backgrounds.push_back(cover);
        }
        ViewShape edge = plate;
        edge.fill.reset();
        edge.stroke = ViewColor{0, 0, 0, 0.12};
        edge.strokeWidth = 0.5;
        cap.overlays = {edge};
        card.children.push_back(std::move(cap));
    }
    return card;
}

}  // namespace kestrune
