#pragma once

// The path of a rounded rectangle for Cairo, its radius clamped so the
// corners never overlap; every view and overlay that draws one uses this.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kestrune {

inline void roundedRectPath(cairo_t* cr, const Rect& rect, double radius) {
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    const double r = std::clamp(radius, 0.0, std::max(0.0, std::min(w, h) / 2));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace kestrune
