/*
 * Works out where the windows of a stack column are drawn, how much of each shows and which clip
 * it gets, at rest and while gliding. hostedPlan lays the windows out from top to bottom and
 * stores the drawn frame, the visible part and the viewport in a plan; glideClip later combines
 * such a plan with the current and target points into the clip for that moment. Glide clips end in
 * displayClip, which returns a 1 by 1 rectangle rather than an empty one. Results depend on the
 * arguments and fixed constants alone, and minY is the top edge.
 */
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// 20 − 20/√2: the inset at which a rectangle's corners meet the card's 20-point corner arcs.
constexpr double kCardClipInset = 5.857864376269051;

// Anything thinner than one point counts as not showing.
bool atLeastOnePoint(const Rect& r) { return !r.isNull() && r.width() >= 1 && r.height() >= 1; }

// Half a point of slack lets small rounding differences pass as the same edge.
bool sameEdge(double a, double b) { return std::fabs(a - b) <= 0.5; }

// Grows the visible part V of frame F by shadow room on each side where the window
// itself ends there; nothing is added where the viewport cuts it.
Rect withShadowRoom(const Rect& v, const Rect& f, double outer, double sibling, bool above, bool below) {
    // Sibling room applies at the top and bottom only, where another window of the stack may
    // follow. A frame from y 0 to 300 cut at 200, with outer 10 and no neighbours, gets 10 above
    // and nothing below: y -10 to 200.
    const double left = sameEdge(v.minX(), f.minX()) ? outer : 0;
    const double right = sameEdge(v.maxX(), f.maxX()) ? outer : 0;
    const double top = sameEdge(v.minY(), f.minY()) ? (above ? sibling : outer) : 0;
    const double bottom = sameEdge(v.maxY(), f.maxY()) ? (below ? sibling : outer) : 0;
    return Rect{v.minX() - left, v.minY() - top, v.width() + left + right, v.height() + top + bottom};
}

Rect moved(const Rect& r, Point by) { return r.offsetBy(by.x, by.y); }

// The distance still to go, which is zero on arrival, so the planned rectangles are those of the
// resting state.
Point travel(Point current, Point target) { return Point{current.x - target.x, current.y - target.y}; }

}  // namespace

Rect StackLayout::displayClip(const Rect& rect, const Rect& display) {
    const Rect on = rect.intersection(display);
    // Keeps the result from being empty: with nothing to show, a single point at the display's
    // origin stands in.
    if (on.isEmpty() || on.width() < 1 || on.height() < 1) return Rect{display.minX(), display.minY(), 1, 1};
    return on;
}

std::optional<Rect> StackLayout::visibleRect(const Rect& rect, const Rect& box, const Rect& clip) {
    const Rect r = rect.intersection(box).intersection(clip);
    if (!atLeastOnePoint(r)) return std::nullopt;
    return r;
}

Rect StackLayout::cardClip(const Rect& card) { return card.insetBy(kCardClipInset, kCardClipInset); }

Rect StackLayout::childClip(const Rect& visible, const Rect& frame, double outer, double sibling, bool siblingAbove,
                            bool siblingBelow, const std::optional<Rect>& card, const Rect& display) {
    Rect r = withShadowRoom(visible, frame, outer, sibling, siblingAbove, siblingBelow);
    // Cut after the shadow room is added, so that room cannot reach past the card's inset.
    if (card) r = r.intersection(cardClip(*card));
    return r.intersection(display);
}

Rect StackLayout::ChildViewport::shape(const Rect& drawn, Point origin, const Rect& display) const {
    // The box and card are stored at their planned place and move together to origin. The drawn
    // frame must arrive already moved.
    const Point shift{origin.x - box.minX(), origin.y - box.minY()};
    const Rect movedBox = moved(box, shift);
    const Rect inside = drawn.intersection(movedBox);
    Rect r;
    if (atLeastOnePoint(inside)) {
        r = withShadowRoom(inside, drawn, outer, sibling, siblingAbove, siblingBelow);
        if (card) r = r.intersection(cardClip(moved(*card, shift)));
    } else {
        // Nothing shows: a point on the box's edge away from the window.
        const bool whollyAbove = drawn.maxY() <= movedBox.minY();
        // With a box from y 100 to 500, a window ending at 90 gets the point at y 499; one below
        // or beside the box gets y 100.
        r = Rect{movedBox.minX(), whollyAbove ? movedBox.maxY() - 1 : movedBox.minY(), 1, 1};
    }
    return displayClip(r, display);
}

StackLayout::ChildPlan::ChildPlan(std::uint32_t id, Rect drawn, std::optional<Rect> visible, Rect native,
                                  std::optional<Rect> glideShape, const Rect& display,
                                  std::optional<ChildViewport> viewport)
    : id(id), drawn(drawn), visible(visible), native(native), glideShape(glideShape ? glideShape : visible),
      viewport(viewport) {
    // The parameter hides the member of the same name, and only the member has fallen back to the
    // visible part. With neither present, shape is not set here.
    if (this->glideShape) shape = displayClip(*this->glideShape, display);
}

Rect StackLayout::glideClip(const ChildPlan& child, Point current, Point target, Point viewportOrigin,
                            const Rect& display) {
    const Point by = travel(current, target);
    const Rect drawn = moved(child.drawn, by);
    // With a viewport the visible part is worked out afresh, so a window can slide into or out of
    // view; a stored glide shape merely moves along.
    if (child.viewport) return child.viewport->shape(drawn, viewportOrigin, display);
    if (child.glideShape) return displayClip(moved(*child.glideShape, by), display);
    // Nothing of it showed when planned: follow the drawn frame, moved once like everything else.
    return displayClip(drawn, display);
}

