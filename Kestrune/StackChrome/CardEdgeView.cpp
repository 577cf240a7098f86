/*
 * Builds the stroked rims of the card as a node tree and passes redraw requests on to the panel.
 * The rims take their rectangles from card and the container takes frame, so both must be set
 * before body is called.
 */
#include "Kestrune/StackChrome/CardEdgeView.hpp"

#include "Kestrune/StackChrome/StackChromePanel.hpp"

namespace kestrune {

namespace {

ViewNode cardRim(const char* id, const Rect& frame, double radius, double alpha, bool white, double hair) {
    ViewNode rim;
    rim.kind = ViewNode::Kind::box;
    rim.id = id;
    rim.placedAt = frame;
    ViewShape stroke;
    stroke.kind = ShapeKind::roundedRect;
    stroke.cornerRadius = radius;
    stroke.stroke = white ? ViewColor{1, 1, 1, alpha} : ViewColor{0, 0, 0, alpha};
    stroke.strokeWidth = hair;
    rim.overlays.push_back(stroke);
    return rim;
}

}  // namespace

void CardEdgeView::setNeedsDisplay() {
    ++redisplays;
    // With the panel gone, the request is counted and nothing else happens.
    if (auto panel = window.lock()) panel->setNeedsDisplay();
}

// With a hair of 0.5 the light appearance's inner rim gets the card inset by 0.5 and radius 19.5,
// so the two strokes meet without overlapping.
ViewNode CardEdgeView::body(bool dark, double hair) const {
    ViewNode edge;
    edge.kind = ViewNode::Kind::zstack;
    edge.id = "edge";
    edge.alignment = ViewNode::Alignment::topLeading;
    edge.placedAt = frame;
    // The outer path: the card inset by hair / 2, radius 20 − hair / 2.
    edge.children.push_back(cardRim("rim", card, radius, dark ? darkRimAlpha : lightRimAlpha, true, hair));
    // The inner path: inset by 1.5 × hair, radius 20 − 1.5 × hair.
    if (!dark && !card.insetBy(hair, hair).isNull())
        edge.children.push_back(cardRim("inner-rim", card.insetBy(hair, hair), radius - hair, innerRimAlpha, false, hair));
    return edge;
}

}  // namespace kestrune
