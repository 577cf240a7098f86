#include "Kestrune/Motion/SceneLayer.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// The ease-out timing curve (control points (0, 0), (0.58, 1)): the eased
// progress at linear time t, solving the curve's x for t by bisection.
double easeOutProgress(double t) {
    const auto bezier = [](double a, double b, double u) {
        const double v = 1 - u;
        return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
    };
    double lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        if (bezier(0, 0.58, mid) < t) lo = mid;
        else hi = mid;
    }
    return bezier(0, 1, (lo + hi) / 2);
}

}  // namespace

double LayerAnimation::valueAt(double now) const {
    if (!(duration > 0) || now >= beginTime + duration) return to;
    if (now <= beginTime) return from;
    const double t = (now - beginTime) / duration;
    const double p = easeOut ? easeOutProgress(t) : t;
    return from + (to - from) * p;
}

double SceneLayer::presentationTranslationX(double now) const {
    for (const auto& [key, animation] : animations)
        if (animation.keyPath == "transform.translation.x" && now < animation.beginTime + animation.duration)
            return animation.valueAt(now);
    return translationX;
}

}  // namespace kestrune
