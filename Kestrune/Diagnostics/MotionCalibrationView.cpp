/*
 * Builds the view tree of the striped picture: a black root of the band's size holding one row of
 * equal bars. The row reaches past the root on both sides, and a change of shift moves the row as
 * a whole instead of each bar.
 */
#include "Kestrune/Diagnostics/MotionCalibrationView.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrune {

int MotionCalibrationView::stripeCount(double width) {
    const double count = (width + 2 * overhang) / stripePitch;
    // A width of 1440 gives 4440 / 50 = 88.8, so 88 bars. NaN, infinite and negative results give
    // none, and the cap keeps the cast within int.
    return std::isfinite(count) && count > 0 ? static_cast<int>(std::min(count, 100000.0)) : 0;
}

ViewNode MotionCalibrationView::build() const {
    constexpr ViewColor pink{1, 0.176, 0.333, 1};
    ViewNode stripes;
    stripes.kind = ViewNode::Kind::hstack;
    stripes.id = "motion-calibration.stripes";
    stripes.spacing = stripePitch - stripeWidth;
    const int count = stripeCount(width);
    for (int i = 0; i < count; ++i) {
        ViewNode bar;
        bar.kind = ViewNode::Kind::zstack;
        bar.id = "motion-calibration.stripe" + std::to_string(i);
        bar.fixedWidth = stripeWidth;
        bar.fixedHeight = height;
        bar.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, pink, std::nullopt, 0, {}});
        stripes.children.push_back(std::move(bar));
    }
    // A shift of 1200 brings the row's left edge from -1500 to -300, still outside the band.
    stripes.placedAt = Rect{-overhang, 0, width + 2 * overhang, height};
    stripes.shiftX = shift;
    stripes.shiftAnimation = ViewAnimation{ViewAnimation::Curve::linear, slideSeconds, 1, 0};

    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "motion-calibration";
    root.fixedWidth = width;
    root.fixedHeight = height;
    root.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ViewColor{0, 0, 0, 1}, std::nullopt, 0, {}});
    root.allowsHitTesting = false;
    root.children.push_back(std::move(stripes));
    return root;
}

}  // namespace kestrune
