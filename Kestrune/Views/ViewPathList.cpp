#include "Kestrune/Views/ViewPathList.hpp"

#include <cairo.h>

#include <cmath>

namespace kestrune {

void ViewPathList::draw(cairo_t* cr, double x, double y) const {
    if (ellipses.empty() && segments.empty()) return;
    cairo_save(cr);
    cairo_new_path(cr);
    for (const Rect& oval : ellipses) {
        if (!(oval.size.width > 0) || !(oval.size.height > 0)) continue;
        cairo_save(cr);
        cairo_translate(cr, x + oval.midX(), y + oval.midY());
        cairo_scale(cr, oval.size.width / 2, oval.size.height / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    }
    for (const auto& [from, to] : segments) {
        cairo_move_to(cr, x + from.x, y + from.y);
        cairo_line_to(cr, x + to.x, y + to.y);
    }
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    if (paint == Paint::fill) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace kestrune
