/*
 * Builds an invisible box node that carries a view's hover and move callbacks; the const overload
 * works on a copy, so the same reporter can be built again.
 */
#include "Kestrune/Overlays/HoverReporter.hpp"

namespace kestrune {

ViewNode HoverReporter::build(const std::string& id, Size size) const& {
    HoverReporter copy = *this;
    return std::move(copy).build(id, size);
}

// The callbacks leave the reporter here, so it cannot be relied on for another build.
ViewNode HoverReporter::build(std::string id, Size size) && {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = std::move(id);
    node.minWidth = size.width;
    node.minHeight = size.height;
    node.onHover = std::move(onHover);
    node.onMove = std::move(onMove);
    node.moveKeepsTree = movesKeepTree;
    node.moveHorizontal = horizontal;
    node.hoverTracksLayout = true;
    node.allowsHitTesting = false;
    node.accessibility.hidden = true;
    return node;
}

}  // namespace kestrune
