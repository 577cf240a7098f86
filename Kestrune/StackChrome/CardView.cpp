/*
 * Assembles the card's tree, material first and rim second, so that the rim lies above the frosted
 * fill. Both use the rectangle last given to setCard, while the bounds arrive with each call.
 */
#include "Kestrune/StackChrome/CardView.hpp"

#include "Kestrune/Views/UX.hpp"

namespace kestrune {

ViewNode CardView::body(const Size& bounds, bool dark, std::optional<double> backingScale) {
    // Must come first: edge.body reads edge.frame, which would otherwise still hold the previous
    // bounds.
    layout(bounds);
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "card";
    root.alignment = ViewNode::Alignment::topLeading;
    root.minWidth = bounds.width;
    root.minHeight = bounds.height;
    // Hiding the material drops the fill only; the rim is still drawn.
    if (!material.hidden) {
        ViewNode frost;
        frost.kind = ViewNode::Kind::box;
        frost.id = "material";
        frost.placedAt = material.frame;
        ViewShape fill;
        fill.kind = ShapeKind::roundedRect;
        fill.cornerRadius = UX::underWindowBackgroundRadius;
        fill.fill = UX::underWindowBackgroundFill(dark);
        frost.backgrounds.push_back(fill);
        root.children.push_back(std::move(frost));
    }
    root.children.push_back(edge.body(dark, UX::hairline(backingScale)));
    return root;
}

}  // namespace kestrune