// With only a resting clip to go on, it moves as a whole and its size changes only where the
// display cuts it.
Rect StackLayout::glideClip(const Rect& finalClip, Point current, Point target, const Rect& display) {
    return displayClip(moved(finalClip, travel(current, target)), display);
}

bool StackLayout::parkFrameIsSafe(const Rect& frame, const Rect& physicalDisplay, double sliver, double tolerance) {
    const Rect overlap = frame.intersection(physicalDisplay);
    if (overlap.isNull()) return true;
    const double limit = sliver + tolerance;
    // One thin side is enough: with sliver 2 and tolerance 1, an overlap 3 wide and 900 high
    // passes.
    return overlap.width() <= limit || overlap.height() <= limit;
}

Rect StackLayout::clipRect(const Rect& visible, const Rect& frame, double margin, const Rect& display) {
    return withShadowRoom(visible, frame, margin, margin, false, false).intersection(display);
}

Point StackLayout::rideOrigin(Point start, Point target, Point from, Point to, Point at) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length2 = dx * dx + dy * dy;
    // Share of the way between from and to that at has covered, measured along the line joining
    // them and held within 0 to 1. From x 0 to 100 with at 25, a start of 200 and a target of 400
    // give 250. If from and to coincide, t stays 1, which yields the target and avoids dividing by
    // zero.
    double t = 1;
    if (length2 != 0) t = std::clamp(((at.x - from.x) * dx + (at.y - from.y) * dy) / length2, 0.0, 1.0);
    return Point{start.x + (target.x - start.x) * t, start.y + (target.y - start.y) * t};
}

Rect StackLayout::nativeFrame(const Rect& drawn, const Rect& visibleFrame) {
    if (visibleFrame.contains(drawn)) return drawn;
    const double w = drawn.width();
    const double h = drawn.height();
    // Moves the frame inside without resizing it: 300 wide at 900 in a visible frame from 0 to
    // 1000 goes to 700. For a frame wider than the visible one, the inner max keeps the upper
    // bound from falling below the lower, so it lines up left and overhangs on the right.
    const double x = std::min(std::max(drawn.minX(), visibleFrame.minX()),
                              std::max(visibleFrame.minX(), visibleFrame.maxX() - w));
    const double y = std::min(std::max(drawn.minY(), visibleFrame.minY()),
                              std::max(visibleFrame.minY(), visibleFrame.maxY() - h));
    return Rect{x, y, w, h};
}

std::vector<StackLayout::ChildPlan> StackLayout::hostedPlan(std::span<const std::uint32_t> ids,
                                                            std::span<const double> heights, const Rect& box,
                                                            double offset, double gap, const Rect& visibleFrame,
                                                            const Rect& clip, double shadowMargin,
                                                            const std::optional<ShadowPolicy>& shadow,
                                                            std::optional<double> homeX) {
    double outer = shadowMargin;
    double sibling = shadowMargin;
    std::optional<Rect> card;
    if (shadow) {
        outer = shadow->outer;
        sibling = shadow->siblingMargin(gap);
        // Negative insets grow the rectangle, so the card surrounds the box by the padding.
        if (shadow->clampCut) card = box.insetBy(-padding, -padding);
    }
    // Shifts only the native frames sideways; without homeX it is 0.
    const double homeShift = homeX.value_or(box.minX()) - box.minX();

    // A heights list shorter than the ids plans only the ids that have a height.
    const std::size_t count = std::min(ids.size(), heights.size());
    std::vector<ChildPlan> plans;
    plans.reserve(count);
    double top = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double h = heights[i];
        // top adds up the heights and gaps so far, and offset scrolls the stack upwards. With
        // heights 300 and 200, gap 10 and offset 50, the second window starts 260 below the box's
        // top.
        const Rect drawn{box.minX(), box.minY() + top - offset, box.width(), h};
        top += h + gap;
        // Goes by place in the list, so a neighbour scrolled out of the box still counts.
        const bool above = i > 0;
        const bool below = i + 1 < count;

        const std::optional<Rect> visible = visibleRect(drawn, box, clip);
        const Rect native = nativeFrame(drawn.offsetBy(homeShift, 0), visibleFrame);
        std::optional<Rect> glide;
        // Cut by the box but not by clip; the plan's constructor applies clip when it makes the
        // resting shape.
        const Rect inside = drawn.intersection(box);
        if (atLeastOnePoint(inside)) {
            Rect g = withShadowRoom(inside, drawn, outer, sibling, above, below);
            if (card) g = g.intersection(cardClip(*card));
            glide = g;
        }
        // When nothing of it is in the box the visible part is absent too, so no shape is made.
        plans.emplace_back(ids[i], drawn, visible, native, glide, clip,
                           ChildViewport{box, card, outer, sibling, above, below});
    }
    return plans;
}

std::vector<StackLayout::LegacyPlacement> StackLayout::legacyPlan(std::span<const std::uint32_t> ids,
                                                                  std::span<const double> heights, const Rect& box,
                                                                  double offset, double gap) {
    const std::size_t count = std::min(ids.size(), heights.size());
    // One point of slack on every side. A frame that still sticks out gets no placement at all
    // rather than a cut one.
    const Rect grown = box.insetBy(-1, -1);
    std::vector<LegacyPlacement> result;
    result.reserve(count);
    double top = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Rect frame{box.minX(), box.minY() + top - offset, box.width(), heights[i]};
        top += heights[i] + gap;
        result.push_back(LegacyPlacement{ids[i], grown.contains(frame) ? std::optional<Rect>(frame) : std::nullopt});
    }
    return result;
}

}  // namespace kestrune
