/*
 * Turns ellipses, segments and free path commands into cairo drawing, and works out the area that
 * drawing may touch. draw gathers all the shapes into a single path and paints it once, so a
 * translucent colour does not build up where shapes overlap. bounds walks the same three lists
 * without cairo, and its margin depends on the miter settings draw uses, so the two must change
 * together.
 */
#include "Kestrune/Views/ViewPathList.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrune {

void ViewPathList::draw(cairo_t* cr, double x, double y) const {
    if (ellipses.empty() && segments.empty() && commands.empty()) return;
    cairo_save(cr);
    cairo_new_path(cr);
    for (const Rect& oval : ellipses) {
        // Negated comparisons also skip a NaN size, and a zero scale would put cairo into an error
        // state.
        if (!(oval.size.width > 0) || !(oval.size.height > 0)) continue;
        // The scale must be undone before painting: path points are already transformed when
        // added, but a stroke under this scale would have its width stretched with the oval.
        cairo_save(cr);
        cairo_translate(cr, x + oval.midX(), y + oval.midY());
        cairo_scale(cr, oval.size.width / 2, oval.size.height / 2);
        // Without a new sub-path, cairo would join the previous ellipse's end to this arc's start
        // with a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    }
    for (const auto& [from, to] : segments) {
        cairo_move_to(cr, x + from.x, y + from.y);
        cairo_line_to(cr, x + to.x, y + to.y);
    }
    // A quadratic curve is the cubic whose controls lie two thirds of the way to its control point.
    std::optional<Point> current;
    for (const Command& command : commands) {
        const Point to{x + command.to.x, y + command.to.y};
        switch (command.kind) {
        case Command::Kind::move: cairo_move_to(cr, to.x, to.y); break;
        case Command::Kind::line:
            // A path that does not open with a move starts at its first end point, instead of
            // running on from the last segment.
            if (current) cairo_line_to(cr, to.x, to.y);
            else cairo_move_to(cr, to.x, to.y);
            break;
        case Command::Kind::quadCurve: {
            if (!current) {
                cairo_move_to(cr, to.x, to.y);
                break;
            }
            const Point c{x + command.control.x, y + command.control.y};
            // In x, from 0 to 60 with control 30, the cubic's controls fall at 20 and 40.
            cairo_curve_to(cr, current->x + 2.0 / 3 * (c.x - current->x), current->y + 2.0 / 3 * (c.y - current->y),
                           to.x + 2.0 / 3 * (c.x - to.x), to.y + 2.0 / 3 * (c.y - to.y), to.x, to.y);
            break;
        }
        }
        current = to;
    }
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    if (paint == Paint::fill) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, 10);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

Rect ViewPathList::bounds(double x, double y) const {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    const auto take = [&](Point p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    };
    for (const Rect& oval : ellipses) {
        take(oval.origin);
        take({oval.maxX(), oval.maxY()});
    }
    for (const auto& [from, to] : segments) {
        take(from);
        take(to);
    }
    // A quadratic curve stays within the hull of its ends and control.
    for (const Command& command : commands) {
        take(command.to);
        if (command.kind == Command::Kind::quadCurve) take(command.control);
    }
    // With no points taken the limits are still inverted infinities, so this comparison fails.
    if (!(x0 <= x1) || !(y0 <= y1)) return Rect::null();
    // A miter reaches up to its limit (10) times half the width; a pixel more for antialiasing.
    const double grow = (paint == Paint::stroke && std::isfinite(lineWidth) ? 5 * std::abs(lineWidth) : 0) + 1;
    // A stroke of width 2 grows by 11 on each side, adding 22 to width and height.
    return Rect{x + x0 - grow, y + y0 - grow, x1 - x0 + 2 * grow, y1 - y0 + 2 * grow};
}

}  // namespace kestrune
