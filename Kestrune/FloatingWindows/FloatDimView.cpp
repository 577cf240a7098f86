/*
 * Builds the single-node tree of a dim panel, pinned to the given size and clipped to the shape it
 * is filled with.
 */
#include "Kestrune/FloatingWindows/FloatDimView.hpp"

namespace kestrune {

ViewNode FloatDimView::build(Size size, bool systemGrayFill) {
    ViewShape layer;
    layer.kind = ShapeKind::roundedRect;
    layer.cornerRadius = cornerRadius;
    layer.continuousCorners = true;
    layer.fill = systemGrayFill ? systemGray : black;
    // Copying the layer gives the clip the same corners as the fill; only the colour is replaced,
    // by opaque black.
    ViewShape mask = layer;
    mask.fill = black;

    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = "float-dim";
    node.minWidth = size.width;
    node.minHeight = size.height;
    node.fixedWidth = size.width;
    node.fixedHeight = size.height;
    node.backgrounds.push_back(layer);
    node.clipShape = mask;
    // Click-through, as the panel is.
    node.allowsHitTesting = false;
    return node;
}

}  // namespace kestrune
