#pragma once

// A vertical scroll view (beside the rows' horizontal one): its content at
// its ideal height across the width given, clipped to the view and moved by
// the wheel and trackpad over it. Its reader is the host: ViewHost::scrollTo
// with the view's id and a target's puts the target at the top, at once.

#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

struct ViewScrollReader {
    std::string id = {};
    ViewNode content = {};
    /// The view takes the height its column leaves over; false: its content's, up to a frame it is given.
    bool fillsHeight = true;

    ViewNode node() const& {
        ViewNode view = frame();
        view.children.push_back(content);
        return view;
    }
    /// The same, the content moved in rather than copied (a long list).
    ViewNode node() && {
        ViewNode view = frame();
        view.children.push_back(std::move(content));
        return view;
    }

private:
    ViewNode frame() const {
        ViewNode view;
        view.kind = ViewNode::Kind::vstack;
        view.id = id;
        view.scrollsVertically = true;
        view.fillsWidth = true;
        view.fillsHeight = fillsHeight;
        view.clipShape = ViewShape{ShapeKind::roundedRect, 0, ViewColor{0, 0, 0, 1}, std::nullopt, 0, {}};
        view.accessibility.identifier = id;
        view.accessibility.role = "AXScrollArea";
        return view;
    }
};

}  // namespace kestrune
