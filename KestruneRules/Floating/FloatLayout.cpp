/*
 * Caps a float's size by the inset bounds, then centres the result.
 */
#include "KestruneRules/Floating/FloatLayout.hpp"

#include <algorithm>

namespace kestrune {

namespace {

double allowedExtent(double bounds, double fraction) {
    // Both sides are inset: 0.1 of 1000 leaves 800, while 0.6 is capped at 0.45 and leaves about
    // 100.
    return bounds * (fraction <= 0 ? 1 : 1 - 2 * std::min(fraction, FloatLayout::insetFractionCap));
}

}  // namespace

Rect FloatLayout::centeredFrame(const Rect& current, const Rect& bounds, double horizontalInsetFraction,
                                double verticalInsetFraction, Size minSize) {
    // `minSize` raises the limit, not the window: a smaller float keeps its size, and a large
    // minimum may exceed the bounds.
    const double width = std::max(allowedExtent(bounds.width(), horizontalInsetFraction), minSize.width);
    const double height = std::max(allowedExtent(bounds.height(), verticalInsetFraction), minSize.height);
    const Size size{std::min(current.width(), width), std::min(current.height(), height)};
    return Rect(centeredOrigin(size, bounds), size);
}

Point FloatLayout::centeredOrigin(Size size, const Rect& bounds) {
    return Point{bounds.minX() + (bounds.width() - size.width) / 2, bounds.minY() + (bounds.height() - size.height) / 2};
}

}  // namespace kestrune
