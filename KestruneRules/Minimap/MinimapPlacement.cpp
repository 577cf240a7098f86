/*
 * Finds panel origins with y growing upwards, so a frame's minimum y is its bottom. The default
 * place looks at neighbouring screens only for a rail. Stepping aside weighs two candidate places
 * by the area they would cover against what the panel covers now. Clamping is a separate step that
 * neither of these applies.
 */
#include "KestruneRules/Minimap/MinimapPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// Within [low, max(low, high)]; written so that a NaN lands on `low`.
double clampedCoordinate(double value, double low, double high) {
    // For a panel of 120 in a frame from 0 to 100, `high` is -20; raising the top to `low` places
    // the panel at 0.
    const double top = std::max(low, high);
    if (!(value >= low)) return low;
    return value > top ? top : value;
}

// Strict, so screens that only meet at a height do not overlap: 0 to 900 and 900 to 1800 give
// false.
bool overlapsVertically(const Rect& a, const Rect& b) { return std::min(a.maxY(), b.maxY()) > std::max(a.minY(), b.minY()); }

// The area a rectangle covers of another; 0 when they do not overlap.
double coveredArea(const Rect& a, const Rect& b) {
    const Rect common = a.intersection(b);
    return common.isNull() ? 0 : common.width() * common.height();
}

}  // namespace

MinimapPlacement::HorizontalEdge MinimapPlacement::freeHorizontalEdge(const Rect& screen,
                                                                       std::span<const Rect> others) {
    bool right = false;
    for (const Rect& other : others) {
        if (!overlapsVertically(other, screen)) continue;
        // A neighbour on the left settles it, whatever lies on the right. One on the right is only
        // noted, because a later screen may still border the left.
        if (std::abs(other.maxX() - screen.minX()) < 1) return HorizontalEdge::right;
        if (std::abs(other.minX() - screen.maxX()) < 1) right = true;
    }
    return right ? HorizontalEdge::left : HorizontalEdge::right;
}

bool MinimapPlacement::anchorIsOnScreen(Point anchor, const Rect& screen) {
    return anchor.x >= screen.minX() && anchor.x <= screen.maxX() && anchor.y >= screen.minY() &&
           anchor.y <= screen.maxY();
}

Point MinimapPlacement::clamp(Point origin, Size size, const Rect& frame) {
    return {clampedCoordinate(origin.x, frame.minX(), frame.maxX() - size.width),
            clampedCoordinate(origin.y, frame.minY(), frame.maxY() - size.height)};
}

Point MinimapPlacement::defaultOrigin(bool verticalRail, const Rect& screen, Size size, double inset,
                                      std::span<const Rect> others) {
    if (!verticalRail) return {screen.midX() - size.width / 2, screen.minY() + inset};
    const double y = screen.midY() - size.height / 2;
    if (freeHorizontalEdge(screen, others) == HorizontalEdge::right) return {screen.maxX() - size.width - inset, y};
    return {screen.minX() + inset, y};
}

Point MinimapPlacement::avoidOrigin(const Rect& panel, const Rect& avoid, const Rect& visible, double inset) {
    if (!panel.intersects(avoid)) return panel.origin;
    // Both candidates keep the panel's x and size, so the panel only ever moves vertically.
    const Rect low{Point{panel.origin.x, visible.minY() + inset}, panel.size};
    const Rect high{Point{panel.origin.x, visible.maxY() - panel.height() - inset}, panel.size};
    const double lowCover = coveredArea(low, avoid);
    const double highCover = coveredArea(high, avoid);
    // The bottom one unless the top one covers strictly less.
    const bool top = highCover < lowCover;
    const double bestCover = top ? highCover : lowCover;
    // Moving needs a strict gain: a panel covering 300 stays if the better place also covers 300,
    // and moves if that one covers 120.
    if (!(bestCover < coveredArea(panel, avoid))) return panel.origin;
    return top ? high.origin : low.origin;
}

}  // namespace kestrune
