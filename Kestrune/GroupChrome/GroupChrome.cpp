/*
 * Turns the strip's tiles into a tree of view nodes. body() asks GroupLinkLayout for a plan,
 * passes each planned outline to outline() and, when controls are enabled, each planned link to
 * link(). link() in turn takes its spoken text from windowLabel() and its icon size from
 * symbolSize(). Nothing here changes the struct's fields, and the closures stored in the nodes
 * carry copies of what they use.
 */
#include "Kestrune/GroupChrome/GroupChrome.hpp"

#include "Kestrune/GroupChrome/GroupOutline.hpp"
#include "Kestrune/Views/UX.hpp"

#include <algorithm>

namespace kestrune {

// The symbol fits the link on both axes and stops growing at the cap: a link of 20 by 8 gives 8,
// one of 30 by 24 gives 11.
double GroupChrome::symbolSize(Size link) { return std::min({link.width, link.height, maxSymbolSize}); }

std::string GroupChrome::windowLabel(std::uint32_t window) const {
    // A window without a tile and a tile without a member both fall through to the lookup at the
    // end, where an unnamed window 42 is spoken as "42".
    const auto tile = std::find_if(tiles.begin(), tiles.end(), [&](const auto& t) { return t.id == window; });
    if (tile != tiles.end() && tile->member) {
        std::string label;
        bool first = true;
        // Tiles without a name are skipped, so a column of "Mail", an unnamed window and "Notes"
        // reads "Mail, Notes".
        for (const GroupLinkLayout::Tile& other : tiles) {
            if (!other.member || other.member->column != tile->member->column) continue;
            const auto name = names.find(other.id);
            if (name == names.end()) continue;
            if (!first) label += ", ";
            label += name->second;
            first = false;
        }
        return label;
    }
    const auto name = names.find(window);
    return name != names.end() ? name->second : std::to_string(window);
}

ViewNode GroupChrome::outline(std::size_t index, const GroupLinkLayout::Outline& plan) const {
    const bool increased = contrast == Contrast::increased;
    const GroupOutline shape{vertical, plan.openLeading, plan.openTrailing};
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = identifierPrefix + "-group-outline-" + std::to_string(index);
    node.placedAt = plan.frame;
    node.minWidth = plan.frame.width();
    node.minHeight = plan.frame.height();
    const ViewColor colour = increased ? UX::white : UX::groupGrey;
    const double width = increased ? increasedLineWidth : lineWidth;
    // The shape, colour and width are captured by value, so the closure can run for any later size
    // without reaching back into this GroupChrome.
    node.paths = [shape, colour, width](Size size) {
        ViewPathList paths;
        paths.commands = shape.path(size);
        paths.paint = ViewPathList::Paint::stroke;
        paths.color = colour;
        paths.lineWidth = width;
        return paths;
    };
    node.allowsHitTesting = false;
    node.accessibility.hidden = true;
    return node;
}

ViewNode GroupChrome::link(const GroupLinkLayout::Link& plan) const {
    const WindowGroups::Boundary boundary = plan.boundary;
    ViewNode symbol;
    symbol.kind = ViewNode::Kind::symbol;
    // Link ids are built from the two window numbers, not from a position, so a link keeps its id
    // when other links come or go. Boundary 12 to 15 in the minimap gives
    // "minimap-group-link-12-15" for the button.
    symbol.id = identifierPrefix + "-group-link-symbol-" + std::to_string(boundary.left) + "-" +
                std::to_string(boundary.right);
    symbol.symbol = "link";
    symbol.symbolSize = symbolSize(plan.frame.size);
    symbol.symbolWeight = FontWeight::bold;
    symbol.foreground = UX::white;
    symbol.fixedWidth = plan.frame.width();
    symbol.fixedHeight = plan.frame.height();

    ViewNode button;
    button.kind = ViewNode::Kind::zstack;
    button.id = identifierPrefix + "-group-link-" + std::to_string(boundary.left) + "-" + std::to_string(boundary.right);
    button.placedAt = plan.frame;
    button.fixedWidth = plan.frame.width();
    button.fixedHeight = plan.frame.height();
    const UX::PanelLayers layers = UX::PanelBackground{reduceTransparency}.layers();
    ViewShape face{ShapeKind::capsule, 0, layers.fill, std::nullopt, 0, {}};
    face.material = layers.material;
    face.continuousCorners = true;
    button.backgrounds.push_back(face);
    ViewShape rim{ShapeKind::capsule, 0, std::nullopt, UX::groupGrey, rimWidth, {}};
    rim.continuousCorners = true;
    button.overlays.push_back(rim);
    ViewShape clip{ShapeKind::capsule, 0, ViewColor{0, 0, 0, 1}, std::nullopt, 0, {}};
    clip.continuousCorners = true;
    button.clipShape = clip;
    button.children.push_back(std::move(symbol));
    // The closure holds its own copies of the action and the boundary. Without a split action no
    // handler is set.
    if (onSplit) button.onTap = [split = onSplit, boundary] { split(boundary); };
    button.accessibility.label = "Split group between " + windowLabel(boundary.left) + " and " +
                                 windowLabel(boundary.right);
    button.accessibility.identifier = button.id;
    button.accessibility.traits = {AccessibilityTrait::button};
    button.accessibility.childrenKept = false;
    // Copied from onTap, so this has to come after the handler is set.
    button.accessibilityDefaultAction = button.onTap;
    return button;
}

ViewNode GroupChrome::body() const {
    const GroupLinkLayout::Plan plan = GroupLinkLayout::plan(tiles, vertical);
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = identifierPrefix + "-group-chrome";
    root.alignment = ViewNode::Alignment::topLeading;
    root.fillsWidth = true;
    root.fillsHeight = true;
    // Outlines are added before links, so the links are the later children of the stack.
    for (std::size_t i = 0; i < plan.outlines.size(); ++i) root.children.push_back(outline(i, plan.outlines[i]));
    // With controls off the outlines stay and just the links are left out. The loop variable hides
    // the method of the same name, hence the explicit this.
    if (controlsEnabled)
        for (const GroupLinkLayout::Link& link : plan.links) root.children.push_back(this->link(link));
    // Only the links take clicks; the rest of the area lets them through to the tiles.
    return root;
}

}  // namespace kestrune
