/*
 * Paints the node's whole frame in one flat colour, the effect's fill with its alpha, as a plain
 * cairo rectangle.
 */
#include "Kestrune/Views/ViewVisualEffect.hpp"

#include <cairo.h>

namespace kestrune {

void ViewVisualEffect::draw(cairo_t* cr, const ViewVisualEffect& effect, const Rect& frame) {
    cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    cairo_set_source_rgba(cr, effect.fill.red, effect.fill.green, effect.fill.blue, effect.fill.alpha);
    cairo_fill(cr);
}

}  // namespace kestrune
