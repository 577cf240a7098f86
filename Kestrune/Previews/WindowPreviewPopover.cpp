/*
 * Turns the popover's values into a view tree, without storing anything itself. build() stacks the
 * picture or the placeholder over a header row, and the size helpers decide how large the upper
 * part becomes. The header's width limit follows from which of the two is shown, and the title
 * gets what the icon and the measured badge leave of it. The ids of the parts are the root id with
 * a suffix.
 */
#include "Kestrune/Previews/WindowPreviewPopover.hpp"

#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewSymbols.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double popoverIconSide = 13;
constexpr double popoverHeaderSpacing = 5;
constexpr double popoverPlaceholderLimit = 240;

// Lengths that are negative, infinite or not a number count as 0, so they cannot spread through
// the fitting below.
double popoverLength(double value) { return std::isfinite(value) ? std::max(0.0, value) : 0; }

ViewShape popoverRounded(double radius) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.continuousCorners = true;
    return shape;
}

ViewNode popoverText(std::string text, double size, FontWeight weight, ViewColor colour) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.text = ViewText{{TextRun{std::move(text), size, weight}}, std::nullopt};
    node.foreground = colour;
    return node;
}

}  // namespace

Size WindowPreviewPopover::pictureSize() const {
    if (!image) return {};
    const double aspect = image->pixelHeight < 1 ? 1.6
                                                 : static_cast<double>(std::max(image->pixelWidth, 0)) /
                                                       static_cast<double>(image->pixelHeight);
    const double w = popoverLength(maxWidth);
    const double h = popoverLength(maxHeight);
    // A picture without width has aspect 0, and the division below would be 0 by 0.
    if (!(aspect > 0) || !std::isfinite(aspect)) return {0, 0};
    // The tighter limit wins. In 430 by 310, a 1600 by 1000 picture has aspect 1.6 and takes 430
    // by 268.75; a 500 by 1000 one has 0.5 and takes 155 by 310.
    const double width = std::min(w, h * aspect);
    return {width, width / aspect};
}

double WindowPreviewPopover::placeholderSide() const {
    // A height limit of 310 gives a side of 240; one of 150 gives 150.
    return std::min(popoverLength(maxHeight), popoverPlaceholderLimit);
}

ViewNode WindowPreviewPopover::build(const std::string& id, ViewImageCache& images, const TextSystem& text) const {
    ViewNode root;
    root.id = id;
    root.kind = ViewNode::Kind::vstack;
    root.alignment = ViewNode::Alignment::topLeading;
    root.spacing = spacing;
    root.padding = {padding, padding, padding, padding};
    // The shared panel background; the system's glass of macOS 26 has no stand-in.
    const UX::PanelLayers layers = UX::PanelBackground{}.layers();
    ViewShape background = popoverRounded(cornerRadius);
    background.material = layers.material;
    background.fill = layers.fill;
    root.backgrounds = {background};
    root.clipShape = popoverRounded(cornerRadius);
    ViewShape border = popoverRounded(cornerRadius);
    border.stroke = osMajor >= 26 ? ViewColor{1, 1, 1, 0.16} : UX::white24;
    border.strokeWidth = 0.5;
    root.overlays = {border};
    root.onHover = onHover;
    root.hoverTracksLayout = true;
    root.children.reserve(2);

    // The picture, or the placeholder.
    double headerWidth;
    if (image) {
        const Size fitted = pictureSize();
        ViewNode picture = images.node(*image, fitted);
        picture.id = id + "-picture";
        picture.clipShape = popoverRounded(6);
        picture.accessibility.hidden = true;
        root.children.push_back(std::move(picture));
        // The limit, not the fitted width: a tall picture 155 wide still leaves its header up to
        // 430.
        headerWidth = popoverLength(maxWidth);
    } else {
        const double side = placeholderSide();
        ViewNode placeholder;
        if (icon && icon->drawable()) {
            placeholder = images.node(*icon, {side, side});
        } else {
            placeholder.kind = ViewNode::Kind::box;
            placeholder.fixedWidth = side;
            placeholder.fixedHeight = side;
            ViewShape blank = popoverRounded(10);
            blank.fill = UX::white10;
            placeholder.backgrounds = {blank};
        }
        // Set after the branches, since the icon's branch replaces the whole node.
        placeholder.id = id + "-placeholder";
        placeholder.accessibility.hidden = true;
        root.children.push_back(std::move(placeholder));
        headerWidth = side;
    }

    // The header: icon, title, and the badge of an earlier frame at its right end.
    ViewNode header;
    header.id = id + "-header";
    header.kind = ViewNode::Kind::hstack;
    header.spacing = popoverHeaderSpacing;
    header.fillsWidth = true;
    header.maxWidth = headerWidth;
    double titleWidth = headerWidth;
    if (icon && icon->drawable()) {
        ViewNode small = images.node(*icon, {popoverIconSide, popoverIconSide});
        small.accessibility.hidden = true;
        header.children.push_back(std::move(small));
        titleWidth -= popoverIconSide + popoverHeaderSpacing;
    }
    // Built ahead of the title because its width is taken off the title's, but appended after it.
    ViewNode badge;
    if (stale) {
        badge.id = id + "-stale";
        badge.kind = ViewNode::Kind::hstack;
        badge.spacing = 2;
        badge.helpText = staleTooltip;
        const ViewColor tertiary = UX::resolvedColor(UX::textStyle(UX::TextLevel::tertiary, osMajor));
        ViewNode clock;
        clock.kind = ViewNode::Kind::symbol;
        clock.symbol = "clock";
        clock.symbolSize = 8;
        clock.symbolWeight = FontWeight::semibold;
        clock.foreground = tertiary;
        // Both parts are measured before they are moved into the badge, as their contents are gone
        // afterwards.
        const double clockWidth = text.measure(ViewSymbols::text(clock)).width;
        ViewNode seen = popoverText("last seen", 8, FontWeight::medium, tertiary);
        const double seenWidth = text.measure(*seen.text).width;
        badge.children.push_back(std::move(clock));
        badge.children.push_back(std::move(seen));
        // With 412 left beside the icon, a clock 9 wide and a text 36 wide take 5 + 9 + 2 + 36 =
        // 52, so the title gets 360.
        titleWidth -= popoverHeaderSpacing + clockWidth + 2 + seenWidth;
    }
    ViewNode line = popoverText(title.empty() ? appName : title, 10, FontWeight::medium,
                                UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor)));
    line.id = id + "-title";
    // A narrow placeholder can leave less than nothing.
    line.text->maxWidth = std::max(0.0, titleWidth);
    // Without a picture the header is at most 240 wide, so the title may wrap onto a second line.
    line.text->lineLimit = image ? 1 : 2;
    line.text->wraps = !image;
    header.children.push_back(std::move(line));
    ViewNode gap;
    gap.kind = ViewNode::Kind::spacer;
    header.children.push_back(std::move(gap));
    if (stale) header.children.push_back(std::move(badge));
    root.children.push_back(std::move(header));
    return root;
}

}  // namespace kestrune
