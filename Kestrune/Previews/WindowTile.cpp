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

ViewNode WindowTile::build(const std::string& id, Size size, ViewColor accent, ViewImageCache& images) const {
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
    if (style == Style::selected) {
        ViewShape tint = shape();
        tint.fill = withOpacity(accent, 0.92);
        back.fill = UX::white10Alt;
        border.stroke = ViewColor{1, 1, 1, 0.16};
        border.strokeWidth = 0.75;
        card.backgrounds = {tint, back};
    } else {
        back.fill = restFill.value_or(UX::white10);
        border.stroke = UX::white14;
        border.strokeWidth = 0.5;
        card.backgrounds = {back};
    }
    card.overlays = {border};
    if (width < minIconW) return card;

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
    const bool iconAlone = width < minIconTextW || (usesFittedTitle && !fittedTitle);
    if (iconAlone) {
        card.children.push_back(std::move(icon));
        return card;
    }
    card.fillsWidth = true;
    card.padding = {0, 6, 0, 6};
    card.children.push_back(std::move(icon));
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    ViewText label;
    label.runs = {TextRun{usesFittedTitle ? *fittedTitle : (title.empty() ? appName : title), 13, FontWeight::semibold}};
    label.maxWidth = std::max(0.0, width - 12 - 18 - 6);
    text.text = std::move(label);
    text.foreground = UX::textPrimary;
    card.children.push_back(std::move(text));
    return card;
}

}  // namespace kestrune
