#pragma once

// The background a view puts behind itself to hear that its context menu
// opens: a right press, or a left press with Control, inside it calls
// `onOpen` before the menu is built. It never takes a click.

#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <string>

namespace kestrune {

struct ContextMenuOpenReporter {
    std::function<void()> onOpen;

    /// The reporter as node `id`, `size` large.
    ViewNode build(const std::string& id, Size size) const {
        ViewNode node;
        node.kind = ViewNode::Kind::box;
        node.id = id;
        node.placedAt = Rect{0, 0, size.width, size.height};
        node.onMenuOpen = onOpen;
        node.allowsHitTesting = false;
        node.accessibility.hidden = true;
        return node;
    }
};

}  // namespace kestrune
