#pragma once

// CGAffineTransform: (a, b, c, d, tx, ty) maps (x, y) to
// (a x + c y + tx, b x + d y + ty).

namespace kestrune {

struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    /// CGAffineTransformIdentity.
    static constexpr AffineTransform identity() { return {}; }
    /// CGAffineTransformMakeTranslation.
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace kestrune
