/*
 * Draws the caret as a single bar whose blink is a pure function of wall-clock time, so no blink
 * state is kept.
 */
#include "Kestrune/SwitcherView/Caret.hpp"

#include <cmath>

namespace kestrune {

double Caret::blinkOpacity(double unixSeconds) {
    // At 0.7 s past the reference this is 1, dim; at 1.2 s it is 2, full.
    const double halves = std::trunc((unixSeconds - referenceDate) * 2);
    if (!std::isfinite(halves)) return 1;
    // Before the reference date fmod can give -1, which still counts as odd.
    return std::fmod(halves, 2) != 0 ? dimOpacity : 1;
}

ViewNode Caret::body(ViewColor accent) const {
    ViewNode bar;
    bar.kind = ViewNode::Kind::box;
    bar.minWidth = width;
    bar.minHeight = height;
    bar.fixedWidth = width;
    bar.fixedHeight = height;
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = 1;
    shape.continuousCorners = true;
    shape.fill = accent;
    bar.backgrounds = {shape};
    if (blinking) bar.timeline = ViewTimeline{tick, &Caret::blinkOpacity};
    return bar;
}

}  // namespace kestrune
