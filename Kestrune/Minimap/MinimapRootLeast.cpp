/*
 * Builds the panel's root tree, with the fill behind the pills and the border over them, and as a
 * side effect writes the strip's size into the view's model.
 */
#include "Kestrune/Minimap/MinimapRootLeast.hpp"

#include "Kestrune/Views/UX.hpp"

#include <algorithm>

namespace kestrune {

ViewNode MinimapRootLeast::build(MinimapView& view, Size size, bool reduceTransparency) {
    // A 600 by 100 panel gives a 580 by 56 strip; the clamps keep a panel under 20 wide or 44 high
    // from giving a negative size.
    view.model.stripSize = Size{std::max(size.width - 20, 0.0), std::max(size.height - headerHeight, 0.0)};
    ViewNode root;
    root.id = rootID;
    root.kind = ViewNode::Kind::zstack;
    root.alignment = ViewNode::Alignment::topLeading;
    root.minWidth = size.width;
    root.minHeight = size.height;
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = cornerRadius;
    shape.fill = reduceTransparency ? UX::panelBase : UX::panelTint;
    root.backgrounds.push_back(shape);
    ViewShape border;
    border.kind = ShapeKind::roundedRect;
    border.cornerRadius = cornerRadius;
    border.stroke = UX::white14;
    border.strokeWidth = 0.5;
    root.overlays.push_back(border);

    ViewNode pills;
    pills.id = "minimap-pills";
    pills.padding = EdgeInsets{8, 10, 0, 0};
    pills.children.push_back(view.pills());
    root.children.push_back(std::move(pills));
    return root;
}

}  // namespace kestrune
