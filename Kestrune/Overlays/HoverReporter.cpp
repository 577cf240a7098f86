#include "Kestrune/Overlays/HoverReporter.hpp"

namespace kestrune {

ViewNode HoverReporter::build(const std::string& id, Size size) const {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = id;
    node.minWidth = size.width;
    node.minHeight = size.height;
    node.onHover = onHover;
    node.onMove = onMove;
    node.moveKeepsTree = movesKeepTree;
    node.moveHorizontal = horizontal;
    node.hoverTracksLayout = true;
    node.allowsHitTesting = false;
    node.accessibility.hidden = true;
    return node;
}

}  // namespace kestrune
