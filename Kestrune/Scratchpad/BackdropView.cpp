/*
 * Builds the backdrop's layers as a tree of nodes, from back to front: the material, the dimming
 * box and, unless hidden, the two centred lines of text. It keeps no tree, so a new size or empty
 * state shows only when the caller builds again.
 */
#include "Kestrune/Scratchpad/BackdropView.hpp"

namespace kestrune {

ViewNode BackdropView::build(Size size, bool emptyStateHidden) const {
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "backdrop";
    root.minWidth = size.width;
    root.minHeight = size.height;
    // The handler copies `onClick` as it is at this build; a callback assigned later reaches only
    // trees built after it. An unset one makes the click do nothing.
    root.visualEffect = ViewVisualEffect{ViewMaterial::fullScreenUI, ViewVisualEffect::Blending::behindWindow,
                                         [click = onClick] {
                                             if (click) click();
                                         }};

    ViewNode dim;
    dim.kind = ViewNode::Kind::box;
    dim.id = "backdrop.dim";
    dim.minWidth = size.width;
    dim.minHeight = size.height;
    dim.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, dimFill, std::nullopt, 0, {}, 1});
    root.children.push_back(std::move(dim));

    if (!emptyStateHidden) {
        ViewNode stack;
        stack.kind = ViewNode::Kind::vstack;
        stack.id = "backdrop.emptyState";
        stack.spacing = 8;
        // The colour is set once on the stack, as neither text sets one of its own.
        stack.foreground = labelColour;
        ViewNode title;
        title.kind = ViewNode::Kind::text;
        title.id = "backdrop.emptyState.title";
        title.text = ViewText{{TextRun{emptyTitle, 22, FontWeight::semibold}}, std::nullopt};
        ViewNode hint;
        hint.kind = ViewNode::Kind::text;
        hint.id = "backdrop.emptyState.hint";
        hint.text = ViewText{{TextRun{emptyHint, 14, FontWeight::regular}}, std::nullopt};
        stack.children.push_back(std::move(title));
        stack.children.push_back(std::move(hint));
        root.children.push_back(std::move(stack));
    }
    return root;
}

}  // namespace kestrune
