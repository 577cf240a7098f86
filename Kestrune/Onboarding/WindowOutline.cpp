/*
 * Turns one outline's fields and the environment into a tree of view nodes, without touching any
 * state. Sizes run downwards from `width`: the inset is taken off both sides once, and the name
 * and the three bars are measured from what is left. The ids of the parts are built from the
 * outline's own `id`, so outlines shown side by side need distinct ones.
 */
#include "Kestrune/Onboarding/WindowOutline.hpp"

#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// The dot's side is also part of the sum that gives the name its width, so a larger dot shortens
// the name.
constexpr double outlineDot = 6, outlineBarHeight = 4;

ViewNode outlineDotNode(std::string id, ViewColor colour) {
    ViewNode dot;
    dot.kind = ViewNode::Kind::box;
    dot.id = std::move(id);
    dot.fixedWidth = outlineDot;
    dot.fixedHeight = outlineDot;
    dot.backgrounds.push_back(ViewShape{ShapeKind::circle, 0, withOpacity(colour, 0.8), std::nullopt, 0, {}});
    return dot;
}

}  // namespace

ViewNode WindowOutline::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const ViewColor primary = environment.dark ? ViewColor{1, 1, 1, 1} : ViewColor{0, 0, 0, 1};
    // At width 150 and inset 8 this is 134: the name gets 134 - 18 - 12 = 104, and the bars are
    // 113.9, 80.4 and 93.8 wide. A width below 16 gives 0, not a negative size.
    const double inner = std::max(0.0, width - 2 * inset);
    ViewNode outline;
    outline.kind = ViewNode::Kind::vstack;
    outline.id = id;
    outline.alignment = ViewNode::Alignment::topLeading;
    outline.spacing = 7;
    outline.padding = EdgeInsets{inset, inset, inset, inset};
    outline.fixedWidth = width;

    ViewNode bar;
    bar.kind = ViewNode::Kind::hstack;
    bar.id = id + ".titleBar";
    // The name's maximum width counts three of these gaps as a literal 4, so both numbers have to
    // change together.
    bar.spacing = 4;
    bar.children.push_back(outlineDotNode(id + ".red", ViewColor{1, 0.373, 0.341, 1}));
    bar.children.push_back(outlineDotNode(id + ".yellow", ViewColor{0.996, 0.737, 0.18, 1}));
    bar.children.push_back(outlineDotNode(id + ".green", ViewColor{0.157, 0.784, 0.251, 1}));
    ViewNode name = ViewTextStyle::text(id + ".name", appName, ViewTextStyle::caption2);
    // Relies on the text having at least one run, for an empty name too.
    name.text->runs.front().weight = FontWeight::medium;
    // Owner names come from other programs: one line, cut by the room there is.
    name.text->maxWidth = std::max(0.0, inner - 3 * outlineDot - 3 * 4);
    name.foreground = palette.secondaryText;
    bar.children.push_back(std::move(name));
    outline.children.push_back(std::move(bar));

    const double fractions[] = {0.85, 0.6, 0.7};
    for (int i = 0; i < 3; ++i) {
        ViewNode content;
        content.kind = ViewNode::Kind::box;
        content.id = id + ".bar" + std::to_string(i);
        content.fixedWidth = inner * fractions[i];
        content.fixedHeight = outlineBarHeight;
        content.backgrounds.push_back(ViewShape{ShapeKind::capsule, 0, withOpacity(primary, 0.09), std::nullopt, 0, {}});
        outline.children.push_back(std::move(content));
    }
    // Takes the height left below the bars, so that they stay at the top.
    outline.children.push_back(spacerNode());

    // NSColor.textBackgroundColor.
    const ViewColor paper = environment.dark ? ViewColor{0.118, 0.118, 0.118, 1} : ViewColor{1, 1, 1, 1};
    ViewShape shape{ShapeKind::roundedRect, cornerRadius, paper, std::nullopt, 0, {}};
    shape.continuousCorners = true;
    outline.backgrounds.push_back(shape);
    // An overlay without a fill, so the line is drawn over the content and leaves it visible.
    ViewShape border{ShapeKind::roundedRect, cornerRadius, std::nullopt,
                     focused ? palette.accent : withOpacity(primary, 0.12), focused ? 2.0 : 0.75, {}};
    border.continuousCorners = true;
    outline.overlays.push_back(border);
    return outline;
}

}  // namespace kestrune
