#pragma once

// The path of a rounded rectangle for Cairo, its radius clamped so the
// corners never overlap; every view and overlay that draws one uses this,
// and a node that takes hits inside one asks the same outline.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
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

/// Each corner its own radius: top-left, top-right, bottom-right, bottom-left;
/// each clamped to half the shorter side.
inline void roundedRectPath(cairo_t* cr, const Rect& rect, const std::array<double, 4>& radii) {
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    const double limit = std::max(0.0, std::min(w, h) / 2);
    const auto r = [&](std::size_t i) { return std::isfinite(radii[i]) ? std::clamp(radii[i], 0.0, limit) : 0.0; };
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r(1), y + r(1), r(1), -M_PI / 2, 0);
    cairo_arc(cr, x + w - r(2), y + h - r(2), r(2), 0, M_PI / 2);
    cairo_arc(cr, x + r(3), y + h - r(3), r(3), M_PI / 2, M_PI);
    cairo_arc(cr, x + r(0), y + r(0), r(0), M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

/// Whether `p` lies inside (or on) the outline the radii above draw: a point
/// in a corner's cut, outside its arc, does not.
inline bool roundedRectContains(const Rect& rect, const std::array<double, 4>& radii, Point p) {
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    if (!(p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h)) return false;
    const double limit = std::max(0.0, std::min(w, h) / 2);
    const auto r = [&](std::size_t i) { return std::isfinite(radii[i]) ? std::clamp(radii[i], 0.0, limit) : 0.0; };
    // Each corner's arc centre, and on which side of it the cut lies.
    const std::array<Point, 4> centres{Point{x + r(0), y + r(0)}, Point{x + w - r(1), y + r(1)},
                                       Point{x + w - r(2), y + h - r(2)}, Point{x + r(3), y + h - r(3)}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Point c = centres[i];
        const bool left = i == 0 || i == 3;
        const bool top = i == 0 || i == 1;
        const bool inCorner = (left ? p.x < c.x : p.x > c.x) && (top ? p.y < c.y : p.y > c.y);
        if (inCorner && std::hypot(p.x - c.x, p.y - c.y) > r(i)) return false;
    }
    return true;
}

}  // namespace kestrune
