#pragma once

// The Cairo path of a node's shape in a frame: what its fill, its clip and
// its shadow's rings follow.

#include "Kestrune/Views/RoundedRectPath.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kestrune {

inline void shapePath(cairo_t* cr, const ViewShape& shape, Rect r) {
    switch (shape.kind) {
        case ShapeKind::capsule: roundedRectPath(cr, r, std::min(r.size.width, r.size.height) / 2); return;
        case ShapeKind::circle: {
            const double radius = std::max(0.0, std::min(r.size.width, r.size.height) / 2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, r.midX(), r.midY(), radius, 0, 2 * M_PI);
            cairo_close_path(cr);
            return;
        }
        case ShapeKind::roundedRect:
            if (shape.cornerRadii) roundedRectPath(cr, r, *shape.cornerRadii);
            else roundedRectPath(cr, r, shape.cornerRadius);
            return;
    }
}

}  // namespace kestrune
