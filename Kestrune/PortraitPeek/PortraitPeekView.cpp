/*
 * Builds the tree of one peek panel from layers pushed back to front: background, picture, shade,
 * caption. dimFor() turns a setting into an alpha on the scale of `dim`, and build() reads the
 * fields without changing them. The clip shape cuts off whatever part of the picture lies outside
 * the panel.
 */
#include "Kestrune/PortraitPeek/PortraitPeekView.hpp"

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewPalette.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrune {

double PortraitPeekView::dimFor(std::optional<double> intensity) {
    if (!intensity || !std::isfinite(*intensity)) return 0;
    // An intensity of 0.5 gives 0.46 and 3 gives 0.92. Only the top is capped: a negative
    // intensity gives a negative dim, for which build() adds no shade.
    return dimFactor * std::min(*intensity, 1.0);
}

std::string PortraitPeekView::accessibilityLabel() const { return title + ". Preview. Click to focus."; }

ViewNode PortraitPeekView::build(ViewImageCache& images, std::function<void()> select) const {
    // With 0.0 as the first argument a NaN size becomes 0 too, because a comparison with NaN is
    // false.
    const double width = std::max(0.0, size.width);
    const double height = std::max(0.0, size.height);
    ViewEnvironment dark;
    dark.dark = true;

    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "portrait-peek";
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = width;
    root.fixedHeight = height;
    root.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ViewPalette::of(dark).window, std::nullopt, 0, {}});
    root.clipShape = ViewShape{ShapeKind::roundedRect, 0, ViewColor{0, 0, 0, 1}, std::nullopt, 0, {}};

    if (image) {
        // In a panel 100 high, a picture reaching from y = -20 to y = 180 is placed at 100 - 180 =
        // -80, so its top 80 points are clipped.
        ViewNode picture = images.node(*image, logicalRect.size);
        picture.id = "portrait-peek.image";
        // The view's bottom-left rectangle, in the tree's top-left points.
        picture.placedAt = Rect{logicalRect.minX(), height - logicalRect.maxY(), logicalRect.width(), logicalRect.height()};
        root.children.push_back(std::move(picture));
    }
    if (dim > 0) {
        ViewNode shade;
        shade.kind = ViewNode::Kind::box;
        shade.id = "portrait-peek.dim";
        shade.placedAt = Rect{0, 0, width, height};
        shade.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ViewColor{0, 0, 0, dim}, std::nullopt, 0, {}});
        root.children.push_back(std::move(shade));
    }

    ViewNode text;
    text.kind = ViewNode::Kind::text;
    text.id = "portrait-peek.caption";
    // The 24 is the caption's inset of 12 on the left and on the right; change it together with
    // the padding below.
    text.text = ViewText{{TextRun{image ? caption : title, 12, FontWeight::regular, 0}}, std::max(0.0, width - 24), true};
    text.foreground = ViewColor{1, 1, 1, 1};
    text.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ViewColor{0, 0, 0, 0.7}, std::nullopt, 0, {}});
    ViewNode inset;
    inset.kind = ViewNode::Kind::vstack;
    inset.alignment = ViewNode::Alignment::topLeading;
    inset.padding = {8, 12, 8, 12};
    inset.children.push_back(std::move(text));
    root.children.push_back(std::move(inset));

    root.accessibility.role = "AXButton";
    root.accessibility.traits = {AccessibilityTrait::button};
    root.accessibility.label = accessibilityLabel();
    root.accessibility.identifier = "portrait-peek";
    root.accessibility.childrenKept = false;
    // Copied here and moved on the next line; in the other order the tap would get an emptied
    // function.
    root.onTap = select;
    root.accessibilityDefaultAction = std::move(select);
    return root;
}

}  // namespace kestrune
