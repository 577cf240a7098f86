#pragma once

// Whether two frames' union meets a clip, made in place for the checks a
// scroll tick asks of every host.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

// Whether the union of two frames meets the clip, in the rectangles' own
// arithmetic, step for step; only frames of finite, non-negative size skip
// their calls. A sum of the four fields is finite only when each is (one
// that overflows sends the frames the long way, which is exact too).
// Made in place: it is asked of every carried host, and of each host in
// view whose translation a tick writes.
[[gnu::always_inline]] inline bool plainFrameForUnion(const Rect& r) {
    return std::isfinite(r.origin.x + r.origin.y + r.size.width + r.size.height) && r.size.width >= 0 &&
           r.size.height >= 0;
}

[[gnu::always_inline]] inline bool frameUnionMeets(const Rect& a, const Rect& b, const Rect& clip) {
    if (!plainFrameForUnion(a) || !plainFrameForUnion(b) || !plainFrameForUnion(clip))
        return a.united(b).intersects(clip);
    const double ux = std::min(a.origin.x, b.origin.x);
    const double uy = std::min(a.origin.y, b.origin.y);
    const double uw = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width) - ux;
    const double uh = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height) - uy;
    return std::max(ux, clip.origin.x) < std::min(ux + uw, clip.origin.x + clip.size.width) &&
           std::max(uy, clip.origin.y) < std::min(uy + uh, clip.origin.y + clip.size.height);
}

}  // namespace kestrune
