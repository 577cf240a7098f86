#include "KestruneRules/Minimap/MinimapPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// Within [low, max(low, high)]; written so that a NaN lands on `low`.
double clampedCoordinate(double value, double low, double high) {
    const double top = std::max(low, high);
    if (!(value >= low)) return low;
    return value > top ? top : value;
}

bool overlapsVertically(const Rect& a, const Rect& b) { return a.minY() < b.maxY() && b.minY() < a.maxY(); }

}  // namespace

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
    bool right = false;
    bool left = false;
    for (const Rect& other : others) {
        if (!overlapsVertically(other, screen)) continue;
        if (std::abs(other.minX() - screen.maxX()) <= 1) right = true;
        if (std::abs(other.maxX() - screen.minX()) <= 1) left = true;
    }
    const double y = screen.midY() - size.height / 2;
    if (right && !left) return {screen.minX() + inset, y};
    return {screen.maxX() - size.width - inset, y};
}

}  // namespace kestrune
